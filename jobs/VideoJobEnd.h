#pragma once

#include "jobs/JobOutcome.h"

namespace kv {

struct AppContext;

// What the end of a video job calls back into.
struct VideoJobEndHooks {
    // AnalyseVideoFile: after a sample, the full conversion of the same
    // source; true when its encoder started.
    std::function<bool()> analyseVideoFile;
    // The job is over (its archive, if any, written): the queue goes on.
    std::function<void(const JobOutcome&)> finished;
};

// cpTerminate: the end of the encoder. Logs the end, puts the window back,
// leads a sample on to the full conversion, archives the result when asked
// and judges the result by its size:
// a file of 6150 bytes or less is deleted as corrupt, otherwise its folder
// is opened. The exit code is not looked at.
void cpTerminate(AppContext& ctx, int exitCode, const VideoJobEndHooks& hooks);

// The encoder wrote its partial file (OutputBase + ".kvpart." +
// ContainerExt): when the encoder ended well and the file passes the size
// judgment it takes the film's name (or, when another run took that name
// meanwhile, a free "_" + six characters one, which OutputBase then names);
// otherwise it is removed. Returns why there is no film, empty when there is.
QString settleEncoderOutput(AppContext& ctx, int exitCode);

// The steps both end handlers share once the result is known: the
// clipboard, the cut fields, ResizeBox and the list buttons back to idle.
void resetWindowAfterJob(AppContext& ctx);

} // namespace kv
