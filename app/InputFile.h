#pragma once

#include <QString>

namespace kv {

// Whether `path` (a link is followed) can be opened for reading without
// waiting on someone else: a regular file or a block device. A FIFO, a
// socket or a character device would block the open or never end; `why`
// says what it is instead.
bool isReadableInputKind(const QString& path, QString* why = nullptr);

} // namespace kv
