#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace kv {

// Lines as the 8-bit text readers of the old platform split them: CR LF, LF
// or a lone CR ends a line; a final line break adds no empty line. The
// lines are otherwise unchanged (no trimming, empty lines kept).
QStringList splitTextLines(const QString& text);

// The text after a UTF-8 or UTF-16 (LE/BE) byte-order mark; none without one.
std::optional<QString> decodeByByteOrderMark(const QByteArray& bytes);

// The lines of a text file of the 8-bit code page (Windows-1252), unless a
// UTF-8 or UTF-16 byte-order mark starts it.
QStringList codePageTextLines(const QByteArray& bytes);

} // namespace kv
