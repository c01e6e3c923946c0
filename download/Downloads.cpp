/*
 * Ties one ProcessRunner to one DownloadJob and turns the job's end into a queue outcome. The
 * constructor forwards the runner's line and exit events to the job and the job's progress text to
 * the `progress` signal. onlineCase starts the job on an entry's address, and handleEnd, run by
 * the job's finished callback, emits downloadEnded and then calls `done` once with the outcome and
 * whether the entry is converted next.
 */
#include "download/Downloads.h"

#include "app/AppContext.h"
#include "app/Desktop.h"
#include "app/Language.h"
#include "app/LanguageTextNumbers.h"
#include "app/MessageSink.h"
#include "app/ProgramHome.h"
#include "app/RunLog.h"
#include "app/ToolSilence.h"
#include "jobs/runner/EncoderProgress.h"
#include "jobs/runner/ProcessRunner.h"
#include "list/ConversionList.h"
#include "state/JobState.h"
#include "state/PanelModel.h"

#include <QDir>

namespace kv {

Downloads::Downloads(AppContext& ctx, QObject* parent)
    : QObject(parent), ctx_(ctx), runner_(std::make_unique<ProcessRunner>()),
      job_(std::make_unique<DownloadJob>(ctx, *runner_)) {
    // Each console line goes to the job's read() and the exit code to its terminate(), which is
    // how the job learns of the download's progress and end.
    runner_->setEvents(
        {[this](const QString& line, bool startsOnNewLine) { job_->read(line, startsOnNewLine); },
         [this](int exitCode) { job_->terminate(exitCode); }});
    job_->onProgress = [this](const QString& text) { Q_EMIT progress(text); };
    // Publishes this runner in the shared context; the destructor takes it back only while nothing
    // has put another runner there.
    ctx_.downloadRunner = runner_.get();
    // A downloader that prints no progress for the limit is hung.
    runner_->setSilenceLimit(toolSilenceLimit());
    // The globe beside the progress while a download runs.
    ctx_.panel.GlobePic.setCaption(QStringLiteral("\u2295"));
    ctx_.panel.GlobePic.setVisible(false);
}

Downloads::~Downloads() {
    // Clears the shared pointer only when it is still ours, so a runner published by someone else
    // stays reachable.
    if (ctx_.downloadRunner == runner_.get())
        ctx_.downloadRunner = nullptr;
}

ToolRunner& Downloads::runner() {
    return *runner_;
}

bool Downloads::stop() {
    return job_->stop();
}

void Downloads::onlineCase(int index, Done done) {
    ConversionList& list = *ctx_.list;
    PanelModel& panel = ctx_.panel;
    // For a music-site entry both the panel box and the entry's own record are cleared before the
    // start, so the entry's own choice is off when the download begins.
    if (list.entry(index).audioSite) {
        // A downloaded music file is always converted; the box stays
        // unticked, as if the user had cleared it.
        panel.DontConvertOnlineBox.setChecked(false);
        list.record(index).DontConvertOnlineV = false;
    }
    // The entry's FileName holds the web address; start()'s return value is not needed, as a
    // refused address still runs the callback.
    const QString address = list.record(index).FileName;
    job_->start(address, list.entry(index).id,
                [this, done](const DownloadResult& result) { handleEnd(result, done); });
}

void Downloads::handleEnd(const DownloadResult& result, Done done) {
    // `convert` is true only when the download succeeded, the entry wants conversion and its list
    // entry now names the first file; the error text is sent only for a failure.
    Q_EMIT downloadEnded(result.address, result.files, result.failed ? result.errorText : QString(),
                         !result.failed && !result.downloadOnly && result.entryReplaced);
    JobState& job = ctx_.job;
    JobOutcome outcome;
    outcome.source = result.address;
    // Download-only entries end here with convert false: a success creates and opens the video
    // output folder (the program home's film folder when none is set) and names the first file as
    // output, empty when no file came back.
    if (result.downloadOnly) {
        outcome.downloadOnly = true;
        if (!result.failed) {
            QString folder = job.VideoOutputFolder;
            if (folder.isEmpty())
                folder = programHomeFor(job.AppFolder).filmFolder;
            QDir().mkpath(folder);
            if (ctx_.desktop)
                ctx_.desktop->openFolder(folder);
            outcome.produced = true;
            outcome.output = result.files.value(0);
        } else {
            outcome.reason = result.errorText;
        }
        done(outcome, false);
        return;
    }
    // With conversion wanted, a failure or an entry removed meanwhile ends unconverted; a user
    // stop shows no error box but still carries its reason.
    if (result.failed || !result.entryReplaced) {
        if (!result.stopped)
            ctx_.messages.show(ctx_.lang.text(LangSection::SPANEL, spanel_text::kDownloadFailed),
                               MessageSink::Icon::Error);
        outcome.reason =
            result.failed ? result.errorText : QStringLiteral("the downloaded entry was removed");
        done(outcome, false);
        return;
    }
    // Only here has the entry been replaced by the downloaded file, so the caller may go on to
    // convert it.
    done(outcome, true);
}

} // namespace kv
