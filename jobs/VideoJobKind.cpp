/*
 * Runs a film job: start runs the analysis, and the encoder's end goes to cpTerminate with a hook
 * that can start the full conversion.
 */
#include "jobs/VideoJobKind.h"

#include "analysis/VideoAnalysis.h"
#include "jobs/VideoJobEnd.h"

namespace kv {

bool VideoJobKind::start(AppContext& job) {
    return analyseVideoFile(job);
}

void VideoJobKind::toolEnded(AppContext& job, int exitCode, JobOutcomeSink finished) {
    VideoJobEndHooks hooks;
    hooks.analyseVideoFile = [&job] { return analyseVideoFile(job); };
    hooks.finished = std::move(finished);
    cpTerminate(job, exitCode, hooks);
}

} // namespace kv
