#include "jobs/QueueDriver.h"

#include "app/AppContext.h"
#include "app/RunLog.h"
#include "jobs/runner/ToolRunner.h"
#include "list/ConversionList.h"
#include "list/ListOperations.h"
#include "state/JobState.h"

#include <QDir>
#include <QTimer>

namespace kv {

namespace {

void createFolder(const QString& folder) {
    if (!folder.isEmpty() && !QDir(folder).exists())
        QDir().mkpath(folder);
}

} // namespace

QueueDriver::QueueDriver(AppContext& ctx, QueueSteps steps, QObject* parent)
    : QObject(parent), ctx_(ctx), steps_(std::move(steps)) {}

void QueueDriver::processNextFile() {
    if (running_)
        return; // the running pass reaches every entry added meanwhile
    // A disc run works its disc, not the list.
    if (!ctx_.job.DiscJob && (!ctx_.list || ctx_.list->isEmpty()))
        return;
    if (toolRunning()) {
        // A job outside a pass (a sample on request) still runs: its state
        // must stay whole, so the pass starts when it has ended.
        startAfterJob_ = true;
        return;
    }

    JobState& job = ctx_.job;
    job.AnalyseOnly = false;
    job.SampleMode = false;
    job.SourceIsAudio = false;
    job.SourceHasVideo = false;
    job.LogDetails = true;
    if (steps_.showPassStart)
        steps_.showPassStart();

    running_ = true;
    worked_.clear();
    discTaken_ = false;
    // Start from the event loop, so the window shows the pass's state first.
    QTimer::singleShot(0, this, &QueueDriver::takeEntry);
}

bool QueueDriver::toolRunning() const {
    return (ctx_.videoRunner && ctx_.videoRunner->running()) ||
           (ctx_.audioRunner && ctx_.audioRunner->running()) ||
           (ctx_.downloadRunner && ctx_.downloadRunner->running());
}

int QueueDriver::nextUnworked() const {
    const ConversionList& list = *ctx_.list;
    for (int i = 0; i < list.count(); ++i)
        if (!worked_.contains(list.entry(i).id))
            return i;
    return -1;
}

void QueueDriver::applyEntrySettings(int index) {
    // The builders read the panel, so the entry's record goes there. Only
    // this entry: matching rows by a part of their text would put another
    // entry's settings (and source) on the panel when one path contains
    // another.
    ConversionList& list = *ctx_.list;
    list.selectOnly(index);
    if (steps_.applyEntry)
        steps_.applyEntry(index);
    // The analysis rewrites the cut fields on the panel; the entry's own
    // range must reach the output naming.
    const TData& record = list.record(index);
    ctx_.job.EntryStartTime = record.StartTime;
    ctx_.job.EntryStopTime = record.StopTime;
}

std::unique_ptr<QueuedJob> QueueDriver::newJob(quint64 id) {
    return std::make_unique<QueuedJob>(ctx_, id,
                                       steps_.panelInputs ? steps_.panelInputs() : JobInputs(),
                                       steps_.jobDisplay ? steps_.jobDisplay(id) : JobDisplay());
}

AppContext& QueueDriver::makeJob(quint64 id) {
    job_ = newJob(id);
    return job_->context();
}

void QueueDriver::endJob() {
    if (!job_)
        return;
    job_->handBack();
    job_.reset();
}

bool QueueDriver::startSideJob(const std::function<bool(AppContext&)>& start) {
    if (running_ || job_ || toolRunning())
        return false;
    job_ = newJob(/*entryId=*/0);
    if (start(job_->context()))
        return true;
    endJob(); // refused before any tool started
    return false;
}

void QueueDriver::endSideJob() {
    if (!running_ && job_ && job_->entryId() == 0 && !toolRunning())
        endJob();
}

void QueueDriver::takeEntry() {
    endJob();
    JobState& job = ctx_.job;
    if (job.DiscJob) {
        takeDisc();
        return;
    }
    int index = nextUnworked();
    if (index < 0) {
        // Every entry, those added during the pass included, has been worked.
        if (!ctx_.list->isEmpty())
            clearConversionList(ctx_);
        finishPass();
        return;
    }
    const quint64 id = ctx_.list->entry(index).id;
    const QString source = ctx_.list->record(index).FileName;
    worked_.insert(id);
    currentEntry_ = id;
    setEntryState(id, EntryState::Running);
    Q_EMIT entryStarted(index, source);
    // A watcher may have changed the list.
    index = ctx_.list->indexOfId(id);
    if (index < 0) {
        QTimer::singleShot(0, this, &QueueDriver::takeEntry);
        return;
    }
    job.CurrentIndex = index;
    job.CurrentEntryId = id;
    job.CurrentSource = source;
    job.JobFailed = false;
    job.FailureReason.clear();
    job.AnalyseOnly = false; // an add since the pass began analysed without encoding
    ctx_.log.writeFile();

    // A web address is known by its entry's own flag, wherever it stands.
    if (ctx_.list->entry(index).online && steps_.onlineCase) {
        onlineCase(index);
        return;
    }
    // The panel shows the entry being worked; its job freezes it from there.
    applyEntrySettings(index);
    AppContext& jobCtx = makeJob(id);
    if (steps_.mainMediaInfoProc)
        steps_.mainMediaInfoProc(jobCtx);
    if (jobCtx.job.SourceHasVideo ? videoCase(index, /*downloaded=*/false) : audioCase(index)) {
        waitingForJob_ = true;
        return; // jobEnded moves on
    }
    // Nothing started (the analysis refused the entry): report it and go on.
    const QString reason = jobCtx.job.FailureReason;
    report({source,
            {},
            false,
            reason.isEmpty() ? QStringLiteral("the source is corrupt or not supported") : reason});
    QTimer::singleShot(0, this, &QueueDriver::takeEntry);
}

void QueueDriver::onlineCase(int index) {
    const quint64 id = ctx_.list->entry(index).id;
    ctx_.job.SampleMode = false;
    applyEntrySettings(index);
    waitingForJob_ = true;
    steps_.onlineCase(index, [this, id](const JobOutcome& outcome, bool convert) {
        if (!convert) {
            jobEnded(outcome);
            return;
        }
        // After the download's end has been handled.
        QTimer::singleShot(0, this, [this, id] { convertDownloaded(id); });
    });
}

// The entry names its downloaded file now: it converts like a local one.
void QueueDriver::convertDownloaded(quint64 id) {
    const int index = ctx_.list->indexOfId(id);
    JobState& job = ctx_.job;
    if (index >= 0) {
        job.CurrentIndex = index;
        job.CurrentSource = ctx_.list->record(index).FileName;
        job.JobFailed = false;
        applyEntrySettings(index);
        AppContext& jobCtx = makeJob(id);
        if (steps_.mainMediaInfoProc)
            steps_.mainMediaInfoProc(jobCtx);
        const bool started =
            jobCtx.job.SourceHasVideo ? videoCase(index, /*downloaded=*/true) : audioCase(index);
        if (started)
            return; // jobEnded moves on
        report({job.CurrentSource,
                {},
                false,
                QStringLiteral("the downloaded file is corrupt or not supported")});
    }
    waitingForJob_ = false;
    QTimer::singleShot(0, this, &QueueDriver::takeEntry);
}

void QueueDriver::takeDisc() {
    // The disc case works the prepared disc source instead of the list.
    JobState& job = ctx_.job;
    if (discTaken_) {
        // The disc's flags are for this run only: the naming and command
        // line of later jobs must not take them for theirs.
        job.DiscJob = job.DvdDisc = job.SvcdDisc = job.VcdDisc = job.BluRayDisc = false;
        job.BluRayInput.clear();
        job.DiscImage.clear();
        finishPass();
        return;
    }
    discTaken_ = true;
    Q_EMIT entryStarted(-1, job.DiscFolder);
    ctx_.log.writeFile();
    if (steps_.discCase && steps_.discCase()) {
        waitingForJob_ = true;
        return; // jobEnded moves on
    }
    report({job.DiscFolder,
            {},
            false,
            QStringLiteral("the disc's main file is corrupt or not supported")});
    QTimer::singleShot(0, this, &QueueDriver::takeEntry);
}

bool QueueDriver::videoCase(int index, bool downloaded) {
    AppContext& jobCtx = job_->context();
    JobState& job = jobCtx.job;
    // A downloaded online video is converted as it is: no sample first, and
    // its settings were logged as the address's.
    const bool wantsSample = job.inputs.alwaysMakeASample && !downloaded;
    if (job.LogDetails)
        ctx_.log.add(QStringLiteral(" File(") + QString::number(index) +
                     QStringLiteral(") name: ") + job.CurrentSource);
    if (job.LogDetails && !downloaded) {
        ctx_.log.add(QStringLiteral(" -------------- PData Section --------------"));
        ctx_.log.add(steps_.selectedSignature ? steps_.selectedSignature() : QString());
        ctx_.log.add(RunLog::separator());
        ctx_.log.writeFile();
    }
    createFolder(job.VideoOutputFolder);
    job.SampleMode = wantsSample;
    if (wantsSample && job.LogDetails)
        ctx_.log.add(QStringLiteral(" Sample too: yes."));
    return steps_.video && steps_.video->start(jobCtx);
}

bool QueueDriver::audioCase(int index) {
    AppContext& jobCtx = job_->context();
    JobState& job = jobCtx.job;
    if (job.LogDetails)
        ctx_.log.add(QStringLiteral(" File(") + QString::number(index) +
                     QStringLiteral(") name: ") + job.CurrentSource);
    if (job.LogDetails)
        ctx_.log.writeFile();
    createFolder(job.AudioOutputFolder);
    job.SampleMode = false;
    return steps_.audio && steps_.audio->start(jobCtx);
}

void QueueDriver::setEntryState(quint64 id, EntryState state, const QString& result) {
    const int index = id != 0 && ctx_.list ? ctx_.list->indexOfId(id) : -1;
    if (index < 0)
        return;
    ctx_.list->setState(index, state, result);
    Q_EMIT entryStateChanged(id, state);
}

void QueueDriver::report(const JobOutcome& outcome) {
    if (running_ && currentEntry_ != 0 && !ctx_.job.DiscJob) {
        setEntryState(currentEntry_, outcome.produced ? EntryState::Done : EntryState::Failed,
                      outcome.produced ? outcome.output : outcome.reason);
        currentEntry_ = 0;
    }
    if (outcomeSink_)
        outcomeSink_(outcome);
}

void QueueDriver::jobEnded(const JobOutcome& outcome) {
    if (running_ && ctx_.job.DiscJob) {
        // A disc's job is known by the disc, not by its main file.
        JobOutcome disc = outcome;
        disc.source = ctx_.job.DiscFolder;
        report(disc);
    } else {
        report(outcome);
    }
    if (!running_ || !waitingForJob_) {
        // A job outside a pass (a sample on request) has ended; its end
        // handling is still on the stack.
        QTimer::singleShot(0, this, &QueueDriver::endSideJob);
        if (startAfterJob_ && !toolRunning()) {
            startAfterJob_ = false;
            QTimer::singleShot(0, this, &QueueDriver::processNextFile);
        }
        return;
    }
    waitingForJob_ = false;
    QTimer::singleShot(0, this, &QueueDriver::takeEntry);
}

void QueueDriver::finishPass() {
    endJob();
    running_ = false;
    waitingForJob_ = false;
    worked_.clear();
    currentEntry_ = 0;
    ctx_.job.CurrentEntryId = 0;
    ctx_.job.LogDetails = false;
    Q_EMIT passFinished();
}

void QueueDriver::convertStopBtnClick() {
    if (ctx_.videoRunner && ctx_.videoRunner->running())
        ctx_.videoRunner->stop();
    else if (steps_.stopDownload)
        steps_.stopDownload(); // the pass goes on with the next entry
}

} // namespace kv
