/*
 * Gives one list entry's job a copy of the window's job state and a view of the program built on
 * that copy. The constructor copies window.job, puts the frozen inputs and display into it, and
 * points the new view's services at the window's own. The job's steps run on context() and write
 * only into state_. Once the job has ended, handBack copies a chosen set of fields back into
 * window.job.
 */
#include "jobs/QueuedJob.h"

#include "jobs/archive/ArchiveSettings.h"

namespace kv {

// state_ is declared before ctx_, so it is already copied from window.job when ctx_ takes it.
// Writes made through ctx_.job therefore land in the job's copy, not the window's.
QueuedJob::QueuedJob(AppContext& window, quint64 entryId, JobInputs inputs, JobDisplay display)
    : window_(window), entryId_(entryId),
      state_(window.job), ctx_{window.panel, state_,      window.settings,
                               window.log,   window.lang, window.messages} {
    ctx_.list = window.list;
    ctx_.mediaInfo = window.mediaInfo;
    ctx_.videoRunner = window.videoRunner;
    ctx_.audioRunner = window.audioRunner;
    ctx_.desktop = window.desktop;
    ctx_.downloadRunner = window.downloadRunner;
    ctx_.sites = window.sites;
    // The hook captures this. The class can be neither copied nor moved, so the hook always
    // captures the same ctx_. The captured settings go into state_, and the returned value is
    // dropped.
    ctx_.captureArchiveSettings = [this] { captureArchiveSettings(ctx_); };

    state_.inputs = std::move(inputs);
    state_.InputsFrozen = true;
    state_.display = std::move(display);
}

// Fields not listed here, such as inputs and display, stay as the window holds them.
void QueuedJob::handBack() {
    JobState& w = window_.job;
    const JobState& j = state_;
    w.pieces = j.pieces;
    w.facts = j.facts;
    w.CurrentSource = j.CurrentSource;
    w.JobOutputFolder = j.JobOutputFolder;
    w.SourceHasVideo = j.SourceHasVideo;
    w.SourceIsAudio = j.SourceIsAudio;
    w.LameBitrateArgs = j.LameBitrateArgs;
    w.LameDecoderArgs = j.LameDecoderArgs;
    w.SampleMode = j.SampleMode;
    w.SampleStartSeconds = j.SampleStartSeconds;
    w.JobFailed = j.JobFailed;
    w.FailureReason = j.FailureReason;
    w.ArchiveWanted = j.ArchiveWanted;
    w.ArchiveSplitSize = j.ArchiveSplitSize;
    w.ArchiveEncryption = j.ArchiveEncryption;
    w.ArchiveDeleteAfter = j.ArchiveDeleteAfter;
    w.ArchivePassword = j.ArchivePassword;
    w.ArchiveError = j.ArchiveError;
}

} // namespace kv
