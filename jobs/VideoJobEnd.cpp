#include "jobs/VideoJobEnd.h"

#include "app/AppContext.h"
#include "app/Desktop.h"
#include "app/Language.h"
#include "app/LanguageTextNumbers.h"
#include "app/PartialFiles.h"
#include "app/RunLog.h"
#include "app/TakenAddress.h"
#include "encoder/OutputName.h"
#include "jobs/archive/ArchiveSettings.h"
#include "jobs/archive/ArchiveStep.h"
#include "jobs/runner/ToolRunner.h"
#include "list/ConversionList.h"
#include "list/ListOperations.h"
#include "state/JobState.h"
#include "state/PanelModel.h"

#include <QFile>

namespace kv {

namespace {

void logFinished(AppContext& ctx) {
    ctx.log.event(QStringLiteral("CONVERT FINISHED."));
}

void showIdleButtons(AppContext& ctx) {
    ctx.panel.ConvertBtn.setVisible(true);
    ctx.panel.ConvertStopBtn.setVisible(false);
    ctx.panel.CPanel.setVisible(false);
}

// Whether the entry being worked was fetched by the download job: only such
// a source is ever deleted after its conversion.
// The entry is found by its id: a position could name another entry once
// the user deleted or moved entries during the job.
bool sourceWasDownloaded(const AppContext& ctx) {
    if (!ctx.list || ctx.job.CurrentEntryId == 0)
        return false;
    const int i = ctx.list->indexOfId(ctx.job.CurrentEntryId);
    return i >= 0 && ctx.list->entry(i).downloaded;
}

// Steps 5 to 15 of a full conversion's end, once the archive step is over.
// After a failed archive step only the window goes back to idle: the film
// stays, nothing is deleted or opened, and the entry counts as failed.
void finishJob(AppContext& ctx, const QString& finishedFile, const QString& archivePath,
               bool archived, bool downloadedSource, const QString& failure,
               const VideoJobEndHooks& hooks) {
    ctx.panel.ConvertBtn.setEnabled(true);
    if (!ctx.job.ArchiveError.isEmpty() || !failure.isEmpty()) {
        JobOutcome outcome;
        outcome.source = ctx.job.CurrentSource;
        outcome.reason = failure.isEmpty()
                             ? QStringLiteral("the archive was not made: ") + ctx.job.ArchiveError
                             : failure;
        resetWindowAfterJob(ctx);
        ctx.log.add(RunLog::endSeparator());
        ctx.log.writeFile();
        if (hooks.finished)
            hooks.finished(outcome);
        return;
    }
    const QString input = ctx.job.pieces.InputPath;
    if (downloadedSource && QFile::exists(input))
        QFile::remove(input);

    JobOutcome outcome;
    outcome.source = ctx.job.CurrentSource;
    resetWindowAfterJob(ctx);

    const qint64 size = fileSizeOf(finishedFile);
    if (size >= 0) {
        if (size <= kCorruptFileSize) {
            QFile::remove(finishedFile);
            ctx.log.add(QStringLiteral(" The file is corrupt, Korvalin deletes it."));
            outcome.reason = QStringLiteral("the encoder wrote no usable file");
        } else {
            outcome.produced = true;
            outcome.output = finishedFile;
            if (ctx.desktop)
                ctx.desktop->openFolder(ctx.job.JobOutputFolder);
        }
    } else if (archived) {
        outcome.produced = true;
        outcome.output = archivePath;
    } else {
        outcome.reason = QStringLiteral("the encoder wrote no file");
    }
    ctx.log.add(RunLog::endSeparator());
    ctx.log.writeFileDurably();
    if (hooks.finished)
        hooks.finished(outcome);
}

void endOfResult(AppContext& ctx, const QString& failure, const VideoJobEndHooks& hooks) {
    const CommandPieces& p = ctx.job.pieces;
    const QString finishedFile = p.OutputBase + QLatin1Char('.') + p.ContainerExt;
    const QString archivePath = p.OutputBase + QStringLiteral(".zip");
    const bool downloaded = sourceWasDownloaded(ctx);
    ctx.job.ArchiveError.clear();
    if (failure.isEmpty() && ctx.job.inputs.makeArchive && jobArchiveSettings(ctx.job).compress) {
        runArchiveStep(ctx, finishedFile, archivePath,
                       [ctx, finishedFile, archivePath, downloaded, hooks](bool archived) mutable {
                           finishJob(ctx, finishedFile, archivePath, archived, downloaded, {},
                                     hooks);
                       });
        return;
    }
    finishJob(ctx, finishedFile, archivePath, false, downloaded, failure, hooks);
}

} // namespace

QString settleEncoderOutput(AppContext& ctx, int exitCode) {
    CommandPieces& p = ctx.job.pieces;
    const QString ext = QLatin1Char('.') + p.ContainerExt;
    const QString finalPath = p.OutputBase + ext;
    const QString partial = partialPathFor(finalPath);
    const qint64 size = plainFileSize(partial);
    if (size < 0) {
        partial_files::forget(partial);
        return QStringLiteral("the encoder wrote no file");
    }
    if (exitCode == 0 && size > kCorruptFileSize) {
        QString error;
        const QString placed = placeFinishedFile(
            partial, finalPath, [] { return randomGenerator(6); }, &error);
        if (!placed.isEmpty()) {
            if (placed != finalPath) {
                // Another run took the name meanwhile: its file stays.
                p.OutputBase = placed.chopped(ext.size());
                ctx.log.add(QStringLiteral(" Saved filename with path: %") + placed +
                            QLatin1Char('%'));
            }
            return {};
        }
        ctx.log.add(QStringLiteral(" ERROR: ") + error);
        dropPartialFile(partial);
        return QStringLiteral("the film could not take its name: ") + error;
    }
    dropPartialFile(partial);
    if (exitCode == 0) {
        ctx.log.add(QStringLiteral(" The file is corrupt, Korvalin deletes it."));
        return QStringLiteral("the encoder wrote no usable file");
    }
    const QString ended = exitCode < 0 ? QStringLiteral("the encoder was stopped or crashed")
                                       : QStringLiteral("the encoder ended with exit code ") +
                                             QString::number(exitCode);
    ctx.log.add(QLatin1Char(' ') + ended + QStringLiteral("; its partial file ") + partial +
                QStringLiteral(" is removed."));
    return ended + QStringLiteral("; its partial output was removed");
}

void resetWindowAfterJob(AppContext& ctx) {
    // On a job's own view this leaves the taken address to the window,
    // which lets go of it at every job's end.
    releaseTakenClipboard(ctx);
    ctx.job.CurrentSource.clear();
    ctx.panel.StartEdit.setText(QString());
    ctx.panel.StopEdit.setText(QString());
    ctx.panel.ResizeBox.setItems({ctx.lang.text(LangSection::SPANEL, spanel_text::kOriginalSize)});
    ctx.panel.ResizeBox.setItemIndex(0);
    ctx.panel.AddFileBtn.setEnabled(true);
    updateListButtons(ctx);
    // The list is emptied by the queue once no entry is left to work, not
    // by position here: a file added during the last job would be lost.
}

void cpTerminate(AppContext& ctx, int exitCode, const VideoJobEndHooks& endHooks) {
    // The result is judged by its size alone; the exit code only travels
    // along with the outcome.
    VideoJobEndHooks hooks = endHooks;
    hooks.finished = [exitCode, finished = endHooks.finished](JobOutcome outcome) {
        outcome.toolExitCode = exitCode;
        if (finished)
            finished(outcome);
    };
    JobState& job = ctx.job;
    if (job.SampleMode) {
        job.SampleMode = false;
        job.AnalyseOnly = false;
        job.pieces.StartTimeArgs.clear();
        job.pieces.StopTimeArgs.clear();
        logFinished(ctx);
        ctx.log.add(RunLog::endSeparator());
        showIdleButtons(ctx);
        ctx.log.writeFile();
        if (ctx.job.inputs.alwaysMakeASample) {
            settleEncoderOutput(ctx, exitCode);
            // The entry wants the full film too: convert it now.
            const bool started = hooks.analyseVideoFile && hooks.analyseVideoFile();
            if (!started && hooks.finished)
                hooks.finished({job.CurrentSource,
                                {},
                                false,
                                QStringLiteral("the full conversion did not start")});
            return;
        }
        if (ctx.desktop)
            ctx.desktop->restoreWindow();
        logFinished(ctx);
        const QString failure = settleEncoderOutput(ctx, exitCode);
        endOfResult(ctx, failure, hooks);
        return;
    }
    if (ctx.desktop)
        ctx.desktop->restoreWindow();
    logFinished(ctx);
    ctx.log.add(RunLog::endSeparator());
    showIdleButtons(ctx);
    const QString failure = settleEncoderOutput(ctx, exitCode);
    endOfResult(ctx, failure, hooks);
}

} // namespace kv
