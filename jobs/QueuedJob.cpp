#include "jobs/QueuedJob.h"

#include "jobs/archive/ArchiveSettings.h"
#include "list/ConversionList.h"
#include "state/JobInputsFromPanel.h"
#include "state/rules/PanelJobDisplay.h"

namespace kv {

QueuedJob::QueuedJob(AppContext& window, quint64 entryId)
    : window_(window), entryId_(entryId),
      state_(window.job), ctx_{window.panel, state_,      window.settings,
                               window.log,   window.lang, window.messages} {
    ctx_.list = window.list;
    ctx_.mediaInfo = window.mediaInfo;
    ctx_.videoRunner = window.videoRunner;
    ctx_.audioRunner = window.audioRunner;
    ctx_.desktop = window.desktop;
    ctx_.downloadRunner = window.downloadRunner;
    ctx_.captureArchiveSettings = [this] { captureArchiveSettings(ctx_); };

    state_.inputs = jobInputsFromPanel(window.panel, window.session);
    state_.InputsFrozen = true;
    ConversionList* list = window.list;
    // A job outside the list (entry 0) is shown while the panel shows no
    // entry: its decisions must never land in a record.
    state_.display = panelJobDisplayWhile(window, [list, entryId] {
        if (!list)
            return entryId == 0;
        const int selected = list->selectedIndex();
        if (selected < 0)
            return entryId == 0;
        return list->entry(selected).id == entryId;
    });
}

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
