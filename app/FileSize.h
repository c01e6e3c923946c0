#pragma once

#include <QString>

namespace kv {

// FileSizeOf: the size of a file in bytes, -1 when it cannot be read or is
// not a file (a folder has no size a job could judge).
qint64 fileSizeOf(const QString& path);

} // namespace kv
