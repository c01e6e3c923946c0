#pragma once

#include <QString>
#include <QStringList>

namespace kv {

struct CommandPieces;
struct SourceFacts;

// The subtitle step itself is chooseSubtitles (encoder/EncoderSteps.h).

// The first text stream (1-based, as text) in `language` that is not
// Teletext; empty when there is none.
QString ownLanguageSubtitle(const SourceFacts& facts, const QString& language);

// The encoder arguments of the external subtitle: "--srt-file", the path as
// one unaltered argument, then the fixed options. Empty without one.
QStringList externalSubArguments(const CommandPieces& pieces);
// The same as the run log shows it: --srt-file "path" --srt-codeset UTF-8 ...
QString externalSubLogText(const CommandPieces& pieces);

} // namespace kv
