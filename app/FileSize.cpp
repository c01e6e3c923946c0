/*
 * Gives a regular file's byte size, and -1 for folders or missing paths.
 */
#include "app/FileSize.h"

#include <QFileInfo>

namespace kv {

qint64 fileSizeOf(const QString& path) {
    const QFileInfo info(path);
    return info.exists() && info.isFile() ? info.size() : -1;
}

} // namespace kv
