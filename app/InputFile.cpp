/*
 * Checks with stat(), which follows links, that a path is a regular file or a block device before
 * it is opened, and gives the reason otherwise.
 */
#include "app/InputFile.h"

#include "app/SystemError.h"

#include <QFile>

#include <sys/stat.h>

namespace kv {

bool isReadableInputKind(const QString& path, QString* why) {
    struct stat st {};
    const QByteArray native = QFile::encodeName(path);
    // An empty encoded name is treated as a failed stat.
    if (native.isEmpty() || ::stat(native.constData(), &st) != 0) {
        if (why)
            *why = systemError();
        return false;
    }
    if (S_ISREG(st.st_mode) || S_ISBLK(st.st_mode))
        return true;
    if (why)
        *why = S_ISDIR(st.st_mode) ? QStringLiteral("a folder")
                                   : QStringLiteral("not a regular file or a block device");
    return false;
}

} // namespace kv
