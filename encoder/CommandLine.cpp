/*
 * Builds the encoder's argument list and its log text from the job's command pieces, and claims
 * the output file name. joinedParts lays the pieces out in a fixed order between literal quote and
 * blank parts. splitArguments turns those parts into arguments, and reduceBlanks, with a
 * per-character path mask, turns them into the logged text. Path parts are flagged so that their
 * blanks and quotes pass through both unchanged.
 */
#include "encoder/CommandLine.h"

#include "app/PartialFiles.h"
#include "app/RunLog.h"
#include "encoder/OutputName.h"
#include "state/JobState.h"

#include <vector>

namespace kv {

namespace {

const QString kSrtOpening = QStringLiteral("--srt-file \"");
const QString kSrtClosing = QStringLiteral("\" --srt-codeset UTF-8 --srt-offset 0 --srt-default=1");

// One part of the joined argument text. A path part is taken literally: its
// blanks and double quotes neither split nor quote anything.
struct Part {
    QString text;
    bool path = false;
};

std::vector<Part> joinedParts(const CommandPieces& p) {
    const QString blank = QStringLiteral(" ");
    // The output path is made of three path parts (OutputBase, "." and ContainerExt) between quote
    // parts. ContainerExt appears again, as a plain part, after -f.
    std::vector<Part> parts{
        {QStringLiteral(" -i \"")},
        {p.InputPath, true},
        {QStringLiteral("\" ")},
        {p.PresetArgs},
        {blank},
        {p.TitleArgs},
        {blank},
        {p.StartTimeArgs},
        {blank},
        {p.StopTimeArgs},
        {QStringLiteral(" -o \"")},
        {p.OutputBase, true},
        {QStringLiteral("."), true},
        {p.ContainerExt, true},
        {QStringLiteral("\" -f ")},
        {p.ContainerExt},
        {blank},
        {p.TuneArgs},
        {blank},
        {p.DetelecineArgs},
        {blank},
        {p.DecombArgs},
        {blank},
        {p.WidthArgs},
        {blank},
        {p.HeightArgs},
        {blank},
        {p.AnamorphicArgs},
        {blank},
        {p.CropArgs},
        {blank},
        {p.VideoEncoderArgs},
        {blank},
        {p.VideoBitrateArgs},
        {blank},
        {p.FrameRateArgs},
        {blank},
    };
    // The external subtitle: its path is one part of its own.
    if (!p.ExternalSubArgs.isEmpty()) {
        parts.push_back({kSrtOpening});
        parts.push_back({p.ExternalSubPath, true});
        parts.push_back({kSrtClosing});
    }
    // The audio pieces carry their own leading blanks, so no blank parts separate them.
    const std::vector<Part> tail{
        {blank},
        {p.SubtitleBurnArgs},
        {blank},
        {p.VfrArgs},
        {p.AudioTrackArgs},
        {p.AudioEncoderArgs},
        {p.AudioBitrateArgs},
        {p.MixdownArgs},
        {p.SampleRateArgs},
        {p.DrcArgs},
        {p.GainArgs},
        {blank},
        {p.VerboseArgs},
    };
    parts.insert(parts.end(), tail.begin(), tail.end());
    return parts;
}

// Splits the joined parts as the encoder's command line was read: blanks
// separate arguments, double quotes group and are dropped; path parts are
// copied literally into the current argument.
QStringList splitArguments(const std::vector<Part>& parts) {
    QStringList arguments;
    QString current;
    bool inArgument = false;
    bool quoted = false;
    for (const Part& part : parts) {
        // A path part neither toggles the quote state nor ends the argument, and the quote state
        // carries across parts. In " -i \"" + path + "\" ", the quotes open and close around the
        // path, giving one argument.
        if (part.path) {
            current += part.text;
            inArgument = true;
            continue;
        }
        for (const QChar c : part.text) {
            if (c == QLatin1Char('"')) {
                quoted = !quoted;
                // A quote starts an argument even with nothing inside, so "" yields an empty
                // argument, while a run of blanks yields none.
                inArgument = true;
            } else if (c == QLatin1Char(' ') && !quoted) {
                if (inArgument)
                    arguments.append(current);
                current.clear();
                inArgument = false;
            } else {
                current += c;
                inArgument = true;
            }
        }
    }
    if (inArgument)
        arguments.append(current);
    return arguments;
}

// Returns the start of the first stretch of `length` consecutive unmasked blanks, or -1 when there
// is none. For four blanks at indexes 1 to 4 and length 3, the count reaches 3 at index 3 and 1 is
// returned. `isPath` must be at least as long as `text`.
qsizetype findBlankRun(const QString& text, const QList<bool>& isPath, qsizetype length) {
    qsizetype run = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        run = (text[i] == QLatin1Char(' ') && !isPath[i]) ? run + 1 : 0;
        if (run == length)
            return i - length + 1;
    }
    return -1;
}

} // namespace

QStringList splitArgumentText(const QString& text) {
    return splitArguments({Part{text}});
}

QString reduceBlanks(const QString& text, const QList<bool>& isPath) {
    QString reduced = text;
    QList<bool> mask = isPath;
    // Text and mask lose the same characters, so the mask stays aligned for the next search. Five
    // blanks become three, then one, within the first pass.
    auto pass = [&](qsizetype run, qsizetype remove) {
        for (int i = 0; i < 5; ++i) {
            const qsizetype at = findBlankRun(reduced, mask, run);
            if (at < 0)
                return;
            reduced.remove(at, remove);
            mask.remove(at, remove);
        }
    };
    pass(3, 2);
    pass(2, 1);
    return reduced;
}

EncoderCommand assembleEncoderCommand(const QString& appFolder, const CommandPieces& pieces) {
    const std::vector<Part> parts = joinedParts(pieces);
    QString joined;
    QList<bool> isPath;
    for (const Part& part : parts) {
        joined += part.text;
        // One mask flag is added per character of each part, so isPath matches joined in length,
        // as reduceBlanks needs.
        isPath.append(QList<bool>(part.text.size(), part.path));
    }

    EncoderCommand command;
    command.program = appFolder + QStringLiteral("lib/HandBrakeCLI");
    command.workingFolder = appFolder + QStringLiteral("lib/");
    // The arguments come from the parts and not from the reduced text, so the blank reduction
    // changes only encoderArgs and the log line.
    command.arguments = splitArguments(parts);
    command.encoderArgs = reduceBlanks(joined, isPath);
    command.logLine = QLatin1Char('"') + command.program + QLatin1Char('"') + command.encoderArgs;
    return command;
}

bool claimEncoderOutput(const BuildContext& ctx) {
    CommandPieces& p = ctx.job.pieces;
    const QString ext = QLatin1Char('.') + p.ContainerExt;
    // A sample may take the name of an earlier sample: its end never
    // replaces that file, it then picks a free name.
    const QString claimed =
        claimOutputName(p.OutputBase + ext, ctx.job.SampleMode, [] { return randomGenerator(6); });
    if (claimed.isEmpty())
        return false;
    // Only a changed name moves OutputBase: the claimed path less the extension's length, dot
    // included.
    if (claimed != p.OutputBase + ext) {
        p.OutputBase = claimed.chopped(ext.size());
        if (ctx.job.LogDetails)
            ctx.log.add(QStringLiteral(" Saved filename with path: %") + claimed +
                        QLatin1Char('%'));
    }
    return true;
}

} // namespace kv
