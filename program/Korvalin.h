#pragma once

#include "analysis/MediaInfoLibrary.h"
#include "app/AppContext.h"
#include "app/Language.h"
#include "app/RunLog.h"
#include "app/SettingsFile.h"
#include "audio/AudioJobKind.h"
#include "download/SiteLists.h"
#include "jobs/JobOutcome.h"
#include "jobs/VideoJobKind.h"
#include "state/JobState.h"
#include "state/PanelModel.h"
#include "state/WindowSession.h"
#include "state/rules/SettingsPanel.h"

#include <QObject>
#include <QSet>

#include <chrono>
#include <memory>

namespace kv {

class CommandLineRun;
class ConversionList;
class Downloads;
class InterruptWatch;
class ProcessRunner;
class QueueDriver;

// The program's logic behind its main window: it owns the panel state, the
// job state, the settings file, the run log, the language table, the
// conversion list, the MediaInfo library, the runners and the queue, runs
// the start-up and shutdown, and connects the steps of every subsystem to the
// controls. The window (or batch mode) supplies the message sink and the
// desktop, and the dialogs' answers.
class Korvalin : public QObject {
    Q_OBJECT
public:
    Korvalin(QString appFolder, MessageSink& messages, Desktop& desktop);
    ~Korvalin() override;

    // FormCreate and the steps after the other windows exist: returns false
    // when a tool is missing (the program must then end).
    bool startUp(const QStringList& files);
    // FormDestroy.
    void shutDown();

    AppContext& context() { return ctx_; }
    PanelModel& panel() { return panel_; }
    JobState& job() { return job_; }
    WindowSession& session() { return session_; }
    RunLog& log() { return log_; }
    ConversionList& list() { return *list_; }
    QueueDriver& queue() { return *queue_; }
    Downloads& downloads() { return *downloads_; }

    // The answers of the window's dialogs.
    void addFilesChosen(const QStringList& files);     // AddFileBtn's dialog
    void convertFilesChosen(const QStringList& files); // ConvertBtn with an empty list
    void filesDropped(const QStringList& paths, bool overList);
    void outputFolderChosen(bool audio, const QString& folder);
    void externalSubtitleChosen(const QString& path);
    void sampleFileChosen(const QString& file);
    // ConvertADiskFolderBtn's folder dialog (empty when cancelled).
    void discFolderChosen(const QString& folder);

    // ConvertBtnClick: false when the window must ask for files first.
    bool convertBtnClick();

    // Called for every finished list entry.
    void setOutcomeSink(JobOutcomeSink sink);

Q_SIGNALS:
    void passFinished();

private:
    void createRunners();
    void installHandlers();
    SettingsHooks settingsHooks();
    // How long the encoder may print nothing before it counts as hung.
    static std::chrono::milliseconds encoderSilenceLimit();
    void videoJobEnded(int exitCode);
    void audioJobEnded(int exitCode);
    // SIGINT, SIGTERM or SIGHUP: stops the tools, removes the partial
    // files, logs it and ends the program with 128 + the signal's number.
    void interrupted(int signalNumber);
    // A write of kv.ini or log.txt failed: a message, once per file and run.
    void reportWriteFailure(const QString& path);

    PanelModel panel_;
    JobState job_;
    WindowSession session_;
    SiteLists sites_;
    SettingsFile settings_;
    RunLog log_;
    LanguageTable lang_;
    MediaInfoLibrary mediaInfo_;
    AppContext ctx_;
    // The kinds of job the queue drives.
    VideoJobKind videoKind_;
    AudioJobKind audioKind_;
    std::unique_ptr<ConversionList> list_;
    std::unique_ptr<ProcessRunner> videoRunner_;
    std::unique_ptr<ProcessRunner> audioRunner_;
    std::unique_ptr<Downloads> downloads_;
    std::unique_ptr<QueueDriver> queue_;
    std::unique_ptr<CommandLineRun> commandLine_;
    JobOutcomeSink outcomeSink_;
    std::unique_ptr<InterruptWatch> interrupts_;
    QSet<QString> writeFailuresShown_;
};

} // namespace kv
