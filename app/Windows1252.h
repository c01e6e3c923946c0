#pragma once

#include <QByteArray>
#include <QString>

namespace kv {

// Windows-1252 differs from Latin-1 only in 0x80..0x9F. Read, the five
// bytes the code page leaves undefined give the C1 controls, as Windows
// does; written, no character has those bytes, so stored files keep the
// bytes they always had.

QString fromWindows1252(const QByteArray& bytes);
// The byte of `c`; false when the code page has none.
bool windows1252Byte(char16_t c, char& byte);
// Text to bytes; characters the code page lacks become "?".
QByteArray toWindows1252(const QString& text);

} // namespace kv
