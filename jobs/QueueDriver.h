#pragma once

#include "jobs/JobKind.h"
#include "jobs/JobOutcome.h"
#include "jobs/QueuedJob.h"
#include "list/EntryState.h"

#include <QObject>
#include <QSet>

#include <memory>

namespace kv {

struct AppContext;

// The steps a pass runs for the kinds of entries, on the context they are
// given (a queued job's own).
struct QueueSteps {
    // Finds whether the job's source has a video stream: its kind.
    std::function<void(AppContext&)> mainMediaInfoProc;
    JobKind* video = nullptr;
    JobKind* audio = nullptr;
    // The settings signature of the selected entry's record.
    std::function<QString()> selectedSignature;
    // SetVideoParam for entry i.
    std::function<void(int)> applyEntry;
    // The online case of entry i, whose settings are on the panel: downloads
    // the address, then `done` reports the entry's outcome, or asks for the
    // conversion of the entry, which names the downloaded file now.
    std::function<void(int, std::function<void(const JobOutcome&, bool convert)> done)> onlineCase;
    // Stops a running download; false when none runs.
    std::function<bool()> stopDownload;
    // What the window shows when a pass starts.
    std::function<void()> showPassStart;
    // The choices a job takes from the panel (which shows the job's entry
    // then), and where the job of an entry (0: outside the list) shows its
    // decisions.
    std::function<JobInputs()> panelInputs;
    std::function<JobDisplay(quint64 entryId)> jobDisplay;
    // The disc case: analyses the prepared disc source and starts the encoder
    // unless the analysis fails; true when it started.
    std::function<bool()> discCase;
};

// The conversion queue: a pass works the list from the top, one job at a
// time. It never waits on the UI thread: each job's end (reported through
// jobEnded by the end handlers) moves the pass to the next entry.
//
// The pass follows entries by their list id, not their position: it takes
// the first entry it has not worked yet, so entries added while it runs are
// converted in the same pass, deleted ones are skipped, moved ones are
// neither repeated nor lost. When no entry is left to work, the list is
// emptied and the pass ends. A second request to start a pass while one runs
// changes nothing; a request while a job outside a pass runs (a sample on
// request) starts the pass once that job has ended.
class QueueDriver : public QObject {
    Q_OBJECT
public:
    QueueDriver(AppContext& ctx, QueueSteps steps, QObject* parent = nullptr);

    // ProcessNextFile.
    void processNextFile();
    bool passRunning() const { return running_; }

    // The end handler of the current job has run (its archive, if any, is
    // written): the pass takes the next entry.
    void jobEnded(const JobOutcome& outcome);

    // A job outside the list (a sample on request): it runs on a state of
    // its own, so that what the window analyses meanwhile (a double click on
    // an entry) leaves it alone. `start` starts its tool on the job's view
    // and says whether it did. False when a pass or another job runs, or
    // nothing started.
    bool startSideJob(const std::function<bool(AppContext&)>& start);

    // ConvertStopBtnClick: ends our running encoder (or download); the pass goes on.
    void convertStopBtnClick();

    void setOutcomeSink(JobOutcomeSink sink) { outcomeSink_ = std::move(sink); }
    // The context of the entry's job being worked; the window's own outside
    // such a job (a sample on request, a disc run).
    AppContext& jobContext() { return job_ ? job_->context() : ctx_; }
    // Reports a source that ended before any job, as the pass reports its
    // entries.
    void reportOutcome(const JobOutcome& outcome) { report(outcome); }

    // The running job's progress as its tool says it ("12.34 %" and the
    // like): the window and batch mode both follow `progress`.
    void reportProgress(const QString& text) { Q_EMIT progress(text); }

Q_SIGNALS:
    void entryStarted(int index, const QString& source);
    void progress(const QString& text);
    // A list entry's state changed (it is running, done or failed).
    void entryStateChanged(quint64 id, kv::EntryState state);
    void passFinished();

private:
    void takeEntry();
    void takeDisc();
    int nextUnworked() const;
    void onlineCase(int index);
    void convertDownloaded(quint64 id);
    // The entry's job by its kind; true when its tool started.
    bool videoCase(int index, bool downloaded);
    bool audioCase(int index);
    void applyEntrySettings(int index);
    // The entry's job: frozen from the window now, its steps run on it.
    AppContext& makeJob(quint64 id);
    std::unique_ptr<QueuedJob> newJob(quint64 id);
    void endJob();
    // The side job's end has been handled: its state goes back to the window.
    void endSideJob();
    void finishPass();
    void report(const JobOutcome& outcome);
    void setEntryState(quint64 id, EntryState state, const QString& result = {});
    bool toolRunning() const;

    AppContext& ctx_;
    QueueSteps steps_;
    JobOutcomeSink outcomeSink_;
    bool running_ = false;
    bool waitingForJob_ = false;
    bool startAfterJob_ = false; // asked for while a job outside a pass ran
    QSet<quint64> worked_;       // ids of the entries this pass has taken
    bool discTaken_ = false;     // a disc run has started its disc's job
    quint64 currentEntry_ = 0;   // the list entry whose job runs in the pass
    std::unique_ptr<QueuedJob> job_;
};

} // namespace kv
