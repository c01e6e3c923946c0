/*
 * Analyses the current source for conversion. readSource copies every needed MediaInfo field into
 * a Reading and ends the file reading. analyseVideoSource then stores the facts in job state, logs
 * detail lines and derives the cut times, bitrate and frame-rate pieces. It also chooses subtitles
 * and rebuilds the size list, or marks the job failed when no video width is found.
 * analyseVideoFile follows with output naming and, unless the job is analyse-only or failed,
 * starts the encoder.
 */
#include "analysis/VideoAnalysis.h"

#include "analysis/EncoderStart.h"
#include "analysis/JobBuild.h"
#include "analysis/MediaInfoLibrary.h"
#include "analysis/SourceTexts.h"
#include "app/AppContext.h"
#include "app/Language.h"
#include "app/LanguageTextNumbers.h"
#include "app/MessageSink.h"
#include "app/RunLog.h"
#include "encoder/EncoderSteps.h"
#include "state/JobInputsFromPanel.h"
#include "state/JobState.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace kv {
namespace {

// Fixed slot counts: streams past them are neither read nor stored, and the job's per-stream
// arrays are indexed up to these counts.
constexpr int kVideoIdStreams = 5;
constexpr int kAudioStreams = 10;
constexpr int kTextStreams = 20;
// The profile number under which the derived frame-rate option is kept.
constexpr int kCustomProfile = 10;

QString percent(const QString& value) {
    // Logged values are wrapped so that an empty one shows as "%%".
    return QLatin1Char('%') + value + QLatin1Char('%');
}

// Everything read from the file, so that the handle is closed before any
// step that may take long (naming, starting the encoder) runs.
struct Reading {
    QString extension;
    int videoCount = 0;
    int audioCount = 0;
    int textCount = 0;
    std::array<QString, kVideoIdStreams> videoId;
    std::array<QString, kVideoIdStreams> videoMenuId;
    std::array<QString, kAudioStreams> audioId;
    // Holds only the parenthesized part, unlike videoMenuId, which is reduced when logged.
    std::array<QString, kAudioStreams> audioMenuId; // already reduced
    std::array<QString, kAudioStreams> audioCodec;
    std::array<QString, kAudioStreams> audioLang;
    std::array<QString, kTextStreams> textLang;
    std::array<QString, kTextStreams> textFormat;
    QString duration;
    QString bitrate;
    // True when the video stream gave no bit rate and the file's overall rate was taken instead.
    bool bitrateIsOverall = false;
    QString frameRate;
    QString standard;
    QString width;
    QString height;
};

bool turnedByAQuarter(const QString& rotation) {
    bool ok = false;
    const double degrees = rotation.toDouble(&ok);
    if (!ok)
        return false;
    // The angle is rounded to the nearest quarter and must lie within 1° of an odd one: "90",
    // "270", "-90" and "89.5" count; "180" and "45" do not; a non-number counts as not turned.
    const long quarter = std::lround(degrees / 90.0);
    return std::abs(degrees - 90.0 * double(quarter)) < 1.0 && quarter % 2 != 0;
}

Reading readSource(const MediaInfoLibrary* library, const QString& source) {
    // The reading ends when this function returns, leaving its handle kept for the next reading of
    // the same file.
    const MediaInfoFile file(library, source);
    auto general = [&](const char* parameter) {
        return file.get(MediaStream::General, 0, QLatin1String(parameter));
    };
    auto video = [&](int stream, const char* parameter) {
        return file.get(MediaStream::Video, stream, QLatin1String(parameter));
    };

    Reading r;
    r.extension = general("FileExtension");
    r.videoCount = mediaInfoInteger(general("VideoCount"));
    r.audioCount = mediaInfoInteger(general("AudioCount"));
    r.textCount = mediaInfoInteger(general("TextCount"));
    // Absent streams answer empty texts, so slots past the stream count stay empty.
    for (int k = 0; k < kVideoIdStreams; ++k)
        r.videoId[k] = video(k, "ID");
    for (int j = 0; j < kAudioStreams; ++j) {
        auto audio = [&](const char* parameter) {
            return file.get(MediaStream::Audio, j, QLatin1String(parameter));
        };
        r.audioId[j] = audio("ID");
        r.audioCodec[j] = audio("Format");
        r.audioMenuId[j] = extractParenthesized(audio("MenuID/String"));
        r.audioLang[j] = audio("Language/String");
    }
    for (int k = 0; k < kVideoIdStreams; ++k)
        r.videoMenuId[k] = video(k, "MenuID/String");
    for (int t = 0; t < kTextStreams; ++t) {
        r.textLang[t] = file.get(MediaStream::Text, t, QStringLiteral("Language/String"));
        r.textFormat[t] = file.get(MediaStream::Text, t, QStringLiteral("Format"));
    }
    // Without a video stream none of the picture fields are read, and they stay empty.
    if (r.videoCount != 0) {
        r.duration = video(0, "Duration/String1");
        if (r.duration.isEmpty())
            r.duration = general("Duration/String");
        r.bitrate = video(0, "BitRate/String");
        if (r.bitrate.isEmpty()) {
            r.bitrateIsOverall = true;
            r.bitrate = general("OverallBitRate/String");
        }
        r.frameRate = video(0, "FrameRate");
        r.standard = video(0, "Standard");
        r.width = video(0, "Width");
        r.height = video(0, "Height");
        // A phone video stored on its side is shown turned by a quarter;
        // the encoder turns it upright first, so every width the program
        // derives ("Original", the size list) counts across the picture as
        // shown.
        if (turnedByAQuarter(video(0, "Rotation")))
            std::swap(r.width, r.height);
    }
    return r;
}

} // namespace

// Setting JobFailed keeps analyseVideoFile from starting the encoder; the detail line is logged
// only when details are on.
void reportUnreadableSource(AppContext& ctx) {
    ctx.messages.show(ctx.lang.text(LangSection::SPANEL, spanel_text::kAnalysisFailed),
                      MessageSink::Icon::Error);
    if (ctx.job.LogDetails) {
        ctx.log.event(QStringLiteral("ERROR: the file is corrupt or not supported by MediaInfo."));
        ctx.log.writeFile();
    }
    if (ctx.job.display.sizeListDisabled)
        ctx.job.display.sizeListDisabled();
    ctx.job.JobFailed = true;
}

void takePanelInputs(AppContext& ctx) {
    // Frozen inputs are left as they are and not re-read from the panel.
    if (!ctx.job.InputsFrozen)
        ctx.job.inputs = jobInputsFromPanel(ctx.panel, ctx.session);
}

void analyseVideoSource(AppContext& ctx) {
    takePanelInputs(ctx);
    JobState& job = ctx.job;
    SourceFacts& facts = job.facts;
    CommandPieces& pieces = job.pieces;
    auto detail = [&](const QString& line) {
        if (job.LogDetails)
            ctx.log.add(line);
    };

    // Cleared so that nothing from a previous source carries over; SourceVideoBitrate is set again
    // only when the stream reports its own rate.
    facts.SourceVideoBitrate.clear();
    pieces.SubtitleTracks.clear();
    pieces.SubtitleBurnArgs.clear();
    pieces.ExternalSubArgs.clear();
    pieces.ExternalSubPath.clear();

    const Reading r = readSource(ctx.mediaInfo, job.CurrentSource);

    facts.SourceExtension = r.extension;
    facts.VideoTrackCount = r.videoCount;
    facts.AudioTrackCount = r.audioCount;
    facts.TextTrackCount = r.textCount;
    // Every slot is copied, empty ones too, so values left by a previous source are overwritten.
    for (int j = 0; j < kAudioStreams; ++j) {
        facts.ACodec[j] = r.audioCodec[j];
        facts.ALang[j] = r.audioLang[j];
    }
    for (int t = 0; t < kTextStreams; ++t) {
        facts.TextLang[t] = r.textLang[t];
        facts.TextFormat[t] = r.textFormat[t];
    }

    detail(QStringLiteral(" File extension: ") + percent(r.extension));
    detail(QStringLiteral(" Video Stream Number: ") + QString::number(r.videoCount));
    detail(QStringLiteral(" Audio Stream Number: ") + QString::number(r.audioCount));
    detail(QStringLiteral(" Text Stream Number: ") + QString::number(r.textCount));

    if (r.audioCount != 0) {
        for (int j = 0; j < kAudioStreams; ++j) {
            const QString n = QString::number(j + 1);
            if (!r.audioId[j].isEmpty())
                detail(QStringLiteral(" Audio ID") + n + QStringLiteral(": ") +
                       percent(r.audioId[j]));
            if (!r.audioMenuId[j].isEmpty())
                detail(QStringLiteral(" Audio Menu ID") + n + QStringLiteral(": ") +
                       percent(r.audioMenuId[j]));
            if (!r.audioCodec[j].isEmpty())
                detail(QStringLiteral(" Audio Codec") + n + QStringLiteral(": ") +
                       percent(r.audioCodec[j]));
            if (!r.audioLang[j].isEmpty())
                detail(QStringLiteral(" Audio Language ") + n + QStringLiteral(": ") +
                       percent(r.audioLang[j]));
        }
        detail(QStringLiteral(" Selected audio language: ") + percent(job.inputs.audioLang));
    }

    if (r.videoCount != 0) {
        for (int k = 0; k < kVideoIdStreams; ++k) {
            const QString n = QString::number(k + 1);
            if (!r.videoId[k].isEmpty())
                detail(QStringLiteral(" Video ID") + n + QStringLiteral(": ") +
                       percent(r.videoId[k]));
            if (!r.videoMenuId[k].isEmpty())
                detail(QStringLiteral(" Video Menu ID") + n + QStringLiteral(": ") +
                       percent(extractParenthesized(r.videoMenuId[k])));
        }

        const DurationParts time = parseDuration(r.duration);
        detail(QStringLiteral(" Video duration: ") + percent(r.duration));
        detail(QStringLiteral(" Video hours: ") + percent(time.hours));
        detail(QStringLiteral(" Video minutes: ") + percent(time.minutes));
        detail(QStringLiteral(" Video seconds: ") + percent(time.seconds));
        // The cut range runs from the start to the source's duration, e.g. "1h 23mn 45s" gives
        // "1:23:45", without padding.
        facts.CutStartText = QStringLiteral("00:00:00");
        facts.CutStopText = time.joined();
        if (job.display.cutTimes)
            job.display.cutTimes(facts.CutStartText, facts.CutStopText);

        facts.BitrateIsOverall = r.bitrateIsOverall;
        // Holds the rate in kbit/s as text, e.g. "1500".
        pieces.VideoBitrateArgs = parseBitrate(r.bitrate);
        if (!facts.BitrateIsOverall) {
            detail(QStringLiteral(" Video bitrate (original): ") +
                   percent(pieces.VideoBitrateArgs));
            facts.SourceVideoBitrate = pieces.VideoBitrateArgs;
        } else {
            detail(QStringLiteral(" Video bitrate (overall): ") + percent(pieces.VideoBitrateArgs));
        }

        facts.SourceFrameRate = r.frameRate;
        // The option is derived from the frame rate, then cleared below unless the profile is the
        // custom one; SourceFrameRate always keeps the source's rate.
        pieces.FrameRateArgs = frameRateOption(r.frameRate);
        facts.SourceStandard = r.standard;
        facts.SourceWidth = r.width;
        facts.SourceHeight = r.height;
        detail(QStringLiteral(" Video frame rate ") + percent(facts.SourceFrameRate));
        detail(QStringLiteral(" Video standard ") + percent(facts.SourceStandard));
        detail(QStringLiteral(" Video width: ") + percent(facts.SourceWidth));
        detail(QStringLiteral(" Video height: ") + percent(facts.SourceHeight));
        if (job.inputs.profile != kCustomProfile)
            pieces.FrameRateArgs.clear();
    }

    if (r.textCount != 0)
        chooseSubtitles(jobBuild(ctx));

    // A source without a video stream is judged by its own width, not by the
    // width an earlier analysis left behind: it cannot be converted as video.
    const int width = r.videoCount != 0 ? mediaInfoInteger(facts.SourceWidth) : 0;
    if (width != 0) {
        // The size list is rebuilt only while no size has been chosen.
        if (!job.inputs.sizeChosen)
            rebuildResizeList(jobBuild(ctx));
    } else {
        reportUnreadableSource(ctx);
    }

    if (job.LogDetails)
        ctx.log.writeFile();
}

bool analyseVideoFile(AppContext& ctx) {
    JobState& job = ctx.job;
    analyseVideoSource(ctx);

    // The output name is built even when the analysis failed or the job only analyses.
    buildOutputName(jobBuild(ctx));

    // The encoder starts only for a job that is neither analyse-only nor failed; every other path
    // returns false.
    if (!job.AnalyseOnly && !job.JobFailed)
        return buildAndStartEncoder(ctx);
    if (job.LogDetails)
        ctx.log.writeFile();
    return false;
}

} // namespace kv
