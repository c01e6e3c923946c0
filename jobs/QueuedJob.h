#pragma once

#include "app/AppContext.h"
#include "state/JobState.h"

#include <QtGlobal>

namespace kv {

// One list entry's job, made when the queue takes the entry. It owns its
// state: the window's settings as they stood then (output folders, archive
// and language choices, the run flags), the panel's choices of the entry,
// and what its steps find and decide (source facts, command pieces, output
// names, flags). Its steps run on its own view of the program, so that a
// click on another entry, a changed setting or a sample request during the
// job changes the panel and the selected record only. The panel shows the
// job's decisions only while it still shows the job's entry.
class QueuedJob {
public:
    // Freezes the window's job state, with the panel's choices as `inputs`
    // (the entry's record, applied to the panel by the queue just before)
    // and `display` where the job shows its decisions. Entry 0 is a job
    // outside the list (a sample on request).
    QueuedJob(AppContext& window, quint64 entryId, JobInputs inputs, JobDisplay display);
    QueuedJob(const QueuedJob&) = delete;
    QueuedJob& operator=(const QueuedJob&) = delete;

    quint64 entryId() const { return entryId_; }
    // The view the job's steps run on.
    AppContext& context() { return ctx_; }
    JobState& state() { return state_; }

    // What the job leaves for the window once it has ended: the pieces and
    // facts a later job or panel rule reads, and the job's window flags.
    void handBack();

private:
    AppContext& window_;
    quint64 entryId_;
    JobState state_;
    AppContext ctx_;
};

} // namespace kv
