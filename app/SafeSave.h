#pragma once

#include <QByteArray>
#include <QString>

namespace kv {

// Writes `bytes` as the file `path` through a new file in the same folder
// that takes the name in one step, so an earlier file stays whole until the
// new one is complete. Only a regular file is replaced: a link (also one that
// leads nowhere), a device, a pipe or a folder at `path` is refused and left
// as it is. False, with `error` saying why, when nothing was saved.
bool saveFileSafely(const QString& path, const QByteArray& bytes, QString* error = nullptr);

} // namespace kv
