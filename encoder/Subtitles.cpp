/*
 * Picks which of the source's text streams the encoder keeps or burns in, and whether an external
 * subtitle file is passed, writing the result into the job's CommandPieces. chooseSubtitles clears
 * and fills those pieces from the panel's choice and language. externalSubArguments and
 * externalSubLogText read them back, using a non-empty ExternalSubArgs as the sign that an
 * external file is set.
 */
#include "encoder/Subtitles.h"

#include "app/RunLog.h"
#include "encoder/EncoderSteps.h"
#include "state/JobState.h"

namespace kv {

namespace {

// The values of the panel's subtitle choice; Disable and UseExternal keep no source stream.
enum SubtitleChoice { KeepOwn = 0, KeepEvery = 1, Disable = 2, UseExternal = 3 };

// The options of the external subtitle around its path. The path itself
// travels in CommandPieces::ExternalSubPath.
const QString kSrtFile = QStringLiteral("--srt-file");
const QStringList kSrtOptions = {QStringLiteral("--srt-codeset"), QStringLiteral("UTF-8"),
                                 QStringLiteral("--srt-offset"), QStringLiteral("0"),
                                 QStringLiteral("--srt-default=1")};

// Both spellings are skipped when a stream is picked by language.
bool isTeletext(const QString& format) {
    return format == QLatin1String("Teletext") || format == QLatin1String("Teletext Subtitle");
}

// The encoder's dialect names the source stream after the option; the
// encoder adapter in lib/ turns it into today's stream list and burn flag.
QString burnOption(const QString& tracks) {
    return QStringLiteral("--subtitle-burn ") + tracks;
}

// Numbers slots 1-based like the stream list given to the encoder and skips empty entries;
// TextFormat is indexed over TextLang's length, so it needs at least as many slots.
void logTextStreams(const BuildContext& ctx) {
    const SourceFacts& facts = ctx.job.facts;
    for (int slot = 0; slot < int(facts.TextLang.size()); ++slot) {
        const QString number = QString::number(slot + 1);
        if (!facts.TextLang[slot].isEmpty())
            ctx.log.add(QStringLiteral(" Text Lang ") + number + QStringLiteral(": %") +
                        facts.TextLang[slot] + QLatin1Char('%'));
        if (!facts.TextFormat[slot].isEmpty())
            ctx.log.add(QStringLiteral(" Text Format ") + number + QStringLiteral(": %") +
                        facts.TextFormat[slot] + QLatin1Char('%'));
    }
}

} // namespace

// Example: languages {English, German} with formats {Teletext, UTF-8} give empty for English and
// "2" for German.
QString ownLanguageSubtitle(const SourceFacts& facts, const QString& language) {
    for (int slot = 0; slot < int(facts.TextLang.size()); ++slot) {
        if (facts.TextLang[slot] == language && !isTeletext(facts.TextFormat[slot]))
            return QString::number(slot + 1);
    }
    return {};
}

QStringList externalSubArguments(const CommandPieces& pieces) {
    if (pieces.ExternalSubArgs.isEmpty())
        return {};
    // The path is one list entry, so spaces in it need no quoting: --srt-file, path,
    // --srt-codeset, UTF-8, --srt-offset, 0, --srt-default=1.
    return QStringList{kSrtFile, pieces.ExternalSubPath} + kSrtOptions;
}

QString externalSubLogText(const CommandPieces& pieces) {
    if (pieces.ExternalSubArgs.isEmpty())
        return {};
    return kSrtFile + QStringLiteral(" \"") + pieces.ExternalSubPath + QStringLiteral("\" ") +
           kSrtOptions.join(QLatin1Char(' '));
}

void chooseSubtitles(const BuildContext& ctx) {
    CommandPieces& p = ctx.job.pieces;
    const SourceFacts& facts = ctx.job.facts;
    // Emptied first so an earlier job's subtitle choice does not carry over, also when this source
    // has no text streams.
    p.SubtitleTracks.clear();
    p.SubtitleBurnArgs.clear();
    p.ExternalSubArgs.clear();
    p.ExternalSubPath.clear();

    // No text streams means no subtitle at all, not even an external file.
    if (facts.TextTrackCount <= 0)
        return;
    const bool details = ctx.job.LogDetails;
    if (details)
        logTextStreams(ctx);

    const int choice = ctx.job.inputs.subtitleChoice;
    const QString language = ctx.job.inputs.subtitleLang;
    if (choice == KeepOwn) {
        p.SubtitleTracks = ownLanguageSubtitle(facts, language);
        // Only with more than one text stream is the chosen track also named for burning, e.g.
        // "--subtitle-burn 2".
        if (facts.TextTrackCount > 1)
            p.SubtitleBurnArgs = burnOption(p.SubtitleTracks);
    } else if (choice == KeepEvery) {
        QStringList numbers;
        // Three text streams give "1,2,3".
        for (int n = 1; n <= facts.TextTrackCount; ++n)
            numbers.append(QString::number(n));
        p.SubtitleTracks = numbers.join(QLatin1Char(','));
    }

    if (details) {
        ctx.log.add(QStringLiteral(" -------------- Text Section --------------"));
        ctx.log.add(QStringLiteral(" Text Stream: %") +
                    (p.SubtitleTracks.isEmpty() ? QStringLiteral("NONE") : p.SubtitleTracks) +
                    QLatin1Char('%'));
    }

    const QString path = ctx.job.inputs.externalSub;
    if (choice == UseExternal && !path.isEmpty()) {
        p.ExternalSubPath = path;
        // Only the options go here; the path stays in ExternalSubPath, and the readers test
        // ExternalSubArgs to know an external subtitle is set.
        p.ExternalSubArgs = kSrtFile + QLatin1Char(' ') + kSrtOptions.join(QLatin1Char(' '));
        if (details)
            ctx.log.add(QStringLiteral(" External Text: %") + path + QLatin1Char('%'));
    }

    if (details)
        ctx.log.add(QStringLiteral(" ------------------------------------------"));
}

} // namespace kv
