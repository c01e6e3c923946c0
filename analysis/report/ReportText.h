#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace kv {

// The saved and sent form of a report: the memo's text without its tab
// characters, each field line's first ":" moved to column 30 with blanks
// (a label of 29 characters or more stays as it is); header and empty lines
// unchanged.
QStringList alignedReportLines(const QString& memoText);

// The bytes of a report file: each line ended by CR LF, no byte-order mark.
// Windows-1252 when every character has a place in it; otherwise (a file
// name in another script, say) the whole text as UTF-8, since a lossy
// code page would turn those characters into "?".
QByteArray reportFileBytes(const QStringList& lines);

// Writes reportFileBytes(lines) to `path` (see saveFileSafely: only a
// regular file is replaced, and only once the new one is whole). False, with
// *error telling why, when the file could not be written.
bool writeReportFile(const QString& path, const QStringList& lines, QString* error = nullptr);

// Windows-1252 bytes of `text`; false when a character has no place in it.
bool encodeWindows1252(const QString& text, QByteArray& bytes);

} // namespace kv
