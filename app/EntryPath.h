#pragma once

#include <QByteArray>
#include <QString>

namespace kv {

// Every path that enters the program (command-line files, drops, dialogs,
// folders from kv.ini) is made absolute once, where it enters: the tools run
// in lib/, so a relative path would name another file there, and the same
// file given once relative and once absolute must be one entry.

// `path` made absolute against the current folder, "." and ".." removed.
// Empty stays empty.
QString absoluteEntryPath(const QString& path);

// `path` made absolute against `base` (a folder); a trailing "/" is kept.
// Empty stays empty.
QString absolutePathIn(const QString& base, const QString& path);

// A folder as the program joins names to it: with a trailing "/". Empty
// stays empty (no folder chosen).
QString folderWithSlash(QString folder);

// Whether a file name given as bytes (a command-line argument) is valid
// UTF-8: only such a name can name the file once it is text.
bool isUtf8Name(const QByteArray& name);
// The name for a message: valid UTF-8 as it is, every other byte (and
// control characters) as \xNN.
QString escapedName(const QByteArray& name);

} // namespace kv
