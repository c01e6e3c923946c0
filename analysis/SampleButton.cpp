/*
 * Handles the sample request. It refuses while an encoder runs or a queue entry is being worked,
 * switches the job into sample mode, and passes the chosen file to the video analysis, which names
 * the output and starts the encoder.
 */
#include "analysis/SampleButton.h"

#include "analysis/VideoAnalysis.h"
#include "app/AppContext.h"
#include "app/EntryPath.h"
#include "app/RunLog.h"
#include "jobs/runner/ToolRunner.h"
#include "state/JobState.h"

namespace kv {

bool sampleRequestAllowed(const AppContext& ctx) {
    const bool toolRunning = (ctx.videoRunner && ctx.videoRunner->running()) ||
                             (ctx.audioRunner && ctx.audioRunner->running());
    return !toolRunning && ctx.job.CurrentEntryId == 0;
}

bool makeSampleBtnClick(AppContext& ctx, const QString& chosenFile) {
    if (!sampleRequestAllowed(ctx))
        return false;
    JobState& job = ctx.job;
    job.SampleMode = true;
    job.AnalyseOnly = false;
    job.CurrentSource.clear();
    job.DiscJob = false;
    ctx.log.event(QStringLiteral("RUN a sample"));
    return prepareSample(ctx, absoluteEntryPath(chosenFile));
}

bool prepareSample(AppContext& ctx, const QString& chosenFile) {
    JobState& job = ctx.job;
    if (!job.AddButtonUsed)
        ctx.log.event(QStringLiteral("Get MediaInfo..."));
    job.JobFailed = false;
    job.LogDetails = true;
    job.CurrentSource.clear();

    job.CurrentSource = chosenFile;
    // An empty choice returns false without analysing anything.
    return !job.CurrentSource.isEmpty() && analyseVideoFile(ctx);
}

} // namespace kv
