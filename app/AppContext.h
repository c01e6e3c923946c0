#pragma once

#include <QString>

#include <functional>

namespace kv {

class PanelModel;
struct JobState;
struct WindowSession;
struct SiteLists;
class SettingsFile;
class RunLog;
class LanguageTable;
class MessageSink;
class ToolRunner;
class ConversionList;
class MediaInfoLibrary;
class Desktop;

// What the program's steps share: the panel state, the window-wide job
// state, the settings file, the run log, the language table and the message
// sink, plus the services that later steps plug in. The main window's logic
// owns every object; steps receive this view of it. A queued entry's job
// gives its steps the same view with its own job state.
struct AppContext {
    PanelModel& panel;
    JobState& job;
    SettingsFile& settings;
    RunLog& log;
    LanguageTable& lang;
    MessageSink& messages;

    ConversionList* list = nullptr;
    MediaInfoLibrary* mediaInfo = nullptr;
    ToolRunner* videoRunner = nullptr; // the encoder's runner (`cp`)
    ToolRunner* audioRunner = nullptr; // the MP3 encoder's runner (`cpA`)
    Desktop* desktop = nullptr;
    // The downloader's runner (`cpD`).
    ToolRunner* downloadRunner = nullptr;
    std::function<void()> captureArchiveSettings = {}; // puts the archive settings on the archiver
    // The window's own memory; a job's view has none, so no job step can
    // read or change it.
    WindowSession* session = nullptr;
    // The supported and broken sites of this run (none: no address is taken).
    const SiteLists* sites = nullptr;
    // A short word on what a click did, for the window's hint line (none in
    // batch mode).
    std::function<void(const QString&)> notice = {};
};

} // namespace kv
