/*
 * Writes a ZIP archive to one file or to a chain of split volumes, all created under partial names
 * and renamed into place only after their bytes are flushed. open starts volume 0. writeRecord and
 * writeData append bytes and switch volumes at the size limit. patchFirstVolume rewrites bytes of
 * volume 0, whose descriptor stays open until finish. Each finished volume is handed to a
 * background thread that syncs it and, except for volume 0, closes it. finish then syncs volume 0
 * and calls placeSet, and any failure ends in discard; the first error message is the one kept.
 */
#include "jobs/archive/VolumeSink.h"

#include "app/PartialFiles.h"
#include "app/SystemError.h"
#include "encoder/OutputName.h"
#include "jobs/archive/ArchiveSetNames.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace kv::zip {

namespace {

// Two finished volumes may wait for their flush; a further volume switch blocks in flushLater
// until the thread takes one.
constexpr std::size_t kMaxPendingFlushes = 2;

} // namespace

VolumeSink::VolumeSink(QString archivePath, std::uint64_t volumeSize)
    : archivePath_(std::move(archivePath)), stagingPath_(partialPathFor(archivePath_)),
      volumeSize_(volumeSize) {}

VolumeSink::~VolumeSink() {
    // An open descriptor or a joinable thread means finish did not succeed or never ran, so the
    // partial files are removed.
    if (fd_ >= 0 || firstFd_ >= 0 || flusher_.joinable())
        discard();
}

QString VolumeSink::volumeName(const QString& archivePath, std::uint32_t disk) {
    QString base = archivePath;
    // The suffix match ignores case. Example: volumeName("a.zip", 0) gives "a.z01" and disk 11
    // gives "a.z12"; past 99 volumes the number simply grows beyond two digits.
    if (base.endsWith(QStringLiteral(".zip"), Qt::CaseInsensitive))
        base.chop(4);
    return base + QStringLiteral(".z") +
           QString::number(disk + 1).rightJustified(2, QLatin1Char('0'));
}

QStringList VolumeSink::files() const {
    return written_;
}

bool VolumeSink::fail(const QString& what) {
    // Only the first failure is kept, so errors raised later during cleanup do not hide the cause.
    if (error_.isEmpty())
        error_ = what;
    return false;
}

bool VolumeSink::checkTarget(const QString& path) {
    // A missing entry passes; only an existing entry that is not a plain file fails.
    if (entryExists(path) && !isPlainFile(path))
        return fail(path + QStringLiteral(" is a link or not a plain file; it was left untouched"));
    return true;
}

bool VolumeSink::open() {
    disk_ = 0;
    // The set is written under partial names; an older set of the final
    // names stays as it is until the new one is complete (finish).
    if (!checkTarget(archivePath_))
        return false;
    return openVolume();
}

bool VolumeSink::openVolume() {
    // With a volume size, every volume, the first included, gets a .zNN name under the staging
    // path; placeSet later gives the last one the .zip name.
    const QString path = volumeSize_ ? volumeName(stagingPath_, disk_) : stagingPath_;
    const QByteArray native = QFile::encodeName(path);
    // A partial name someone else holds is not ours to overwrite.
    fd_ = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd_ < 0)
        return fail(path + QStringLiteral(": ") + systemError());
    partial_files::add(path);
    written_.append(path);
    // Volume 0's descriptor is also kept in firstFd_, so patchFirstVolume can still reach it after
    // later volumes are opened.
    if (disk_ == 0)
        firstFd_ = fd_;
    offset_ = 0;
    return true;
}

bool VolumeSink::closeVolume() {
    if (fd_ < 0)
        return true;
    {
        std::lock_guard lock(flushMutex_);
        // A flush error from an earlier volume surfaces here, before another volume is queued.
        if (!flushError_.isEmpty())
            return fail(flushError_);
    }
    // Volume 0 is queued with keepOpen, so the thread syncs it but leaves it open for patching;
    // finish closes it.
    flushLater(fd_, written_.last(), fd_ == firstFd_);
    fd_ = -1;
    return true;
}

void VolumeSink::flushLater(int fd, const QString& path, bool keepOpen) {
    {
        std::unique_lock lock(flushMutex_);
        // The call blocks while two volumes are queued; flushLoop signals flushTaken_ each time it
        // pops one.
        flushTaken_.wait(lock, [&] { return flushQueue_.size() < kMaxPendingFlushes; });
        flushQueue_.push_back({fd, path, keepOpen});
    }
    // The thread starts with the first queued volume and runs until waitForFlushes stops it.
    if (!flusher_.joinable())
        flusher_ = std::thread([this] { flushLoop(); });
    flushReady_.notify_one();
}

void VolumeSink::flushLoop() {
    std::unique_lock lock(flushMutex_);
    for (;;) {
        flushReady_.wait(lock, [&] { return flushStop_ || !flushQueue_.empty(); });
        // This is reached only when stopped with nothing queued, so every queued volume is drained
        // before the thread ends.
        if (flushQueue_.empty())
            return;
        const Pending p = flushQueue_.front();
        flushQueue_.pop_front();
        flushTaken_.notify_one();
        // The lock is released around the sync and close, so the writer can queue the next volume
        // in the meantime.
        lock.unlock();
        QString error;
        if (::fdatasync(p.fd) != 0)
            error = p.path + QStringLiteral(": ") + systemError();
        if (!p.keepOpen && ::close(p.fd) != 0 && error.isEmpty())
            error = p.path + QStringLiteral(": ") + systemError();
        lock.lock();
        // Only the first error is kept; it is read at the next closeVolume or in waitForFlushes.
        if (!error.isEmpty() && flushError_.isEmpty())
            flushError_ = error;
    }
}

bool VolumeSink::waitForFlushes() {
    if (flusher_.joinable()) {
        {
            std::lock_guard lock(flushMutex_);
            flushStop_ = true;
        }
        flushReady_.notify_one();
        flusher_.join();
        // The flag is reset so a later closeVolume can start a new thread.
        flushStop_ = false;
    }
    // Here the thread is either joined or was never started, so flushError_ is no longer written
    // concurrently.
    return flushError_.isEmpty() || fail(flushError_);
}

bool VolumeSink::writeAll(const char* data, std::size_t length) {
    while (length > 0) {
        const ssize_t n = ::write(fd_, data, length);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A write that returns zero bytes is reported as a full disk.
            if (n == 0)
                errno = ENOSPC;
            return fail(written_.last() + QStringLiteral(": ") + systemError());
        }
        data += n;
        length -= std::size_t(n);
        offset_ += std::uint64_t(n);
    }
    return true;
}

bool VolumeSink::writeRecord(const char* data, std::size_t length) {
    // Example: with a volume size of 1000, offset 990 and a 30-byte record, the whole record goes
    // to the start of the next volume and 10 bytes stay unused.
    if (volumeSize_ && offset_ + length > volumeSize_) {
        // A record larger than a whole volume could never fit in any volume.
        if (length > volumeSize_)
            return fail(QStringLiteral("volume size too small"));
        if (!closeVolume())
            return false;
        ++disk_;
        if (!openVolume())
            return false;
    }
    return writeAll(data, length);
}

bool VolumeSink::writeData(const char* data, std::size_t length) {
    while (length > 0) {
        std::size_t part = length;
        if (volumeSize_) {
            // The switch happens only when the volume is exactly full, so file data fills each
            // volume to volumeSize_.
            if (offset_ >= volumeSize_) {
                if (!closeVolume())
                    return false;
                ++disk_;
                if (!openVolume())
                    return false;
            }
            // Example: with 1000-byte volumes, offset 990 and 30 bytes, 10 bytes go here, the loop
            // switches, and the other 20 start the next volume.
            const std::uint64_t room = volumeSize_ - offset_;
            if (part > room)
                part = std::size_t(room);
        }
        if (!writeAll(data, part))
            return false;
        // Starts the disk on these bytes now, so the volume's closing flush
        // has little left to wait for; only a hint, the flush still decides.
        (void)::sync_file_range(fd_, off64_t(offset_ - part), off64_t(part), SYNC_FILE_RANGE_WRITE);
        data += part;
        length -= part;
    }
    return true;
}

bool VolumeSink::patchFirstVolume(std::uint64_t offset, const char* data, std::size_t length) {
    // Fails once finish or discard has closed volume 0.
    if (firstFd_ < 0)
        return fail(QStringLiteral("first volume closed"));
    while (length > 0) {
        // pwrite does not move the file position, which matters while volume 0 is still the one
        // being appended to.
        const ssize_t n = ::pwrite(firstFd_, data, length, off_t(offset));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return fail(written_.first() + QStringLiteral(": ") + systemError());
        data += n;
        length -= std::size_t(n);
        offset += std::uint64_t(n);
    }
    return true;
}

bool VolumeSink::finish() {
    bool ok = closeVolume();
    // This runs even when closing failed, so the thread is joined before discard.
    ok = waitForFlushes() && ok;
    if (firstFd_ >= 0) {
        // Patches made after the thread synced volume 0 are synced here.
        if (ok && ::fdatasync(firstFd_) != 0)
            ok = fail(written_.first() + QStringLiteral(": ") + systemError());
        if (::close(firstFd_) != 0)
            ok = fail(written_.first() + QStringLiteral(": ") + systemError());
        firstFd_ = -1;
    }
    if (ok)
        ok = placeSet();
    if (!ok)
        discard();
    return ok;
}

// The complete set takes the final names: name.z01 ... and name.zip last,
// replacing an older set's files of those names (plain files only, never
// what a link points to), then the older set's further volumes go.
bool VolumeSink::placeSet() {
    const qsizetype count = written_.size();
    // An older set is replaced only when this program made it; beside one
    // the user made, the new set takes a free name.
    const bool replacing = !archiveSetNamesFree(archivePath_, int(count));
    if (replacing && !archiveSetReplaceable(archivePath_, int(count))) {
        const QString free =
            freeArchivePath(archivePath_, int(count), [] { return randomGenerator(6); });
        if (free.isEmpty())
            return fail(archivePath_ + QStringLiteral(": no free name for the archive"));
        archivePath_ = free;
        // Tries again under the free name, which is checked the same way.
        return placeSet();
    }
    QStringList finals;
    for (qsizetype i = 0; i + 1 < count; ++i)
        finals.append(volumeName(archivePath_, std::uint32_t(i)));
    finals.append(archivePath_);
    for (const QString& target : std::as_const(finals))
        if (!checkTarget(target))
            return false;
    QStringList older;
    // Starts at the disk number the new .zip takes and collects the further volumes of an older,
    // longer set for removal. Example: a new set of 3 files is name.z01, name.z02 and name.zip, so
    // an older name.z03 and name.z04 are collected.
    for (std::uint32_t disk = std::uint32_t(count - 1); replacing; ++disk) {
        const QString volume = volumeName(archivePath_, disk);
        if (!isPlainFile(volume))
            break;
        older.append(volume);
    }
    for (qsizetype i = 0; i < count; ++i) {
        const QByteArray from = QFile::encodeName(written_[i]);
        const QByteArray to = QFile::encodeName(finals[i]);
        QString error;
        // When replacing an older set, rename overwrites it; otherwise renameNoReplace is used so
        // that no existing file is replaced.
        if (replacing ? ::rename(from.constData(), to.constData()) != 0
                      : !renameNoReplace(written_[i], finals[i], &error))
            return fail(error.isEmpty() ? finals[i] + QStringLiteral(": ") + systemError() : error);
        partial_files::forget(written_[i]);
        // The file is now recorded under its final name, so a later discard, which removes only
        // partial names, leaves it in place.
        written_[i] = finals[i];
    }
    for (const QString& volume : std::as_const(older))
        QFile::remove(volume);
    return true;
}

void VolumeSink::discard() {
    waitForFlushes();
    // Only a current volume other than volume 0 is still held here, because volumes handed to the
    // thread are closed by it.
    if (fd_ >= 0 && fd_ != firstFd_)
        ::close(fd_);
    if (firstFd_ >= 0)
        ::close(firstFd_);
    fd_ = firstFd_ = -1;
    // Only the partial files go: a set already placed is complete.
    for (const QString& path : std::as_const(written_)) {
        if (path.contains(QLatin1String(kPartialMark))) {
            QFile::remove(path);
            partial_files::forget(path);
        }
    }
    written_.clear();
}

} // namespace kv::zip
