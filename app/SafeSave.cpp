/*
 * Saves a file by writing a hidden temporary file beside it, syncing that file to disk and
 * renaming it over the target, so the old file stays whole until the new one is complete.
 * saveFileSafely first checks the target with lstat and keeps its permission bits. writeAll loops
 * over partial writes. fail stores the reason and returns false, so each refusal takes one line.
 */
#include "app/SafeSave.h"

#include "app/PartialFiles.h"
#include "app/SystemError.h"

#include <QFile>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kv {

namespace {

bool writeAll(int fd, const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, std::size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A write that returns zero sets no errno, so ENOSPC is set to name a full disk.
            if (n == 0)
                errno = ENOSPC;
            return false;
        }
        done += n;
    }
    return true;
}

bool fail(QString* error, const QString& why) {
    if (error)
        *error = why;
    return false;
}

} // namespace

bool saveFileSafely(const QString& path, const QByteArray& bytes, QString* error) {
    const QByteArray native = QFile::encodeName(path);
    if (native.isEmpty())
        return fail(error, QStringLiteral("no file name"));
    mode_t mode = 0644;
    struct stat st {};
    if (::lstat(native.constData(), &st) == 0) {
        if (S_ISLNK(st.st_mode))
            return fail(error, QStringLiteral("it is a link; it is not written through"));
        if (!S_ISREG(st.st_mode))
            return fail(error, QStringLiteral("it is not a regular file"));
        // The new file takes the old file's permission bits; a new name gets 0644.
        mode = st.st_mode & 07777;
    } else if (errno != ENOENT) {
        return fail(error, systemError());
    }
    // With no slash, slash is -1 and the temporary goes in the current folder: "a.txt" gives
    // ".a.txt", the partial mark and "-XXXXXX".
    const qsizetype slash = native.lastIndexOf('/');
    QByteArray temporary =
        native.left(slash + 1) + '.' + native.mid(slash + 1) + QByteArray(kPartialMark) + "-XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return fail(error, systemError());
    bool written = writeAll(fd, bytes) && ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
    // Saved before close, which may change errno.
    const int writeError = errno;
    written = (::close(fd) == 0) && written;
    if (!written || ::rename(temporary.constData(), native.constData()) != 0) {
        // A failed write reports its own error; when only the rename failed, the rename's errno is
        // reported.
        const int e = written ? errno : writeError;
        ::unlink(temporary.constData());
        return fail(error, systemError(e));
    }
    return true;
}

} // namespace kv
