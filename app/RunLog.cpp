/*
 * Keeps the run log's lines in memory and copies them whole to the log file when asked. add and
 * event append lines, and event puts a time stamp in front. fileBytes turns the lines into UTF-8
 * behind a byte-order mark, with CR LF line ends. writeFile replaces the file through a temporary
 * file and a rename without syncing, writeFileDurably goes through replaceFileAtomically, and
 * syncFile flushes whatever was last written. Both writers pass their result through reported, so
 * the failure handler hears of every failed write. With an empty file path, none of the three
 * touches the disk.
 */
#include "app/RunLog.h"

#include "app/SettingsFile.h"

#include <QFile>
#include <QTime>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kv {

RunLog::RunLog(QString filePath) : filePath_(std::move(filePath)) {}

void RunLog::add(const QString& line) {
    lines_.append(line);
}

void RunLog::event(const QString& text) {
    // A clock set through setClock replaces the local time, so tests get fixed stamps such as
    // "12:00:00: started".
    const QString time =
        clock_ ? clock_() : QTime::currentTime().toString(QStringLiteral("hh:mm:ss"));
    lines_.append(time + QStringLiteral(": ") + text);
}

void RunLog::clear() {
    lines_.clear();
}

namespace {

// Replaces `path` by way of a temporary file and a rename, so the file is
// always whole, without waiting for the disk: the log is rewritten at every
// capture, and a sync each time made adding many files twice as slow.
bool replaceFileWithoutSync(const QString& path, const QByteArray& bytes) {
    // mkstemp fills in the six X's in place, so the temporary file sits in the log's own folder
    // and the rename stays on one file system.
    QByteArray temporary = QFile::encodeName(path) + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        return false;
    ::fchmod(fd, 0644);
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, std::size_t(bytes.size() - done));
        // An interrupted write is retried; a zero or failed write ends the loop with done short,
        // which makes the rename be skipped below.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += n;
    }
    // The descriptor is closed even after a short write, and a failed close also counts as a
    // failed write.
    const bool written = ::close(fd) == 0 && done == bytes.size();
    // On any failure the temporary file is removed and the previous log stays as it was.
    if (!written || ::rename(temporary.constData(), QFile::encodeName(path).constData()) != 0) {
        ::unlink(temporary.constData());
        return false;
    }
    return true;
}

} // namespace

QByteArray RunLog::fileBytes() const {
    QByteArray bytes("\xEF\xBB\xBF");
    for (const QString& line : lines_) {
        bytes += line.toUtf8();
        bytes += "\r\n";
    }
    return bytes;
}

bool RunLog::reported(bool ok) const {
    // Only failures reach the handler; the result passes through unchanged.
    if (!ok && onWriteFailure_)
        onWriteFailure_(filePath_);
    return ok;
}

bool RunLog::writeFile() const {
    if (filePath_.isEmpty())
        return false;
    return reported(replaceFileWithoutSync(filePath_, fileBytes()));
}

void RunLog::syncFile() const {
    if (filePath_.isEmpty())
        return;
    // fdatasync needs an open descriptor, and read-only access is enough; a missing file leaves
    // nothing to sync.
    const int fd = ::open(QFile::encodeName(filePath_).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fdatasync(fd);
    ::close(fd);
}

bool RunLog::writeFileDurably() const {
    if (filePath_.isEmpty())
        return false;
    return reported(replaceFileAtomically(filePath_, fileBytes()));
}

const QString& RunLog::separator() {
    // Built once, on the first call, and shared by every later call.
    static const QString s = QLatin1Char(' ') + QString(43, QLatin1Char('-'));
    return s;
}

const QString& RunLog::endSeparator() {
    static const QString s = QLatin1Char(' ') + QString(30, QLatin1Char('-'));
    return s;
}

} // namespace kv
