/*
 * Turns the job's audio choices and the source's audio streams into the seven audio option pieces
 * of the encoder's command line, and logs each of them. Table lookups map list items to encoder
 * names, source formats, bitrates and mixdown options. buildAudioArgs sets the fixed pieces first.
 * It then picks the track directly for a single stream, or through chooseAmongTracks for several.
 * It clears every piece when no track results, and only after that adds the option prefixes.
 */
#include "encoder/AudioArgs.h"

#include "app/RunLog.h"
#include "state/JobState.h"

#include <QtMath>

#include <algorithm>

namespace kv {

namespace {

// One row per codec list item: the encoder name passed after -E, and the format a stream must
// report to keep its own codec when one track is chosen.
struct CodecRow {
    const char* encoder;
    const char* sourceFormat;
};
constexpr CodecRow kCodecs[] = {{"faac", "AAC"}, {"ffac3", "AC-3"}, {"lame", "MPEG Audio"}};

// Bare bitrate values by list item; the -B prefix is added only in buildAudioArgs, once a track is
// known.
constexpr const char* kBitrates[] = {"128", "160", "192", "256", "320", "384", "448", "640"};

// Mixdown options by list item, each with its own leading blank; items 0 and 1 both give auto.
constexpr const char* kMixdowns[] = {" -6 auto",    " -6 auto",    " -6 mono",
                                     " -6 stereo",  " -6 dpl1",    " -6 dpl2",
                                     " -6 5point1", " -6 6point1", " -6 7point1"};

template <typename T, std::size_t N> bool inRange(const T (&)[N], int index) {
    return index >= 0 && index < int(N);
}

// Only streams the source really has can be marked: a slot past the stream
// count has an empty language, which an empty language choice would match.
int markableSlots(const SourceFacts& facts) {
    return std::clamp(facts.AudioTrackCount, 0, int(facts.ALang.size()));
}

// Marks slot i when stream i's language equals the choice; slots from markableSlots on stay false,
// as the array is value-initialised.
AudioMarks markByLanguage(const SourceFacts& facts, const QString& language) {
    AudioMarks marks{};
    for (int slot = 0; slot < markableSlots(facts); ++slot)
        marks[slot] = facts.ALang[slot] == language;
    return marks;
}

// Marks every stream that has any language at all; this is the marking used while keep-all is
// ticked.
AudioMarks markTagged(const SourceFacts& facts) {
    AudioMarks marks{};
    for (int slot = 0; slot < markableSlots(facts); ++slot)
        marks[slot] = !facts.ALang[slot].isEmpty();
    return marks;
}

bool noneMarked(const AudioMarks& marks) {
    return std::none_of(marks.begin(), marks.end(), [](bool m) { return m; });
}

// Writes nothing once the add button was used; otherwise it logs the marks as ten digits between
// percent signs.
void logMarks(const BuildContext& ctx, const AudioMarks& marks, bool keepAll) {
    if (ctx.job.AddButtonUsed)
        return;
    const QString label =
        keepAll ? QStringLiteral(" AL array (keep all): %") : QStringLiteral(" AL array: %");
    ctx.log.add(label + marksText(marks) + QLatin1Char('%'));
}

// The job keeps every audio track from now on, and shows it.
void tickKeepAllAudio(const BuildContext& ctx) {
    ctx.job.inputs.keepAllAudio = true;
    if (ctx.job.display.keepAllAudioTicked)
        ctx.job.display.keepAllAudioTicked();
}

// Chooses the tracks of a source with several audio streams.
void chooseAmongTracks(const BuildContext& ctx, int codecItem) {
    const SourceFacts& facts = ctx.job.facts;
    const QString language = ctx.job.inputs.audioLang;
    CommandPieces& p = ctx.job.pieces;

    const bool keepAllMarking = ctx.job.inputs.keepAllAudio;
    // The first marking follows keep-all as it stands on entry; keep-all is read again below
    // because the fallback may tick it.
    AudioMarks marks = keepAllMarking ? markTagged(facts) : markByLanguage(facts, language);
    logMarks(ctx, marks, keepAllMarking);

    // With nothing marked, the job is switched to keep-all and marked by language again. This
    // second marking is logged without the keep-all label.
    if (noneMarked(marks)) {
        tickKeepAllAudio(ctx);
        marks = markByLanguage(facts, language);
        logMarks(ctx, marks, false);
    }

    const QString encoder = audioEncoderName(codecItem);
    if (ctx.job.inputs.keepAllAudio) {
        QStringList slots, encoders;
        // Every marked slot, numbered from 1, goes into a comma list, with the encoder name once
        // per slot. Marks on slots 0 and 2 with codec item 0 give "1,3" and "faac,faac". An empty
        // encoder name leaves the encoder list empty.
        for (int slot = 0; slot < int(marks.size()); ++slot) {
            if (!marks[slot])
                continue;
            slots.append(QString::number(slot + 1));
            if (!encoder.isEmpty())
                encoders.append(encoder);
        }
        p.AudioTrackArgs = slots.join(QLatin1Char(','));
        p.AudioEncoderArgs = encoders.join(QLatin1Char(','));
        return;
    }

    // One track: the last marked stream already in the chosen codec's format,
    // else the last marked stream, re-encoded to AAC.
    const QString wanted = audioSourceFormat(codecItem);
    bool matched = false;
    // There is no break, so a later matching slot overwrites an earlier one. Because marks[slot]
    // is tested first, ACodec is read only at marked slots.
    for (int slot = 0; slot < int(marks.size()); ++slot) {
        if (marks[slot] && !wanted.isEmpty() && facts.ACodec[slot] == wanted) {
            p.AudioTrackArgs = QString::number(slot + 1);
            p.AudioEncoderArgs = encoder;
            matched = true;
        }
    }
    if (matched)
        return;
    // Reached only without a format match. With no marked slot at all, both pieces stay empty and
    // buildAudioArgs drops every audio piece.
    for (int slot = 0; slot < int(marks.size()); ++slot) {
        if (marks[slot]) {
            p.AudioTrackArgs = QString::number(slot + 1);
            p.AudioEncoderArgs = QStringLiteral("faac");
        }
    }
}

} // namespace

QString audioEncoderName(int codecItem) {
    return inRange(kCodecs, codecItem) ? QString::fromLatin1(kCodecs[codecItem].encoder)
                                       : QString();
}

QString audioSourceFormat(int codecItem) {
    return inRange(kCodecs, codecItem) ? QString::fromLatin1(kCodecs[codecItem].sourceFormat)
                                       : QString();
}

QString audioBitrateValue(int bitrateItem) {
    return inRange(kBitrates, bitrateItem) ? QString::fromLatin1(kBitrates[bitrateItem])
                                           : QString();
}

QString mixdownOption(int mixdownItem) {
    return inRange(kMixdowns, mixdownItem) ? QString::fromLatin1(kMixdowns[mixdownItem])
                                           : QString();
}

QString marksText(const AudioMarks& marks) {
    QString text;
    for (bool marked : marks)
        text.append(marked ? QLatin1Char('1') : QLatin1Char('0'));
    return text;
}

void buildAudioArgs(const BuildContext& ctx) {
    const JobInputs& in = ctx.job.inputs;
    CommandPieces& p = ctx.job.pieces;

    p.AudioBitrateArgs = audioBitrateValue(in.audioBitrateItem);
    p.SampleRateArgs = QStringLiteral(" -R 48");
    p.DrcArgs = QStringLiteral(" -D 0");
    // The gain is rounded to a whole number: 1.6 gives " --gain 2".
    p.GainArgs = QStringLiteral(" --gain ") + QString::number(qRound(in.gain));
    // A negative mixdown item leaves MixdownArgs as an earlier build set it.
    if (in.mixdownItem >= 0)
        p.MixdownArgs = mixdownOption(in.mixdownItem);

    // Track and encoder start empty, so a track count of zero or less, or a choice that marks
    // nothing, leads to the clearing branch below.
    p.AudioTrackArgs.clear();
    p.AudioEncoderArgs.clear();
    const int codecItem = in.audioCodecItem;
    const int trackCount = ctx.job.facts.AudioTrackCount;
    if (trackCount == 1) {
        p.AudioTrackArgs = QStringLiteral("1");
        p.AudioEncoderArgs = audioEncoderName(codecItem);
    } else if (trackCount > 1) {
        chooseAmongTracks(ctx, codecItem);
    }

    // Without a track, all seven pieces are emptied and no audio log line is written, so the
    // command carries no audio options.
    if (p.AudioTrackArgs.isEmpty()) {
        p.AudioEncoderArgs.clear();
        p.AudioBitrateArgs.clear();
        p.MixdownArgs.clear();
        p.SampleRateArgs.clear();
        p.DrcArgs.clear();
        p.GainArgs.clear();
        return;
    }

    p.AudioTrackArgs = QStringLiteral(" -a ") + p.AudioTrackArgs;
    // Without a codec or bitrate choice the option would swallow the next one.
    p.AudioEncoderArgs =
        p.AudioEncoderArgs.isEmpty() ? QString() : QStringLiteral(" -E ") + p.AudioEncoderArgs;
    p.AudioBitrateArgs =
        p.AudioBitrateArgs.isEmpty() ? QString() : QStringLiteral(" -B ") + p.AudioBitrateArgs;

    // Each label ends in '%' and the closing '%' is added here, so every piece, leading blank
    // included, is logged between percent signs.
    const auto line = [&](const char* label, const QString& piece) {
        ctx.log.add(QString::fromLatin1(label) + piece + QLatin1Char('%'));
    };
    line(" Audio Stream: %", p.AudioTrackArgs);
    line(" Audio Codec: %", p.AudioEncoderArgs);
    line(" Audio Bitrate: %", p.AudioBitrateArgs);
    line(" Audio Mixdown: %", p.MixdownArgs);
    line(" Audio SampleRate: %", p.SampleRateArgs);
    line(" Audio Extra dynamic range: %", p.DrcArgs);
    line(" Audio Gain: %", p.GainArgs);
}

} // namespace kv
