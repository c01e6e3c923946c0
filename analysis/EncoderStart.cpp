/*
 * Starts the video encoder for a job whose pieces are already built. It switches the window to its
 * converting state, logs the start and fixes the input path for disc jobs. It refuses a sample
 * whose start is under 30 seconds, reserves the partial output file, assembles the command and
 * hands it to ctx.videoRunner. buildAndStartEncoder first fills the preset, bitrate and audio
 * pieces that the command is assembled from, so it must run those builders before
 * startVideoEncoder.
 */
#include "analysis/EncoderStart.h"

#include "analysis/JobBuild.h"
#include "app/AppContext.h"
#include "app/Language.h"
#include "app/LanguageTextNumbers.h"
#include "app/MessageSink.h"
#include "app/PartialFiles.h"
#include "app/RunLog.h"
#include "encoder/CommandLine.h"
#include "encoder/EncoderOutput.h"
#include "encoder/Presets.h"
#include "encoder/VideoBitrate.h"
#include "jobs/runner/ToolRunner.h"
#include "state/JobState.h"
#include "state/PanelModel.h"

namespace kv {

bool startVideoEncoder(AppContext& ctx) {
    PanelModel& panel = ctx.panel;
    JobState& job = ctx.job;
    CommandPieces& p = job.pieces;

    panel.MainControlBoard.setVisible(false);
    panel.ConvertBtn.setVisible(false);
    panel.ConvertStopBtn.setVisible(true);
    panel.CPanel.setVisible(true);

    ctx.log.add(RunLog::separator());
    ctx.log.event(QStringLiteral("START Converting..."));
    ctx.log.add(RunLog::separator());

    if (job.DiscJob) {
        if (job.DvdDisc || job.inputs.convertAllVideoFiles) {
            // DVD and convert-all jobs pass the folder rather than the file:
            // "/media/dvd/VIDEO_TS/VTS_01_1.VOB" becomes "/media/dvd/VIDEO_TS", and a path without
            // a slash becomes empty.
            const qsizetype slash = p.InputPath.lastIndexOf(QLatin1Char('/'));
            p.InputPath = slash >= 0 ? p.InputPath.left(slash) : QString();
        }
        // The assignments that follow override the folder cut: a Blu-ray input replaces it, and a
        // disc image replaces both.
        if (job.BluRayDisc)
            p.InputPath = job.BluRayInput;
        // HandBrakeCLI reads a DVD image as it is.
        if (!job.DiscImage.isEmpty())
            p.InputPath = job.DiscImage;
    } else if (job.SampleMode) {
        ctx.log.event(QStringLiteral("Make a Sample Process"));
        // This branch only marks the job failed; the shared failure branch below restores the
        // window.
        if (job.SampleStartSeconds < 30) {
            ctx.messages.show(ctx.lang.text(LangSection::SPANEL, spanel_text::kSampleTooShort),
                              MessageSink::Icon::Error);
            ctx.log.add(QStringLiteral(" ERROR: the source is too short to make a sample."));
            job.JobFailed = true;
            job.FailureReason = QStringLiteral("shorter than 2 minutes: no sample");
        }
    }

    // Written before either outcome, so the start lines and any refusal are on disk.
    ctx.log.writeFile();

    // This covers JobFailed whether it was set just above or was already set on entry.
    if (job.JobFailed) {
        // No encoder runs, so no end event will bring the window back: it
        // returns to its idle state here.
        panel.ConvertBtn.setEnabled(true);
        panel.ConvertBtn.setVisible(true);
        panel.ConvertStopBtn.setVisible(false);
        panel.CPanel.setVisible(false);
        job.CurrentSource.clear();
        ctx.log.clear();
        return false;
    }

    // The encoder writes exactly the partial file reserved for it, or it does
    // not start.
    const QString reserveError = reserveEncoderOutput(jobBuild(ctx));
    if (!reserveError.isEmpty()) {
        panel.ConvertBtn.setEnabled(true);
        job.FailureReason = reserveError;
        ctx.log.add(QStringLiteral(" ERROR: ") + reserveError);
        ctx.log.writeFile();
        return false;
    }
    // The command is assembled twice: this pass from the real pieces gives the log line, program
    // and working folder, and only its arguments are replaced by those built with the partial-file
    // base.
    EncoderCommand command = assembleEncoderCommand(job.AppFolder, p);
    // The log shows the film's name; the encoder writes the partial file.
    CommandPieces written = p;
    written.OutputBase = encoderWrittenBase(p);
    command.arguments = assembleEncoderCommand(job.AppFolder, written).arguments;
    ctx.log.add(command.logLine);
    ctx.log.writeFile();
    // The convert button stays disabled while the encoder runs; each failure path below enables it
    // again.
    panel.ConvertBtn.setEnabled(false);
    // A missing runner counts as a failed start.
    const bool started =
        ctx.videoRunner &&
        ctx.videoRunner->start(command.program, command.arguments, command.workingFolder);
    if (!started) {
        // The reserved partial file is released; its name comes from the film's base and
        // container, e.g. "Film" and "mkv" give partialPathFor("Film.mkv").
        dropPartialFile(partialPathFor(p.OutputBase + QLatin1Char('.') + p.ContainerExt));
        ctx.messages.show(ctx.lang.text(LangSection::SPANEL, spanel_text::kEncoderNotStarted),
                          MessageSink::Icon::Error);
        panel.ConvertBtn.setEnabled(true);
        job.FailureReason = QStringLiteral("the encoder ") + command.program +
                            QStringLiteral(" could not be started");
    }
    return started;
}

bool buildAndStartEncoder(AppContext& ctx) {
    // The builders write into job.pieces, which startVideoEncoder then assembles into the command,
    // so this order is needed.
    const BuildContext build = jobBuild(ctx);
    buildPresetArgs(build);
    buildBitrateAndAudioArgs(build);
    return startVideoEncoder(ctx);
}

} // namespace kv
