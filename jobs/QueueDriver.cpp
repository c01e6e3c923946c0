#include "jobs/QueueDriver.h"

#include "app/AppContext.h"
#include "app/Language.h"
#include "app/RunLog.h"
#include "jobs/runner/EncoderProgress.h"
#include "list/ConversionList.h"
#include "state/JobState.h"
#include "state/PanelModel.h"
#include "state/ToolRunner.h"

#include <QDir>
#include <QTimer>

namespace kv {

QueueDriver::QueueDriver(AppContext& ctx, QueueSteps steps, QObject* parent)
    : QObject(parent), ctx_(ctx), steps_(std::move(steps)) {}

void QueueDriver::processNextFile() {
    if (running_)
        return; // the running pass reaches every entry added meanwhile
    if (!ctx_.list || ctx_.list->isEmpty())
        return;
    PanelModel& panel = ctx_.panel;
    panel.ConvertProgressLbl.setCaption(ctx_.lang.text(LangSection::SPANEL, 102));
    centreLabelIn(panel.ConvertProgressLbl, panel.CPanel);

    JobState& job = ctx_.job;
    job.AnalyseOnly = false;
    job.SampleMode = false;
    job.SourceIsAudio = false;
    job.SourceHasVideo = false;
    job.LogDetails = true;
    for (Control* c : {&panel.ConvertADiskFolderBtn, &panel.ConvertAudioCDBtn, &panel.MakeSampleBtn,
                       &panel.MediaInfoBtn, &panel.MainControlBoard})
        c->setVisible(false);

    running_ = true;
    index_ = 0;
    // Start from the event loop, so the window shows the pass's state first.
    QTimer::singleShot(0, this, &QueueDriver::takeEntry);
}

bool QueueDriver::toolRunning() const {
    return (ctx_.videoRunner && ctx_.videoRunner->running()) ||
           (ctx_.audioRunner && ctx_.audioRunner->running());
}

void QueueDriver::applyEntrySettings() {
    // The builders read the panel: put every matching entry's record on it;
    // the last match stays selected.
    ConversionList& list = *ctx_.list;
    const QString source = ctx_.job.CurrentSource;
    for (int b = 0; b < list.count(); ++b) {
        if (list.line(b).contains(source)) {
            list.selectOnly(b);
            if (steps_.applyEntry)
                steps_.applyEntry(b);
        }
    }
}

void QueueDriver::createFolder(const QString& folder) {
    if (!folder.isEmpty() && !QDir(folder).exists())
        QDir().mkpath(folder);
}

void QueueDriver::takeEntry() {
    ConversionList& list = *ctx_.list;
    if (index_ >= list.count()) {
        finishPass();
        return;
    }
    JobState& job = ctx_.job;
    job.CurrentIndex = index_;
    const TData& record = list.record(index_);
    job.CurrentSource = record.FileName;
    const bool wantsSample = record.AlwaysMakeASample;
    job.JobFailed = false;
    Q_EMIT entryStarted(index_, job.CurrentSource);
    ctx_.log.writeFile();

    if (steps_.mainMediaInfoProc)
        steps_.mainMediaInfoProc();
    const QString line = QStringLiteral(" File(") + QString::number(index_) +
                         QStringLiteral(") name: ") + job.CurrentSource;
    if (job.SourceHasVideo) {
        if (job.LogDetails)
            ctx_.log.add(line);
        applyEntrySettings();
        if (job.LogDetails) {
            ctx_.log.add(QStringLiteral(" -------------- PData Section --------------"));
            ctx_.log.add(steps_.selectedSignature ? steps_.selectedSignature() : QString());
            ctx_.log.add(RunLog::separator());
            ctx_.log.writeFile();
        }
        createFolder(job.VideoOutputFolder);
        job.SampleMode = wantsSample;
        if (wantsSample && job.LogDetails)
            ctx_.log.add(QStringLiteral(" Sample too: yes."));
        if (steps_.analyseVideoFile)
            steps_.analyseVideoFile();
    } else {
        if (job.LogDetails)
            ctx_.log.add(line);
        applyEntrySettings();
        if (job.LogDetails)
            ctx_.log.writeFile();
        createFolder(job.AudioOutputFolder);
        job.SampleMode = false;
        if (steps_.analyseAudioFile)
            steps_.analyseAudioFile();
    }
    if (toolRunning()) {
        waitingForJob_ = true;
        return; // jobEnded moves on
    }
    // Nothing started (the analysis refused the entry): report it and go on.
    JobOutcome outcome{
        job.CurrentSource, {}, false, QStringLiteral("the source is corrupt or not supported")};
    if (outcomeSink_)
        outcomeSink_(outcome);
    nextEntry();
}

void QueueDriver::jobEnded(const JobOutcome& outcome) {
    if (outcomeSink_)
        outcomeSink_(outcome);
    if (!running_ || !waitingForJob_)
        return;
    waitingForJob_ = false;
    nextEntry();
}

void QueueDriver::nextEntry() {
    ++index_;
    QTimer::singleShot(0, this, &QueueDriver::takeEntry);
}

void QueueDriver::finishPass() {
    running_ = false;
    ctx_.job.LogDetails = false;
    Q_EMIT passFinished();
}

void QueueDriver::convertStopBtnClick() {
    if (ctx_.videoRunner && ctx_.videoRunner->running())
        ctx_.videoRunner->stop();
}

} // namespace kv
