#pragma once

#include <QString>
#include <QStringList>

namespace kv {

struct BuildContext;
struct CommandPieces;

// The encoder's command: what the runner gets, and the text the run log
// shows for it. Both come from the same joined parts: every path (input,
// output, external subtitle) is one argument, unaltered; the option pieces
// are split at blanks, a double-quoted stretch staying one argument without
// its quotes (--preset="iPhone & iPod Touch" gives --preset=iPhone & iPod
// Touch).
struct EncoderCommand {
    QString program;       // AppFolder + "lib/HandBrakeCLI"
    QString workingFolder; // AppFolder + "lib/"
    QStringList arguments;
    QString encoderArgs; // the joined parts after the blank reduction
    QString logLine;     // "\"" + AppFolder + "lib/HandBrakeCLI\"" + encoderArgs
};

// The joined parts of the pieces in their fixed order.
EncoderCommand assembleEncoderCommand(const QString& appFolder, const CommandPieces& pieces);

// Splits an argument text as the encoder's command line is read: blanks
// separate arguments, double quotes group and are dropped. (Paths inside are
// not protected: only for texts whose paths hold no blanks or quotes.)
QStringList splitArgumentText(const QString& text);

// The blank reduction of the argument text: five times the first run of three
// blanks loses two, then five times the first run of two loses one. Blanks of
// the characters marked in `isPath` (the same length as `text`) are never
// counted or removed.
QString reduceBlanks(const QString& text, const QList<bool>& isPath);

// Claims the partial file the encoder writes (OutputBase + ".kvpart." +
// ContainerExt), moving OutputBase to a new "_" + six characters name while
// the film's name or its partial name is taken (another job, or another
// instance, got there first). False when the folder takes no file.
bool claimEncoderOutput(const BuildContext& ctx);

} // namespace kv
