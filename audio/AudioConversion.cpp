/*
 * Converts one source file to MP3. analyseAudioFile reads MediaInfo facts into ctx.job and decides
 * whether lame reads the source itself or ffmpeg must decode it. buildAndStartAudioEncoder picks
 * the bitrate, buildAudioOutputName a free MP3 path, and startAudioEncoder logs the command,
 * claims the name and starts lame, alone or fed by ffmpeg, writing into a partial file. When lame
 * exits, cpATerminate moves the partial file into place, archives it when asked, resets the window
 * and reports a JobOutcome. These steps share state through ctx.job: CurrentSource,
 * LameDecoderArgs, LameBitrateArgs, pieces.OutputBase and JobFailed.
 */
#include "audio/AudioConversion.h"

#include "analysis/MediaInfoLibrary.h"
#include "analysis/VideoAnalysis.h"
#include "app/AppContext.h"
#include "app/Desktop.h"
#include "app/Language.h"
#include "app/LanguageTextNumbers.h"
#include "app/MessageSink.h"
#include "app/PartialFiles.h"
#include "app/RunLog.h"
#include "audio/AudioDecoder.h"
#include "encoder/OutputName.h"
#include "jobs/VideoJobEnd.h"
#include "jobs/archive/ArchiveSettings.h"
#include "jobs/archive/ArchiveStep.h"
#include "jobs/runner/ToolRunner.h"
#include "state/JobState.h"
#include "state/PanelModel.h"

#include <QFile>
#include <QFileInfo>

namespace kv {

namespace {

// Kept with its dot; mid(1) gives "mp3" where only the extension is wanted.
const QString kMp3 = QStringLiteral(".mp3");

// Used only for the run log's text. The process arguments are passed as a list and are not quoted.
QString quoted(const QString& path) {
    return QLatin1Char('"') + path + QLatin1Char('"');
}

} // namespace

bool analyseAudioFile(AppContext& ctx) {
    // Takes the panel's inputs first, so job.inputs (bitrate item, archive choice) matches the
    // panel for this job.
    takePanelInputs(ctx);
    JobState& job = ctx.job;
    job.facts.SourceVideoBitrate.clear();
    {
        // The block limits the MediaInfo file's lifetime to the reading, which ends before the
        // encoder starts.
        const MediaInfoFile file(ctx.mediaInfo, job.CurrentSource);
        job.facts.SourceExtension =
            file.get(MediaStream::General, 0, QStringLiteral("FileExtension"));
        job.facts.AudioTrackCount =
            file.getInt(MediaStream::General, 0, QStringLiteral("AudioCount"));
        // Read from the first audio stream. Per its header, 0 means unknown.
        const int channels = file.getInt(MediaStream::Audio, 0, QStringLiteral("Channel(s)"));
        // Cleared first so that a previous job's decoder arguments never carry over to this
        // source.
        job.LameDecoderArgs.clear();
        // Example: a 6-channel source is never read directly (more than 2 channels), so ffmpeg
        // decodes it with downmix on. An AAC stereo source gets decoder arguments with downmix
        // off.
        if (!lameReadsDirectly(file.get(MediaStream::General, 0, QStringLiteral("Format")),
                               file.get(MediaStream::Audio, 0, QStringLiteral("Format")), channels))
            job.LameDecoderArgs = decoderArguments(job.CurrentSource, channels > 2);
        if (job.facts.AudioTrackCount != 0 && job.LogDetails) {
            const auto value = [&file](const char* parameter) {
                return file.get(MediaStream::Audio, 0, QLatin1String(parameter));
            };
            // Each line is label + value + "%", e.g. " Audio Codec: %" and "FLAC" give " Audio
            // Codec: %FLAC%". Empty values are skipped unless always is set.
            const auto line = [&ctx](const char* label, const QString& v, bool always = false) {
                if (always || !v.isEmpty())
                    ctx.log.add(QLatin1String(label) + v + QLatin1Char('%'));
            };
            line(" Audio Codec: %", value("Format"));
            line(" File extension: %", job.facts.SourceExtension, true);
            line(" Audio Format: %", value("Format/Info"));
            line(" Audio Format Version: %", value("Format_Version"));
            line(" Audio Duration: %", value("Duration/String"));
            line(" Audio Bitrate Mode: %", value("BitRate_Mode/String"));
            line(" Audio Channels: %", value("Channel(s)/String"));
            line(" Audio Sampling Rate: %", value("SamplingRate/String"));
            line(" Audio BitDepth: %", value("BitDepth/String"));
            line(" Audio StreamSize: %", value("StreamSize/String"));
            line(" Audio EncodedLibrary: %", value("Encoded_Library/String"));
        }
    }
    // Checked only when converting: in AnalyseOnly mode a file without audio is not marked as
    // failed.
    if (job.facts.AudioTrackCount == 0 && !job.AnalyseOnly) {
        // Neither a video nor an audio stream: lame would read any such file
        // as raw samples and write noise as if it had converted something.
        ctx.messages.show(ctx.lang.text(LangSection::SPANEL, spanel_text::kAnalysisFailed),
                          MessageSink::Icon::Error);
        if (job.LogDetails)
            ctx.log.event(
                QStringLiteral("ERROR: the file is corrupt or not supported by MediaInfo."));
        job.JobFailed = true;
    }
    if (job.LogDetails)
        ctx.log.writeFile();
    // True only when the encoder was actually started. Both the analyse-only path and the failed
    // path return false.
    if (!job.AnalyseOnly && !job.JobFailed) {
        const bool started = buildAndStartAudioEncoder(ctx);
        ctx.log.writeFile();
        return started;
    }
    if (job.LogDetails)
        ctx.log.writeFile();
    return false;
}

// The item indexes kRates: item 2 gives "-b 192". An index outside 0..4 leaves LameBitrateArgs as
// it was.
bool buildAndStartAudioEncoder(AppContext& ctx) {
    static const char* const kRates[] = {"128", "160", "192", "256", "320"};
    const int entry = ctx.job.inputs.mp3BitrateItem;
    if (entry >= 0 && entry < 5)
        ctx.job.LameBitrateArgs = QStringLiteral("-b ") + QLatin1String(kRates[entry]);
    buildAudioOutputName(ctx);
    return startAudioEncoder(ctx);
}

void buildAudioOutputName(AppContext& ctx) {
    JobState& job = ctx.job;
    CommandPieces& p = job.pieces;
    p.InputPath = job.CurrentSource;
    const QFileInfo input(p.InputPath);
    job.JobOutputFolder = input.absolutePath() + QLatin1Char('/');
    QString name = input.fileName();
    // Cut at the first dot: "live.set.flac" gives "live". A name without a dot is kept whole.
    name = name.left(name.indexOf(QLatin1Char('.')) < 0 ? name.size()
                                                        : name.indexOf(QLatin1Char('.')));
    // A set audio folder replaces the source's folder as the output folder.
    if (!job.AudioOutputFolder.isEmpty()) {
        job.JobOutputFolder = job.AudioOutputFolder;
        // A folder written in kv.ini without its trailing "/" must not glue
        // the folder's last name to the file name.
        if (!job.JobOutputFolder.endsWith(QLatin1Char('/')))
            job.JobOutputFolder += QLatin1Char('/');
    }
    // uniqueOutputBase gets the bare extension and a six-character random generator. ".mp3" is
    // appended to the base it returns.
    p.OutputBase = uniqueOutputBase(job.JobOutputFolder, name, kMp3.mid(1),
                                    [] { return randomGenerator(6); }) +
                   kMp3;
    if (job.LogDetails)
        ctx.log.add(QStringLiteral(" Saved filename with path: %") + p.OutputBase +
                    QLatin1Char('%'));
    // The archive settings are captured now, together with the name they belong to.
    captureArchiveSettings(ctx);
}

QStringList lameArguments(const QString& bitrateArgs, const QString& input, const QString& output) {
    // Splitting on blanks turns "-b 192" into two arguments. Empty bitrate arguments add none,
    // leaving only input and output.
    QStringList args = bitrateArgs.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    args << input << output;
    return args;
}

QString lameCommandText(const QString& appFolder, const QString& bitrateArgs, const QString& input,
                        const QString& output) {
    return QStringLiteral(" \"") + appFolder + QStringLiteral("lib/lame\" ") + bitrateArgs +
           QLatin1Char(' ') + quoted(input) + QLatin1Char(' ') + quoted(output);
}

bool startAudioEncoder(AppContext& ctx) {
    JobState& job = ctx.job;
    // The control board stays hidden while lame runs. resetWindowAfterJob is reached from
    // cpATerminate.
    ctx.panel.MainControlBoard.setVisible(false);
    ctx.log.add(RunLog::separator());
    ctx.log.event(QStringLiteral("START Audio Converting..."));
    ctx.log.add(RunLog::separator());
    const QString lib = job.AppFolder + QStringLiteral("lib/");
    ctx.log.writeFile();
    // A failed analysis stops here, after the start has been logged: the convert button is
    // re-enabled, and the source and the log are cleared.
    if (job.JobFailed) {
        ctx.panel.ConvertBtn.setEnabled(true);
        job.CurrentSource.clear();
        ctx.log.clear();
        return false;
    }
    const bool decode = !job.LameDecoderArgs.isEmpty();
    if (decode) {
        // lame cannot read this source: ffmpeg decodes it into lame's input.
        ctx.log.add(decodedLameCommandText(job.AppFolder, job.LameDecoderArgs, job.LameBitrateArgs,
                                           job.pieces.OutputBase));
    } else {
        ctx.log.add(lameCommandText(job.AppFolder, job.LameBitrateArgs, job.pieces.InputPath,
                                    job.pieces.OutputBase));
    }
    ctx.log.writeFile();
    ctx.panel.ConvertBtn.setEnabled(false);
    // lame writes a partial file; the MP3 takes its name when lame ended well.
    const QString claimed =
        claimOutputName(job.pieces.OutputBase, false, [] { return randomGenerator(6); });
    if (!claimed.isEmpty())
        job.pieces.OutputBase = claimed;
    const QString lame = lib + QStringLiteral("lame");
    const QString decoder = lib + QStringLiteral("ffmpeg");
    // lame writes into the partial path derived from the claimed name, and cpATerminate places
    // that file later.
    const QString partial = partialPathFor(job.pieces.OutputBase);
    bool started = false;
    if (!claimed.isEmpty() && ctx.audioRunner) {
        started =
            decode
                ? ctx.audioRunner->startFed(
                      decoder, job.LameDecoderArgs, lame,
                      lameArguments(job.LameBitrateArgs, QStringLiteral("-"), partial), lib)
                : ctx.audioRunner->start(
                      lame, lameArguments(job.LameBitrateArgs, job.pieces.InputPath, partial), lib);
    }
    // The failure names lame when lame is not executable or no decoder was used. Otherwise it
    // names ffmpeg, e.g. "the decoder …/lib/ffmpeg could not be started".
    if (!started) {
        dropPartialFile(partialPathFor(job.pieces.OutputBase));
        ctx.messages.show(ctx.lang.text(LangSection::SPANEL, spanel_text::kEncoderNotStarted),
                          MessageSink::Icon::Error);
        ctx.panel.ConvertBtn.setEnabled(true);
        const bool lameMissing = !QFileInfo(lame).isExecutable();
        job.FailureReason = QStringLiteral("the ") +
                            (lameMissing || !decode ? QStringLiteral("MP3 encoder ") + lame
                                                    : QStringLiteral("decoder ") + decoder) +
                            QStringLiteral(" could not be started");
    }
    return started;
}

void cpATerminate(AppContext& ctx, int exitCode,
                  const std::function<void(const JobOutcome&)>& finished) {
    if (ctx.desktop)
        ctx.desktop->restoreWindow();
    ctx.log.event(QStringLiteral("CONVERT FINISHED."));
    ctx.log.add(RunLog::endSeparator());
    ctx.log.add(RunLog::endSeparator());
    // lame wrote into this partial path, not into OutputBase itself.
    const QString written = partialPathFor(ctx.job.pieces.OutputBase);
    // The file is placed only after exit code 0 and a non-empty partial file. The placed name can
    // differ from OutputBase, which then follows it.
    if (exitCode == 0 && plainFileSize(written) > 0) {
        const QString placed = placeFinishedFile(written, ctx.job.pieces.OutputBase,
                                                 [] { return randomGenerator(6); });
        if (!placed.isEmpty())
            ctx.job.pieces.OutputBase = placed;
    }
    // Called whether or not the file was placed, so no partial file is left behind by a failed
    // run.
    dropPartialFile(written);
    const QString mp3 = ctx.job.pieces.OutputBase;
    const QString archivePath = mp3 + QStringLiteral(".zip");

    // A copy of the context: the archive step may call this after we return.
    auto rest = [ctx, mp3, archivePath, finished, exitCode](bool archived) mutable {
        ctx.panel.ConvertBtn.setEnabled(true);
        ctx.panel.AProgressPnl.setVisible(false);
        JobOutcome outcome;
        outcome.source = ctx.job.CurrentSource;
        outcome.toolExitCode = exitCode;
        // The outcome is chosen in this order: an archive error, then an MP3 of non-zero size,
        // then a made archive. Example: the zip was made and no MP3 is left (size 0), so the zip's
        // path is the output.
        const qint64 size = fileSizeOf(mp3);
        if (!ctx.job.ArchiveError.isEmpty()) {
            outcome.reason = QStringLiteral("the archive was not made: ") + ctx.job.ArchiveError;
        } else if (size > 0) {
            outcome.produced = true;
            outcome.output = mp3;
        } else if (archived) {
            outcome.produced = true;
            outcome.output = archivePath;
        } else {
            outcome.reason = QStringLiteral("the MP3 encoder wrote no file");
        }
        resetWindowAfterJob(ctx);
        ctx.log.writeFileDurably();
        if (ctx.desktop)
            ctx.desktop->openFolder(ctx.job.JobOutputFolder);
        if (finished)
            finished(outcome);
    };
    // Cleared before the step, so an earlier job's archive error cannot decide this outcome.
    ctx.job.ArchiveError.clear();
    // Archiving needs both the panel's choice and the compress setting. The archive step then
    // calls rest with whether it archived.
    if (ctx.job.inputs.makeArchive && jobArchiveSettings(ctx.job).compress) {
        runArchiveStep(ctx, mp3, archivePath, rest);
        return;
    }
    rest(false);
}

} // namespace kv
