#pragma once

#include <QString>

#include <functional>

namespace kv {

struct AppContext;

// ConvertADiskFolderBtnClick once the folder dialog has answered (`chosen`
// is empty when it was cancelled), also used for a folder or .iso named on
// the command line: recognises the disc, prepares the disc source and
// starts the disc run with `processNextFile`. Returns false, and starts
// nothing, when `chosen` holds no DVD, Blu-ray, VCD or SVCD layout.
bool convertADiskFolderBtnClick(AppContext& ctx, const QString& chosen,
                                const std::function<void()>& processNextFile);
bool convertADiskFolderBtnClick(AppContext& ctx, const QString& chosen,
                                const std::function<void()>& processNextFile,
                                const QString& mountTable);

// The queue's disc case: the output folder of the disc run, then
// AnalyseDiscFolder. True when the encoder was started.
bool processDiscCase(AppContext& ctx);

// AnalyseDiscFolder: picks the disc's main file in the media folder
// (CurrentSource), analyses it as a video file and, unless the analysis
// fails, starts the encoder on the disc. True when it was started.
bool analyseDiscFolder(AppContext& ctx);

} // namespace kv
