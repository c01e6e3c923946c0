#include "jobs/archive/VolumeSink.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace kv::zip {

namespace {

constexpr std::size_t kMaxPendingFlushes = 2;

QString systemError() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace

VolumeSink::VolumeSink(QString archivePath, std::uint64_t volumeSize)
    : archivePath_(std::move(archivePath)), volumeSize_(volumeSize) {}

VolumeSink::~VolumeSink() {
    if (fd_ >= 0 || firstFd_ >= 0 || flusher_.joinable())
        discard();
}

QString VolumeSink::volumeName(const QString& archivePath, std::uint32_t disk) {
    QString base = archivePath;
    if (base.endsWith(QStringLiteral(".zip"), Qt::CaseInsensitive))
        base.chop(4);
    return base + QStringLiteral(".z") +
           QString::number(disk + 1).rightJustified(2, QLatin1Char('0'));
}

QStringList VolumeSink::files() const {
    return written_;
}

bool VolumeSink::fail(const QString& what) {
    if (error_.isEmpty())
        error_ = what;
    return false;
}

bool VolumeSink::open() {
    disk_ = 0;
    // A set replaces an older archive of the same name at once, so that a
    // failed run never leaves the old one looking like its result.
    if (volumeSize_)
        QFile::remove(archivePath_);
    return openVolume();
}

bool VolumeSink::openVolume() {
    const QString path = volumeSize_ ? volumeName(archivePath_, disk_) : archivePath_;
    const QByteArray native = QFile::encodeName(path);
    fd_ = ::open(native.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd_ < 0)
        return fail(path + QStringLiteral(": ") + systemError());
    written_.append(path);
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
        if (!flushError_.isEmpty())
            return fail(flushError_);
    }
    flushLater(fd_, written_.last(), fd_ == firstFd_);
    fd_ = -1;
    return true;
}

void VolumeSink::flushLater(int fd, const QString& path, bool keepOpen) {
    {
        std::unique_lock lock(flushMutex_);
        flushTaken_.wait(lock, [&] { return flushQueue_.size() < kMaxPendingFlushes; });
        flushQueue_.push_back({fd, path, keepOpen});
    }
    if (!flusher_.joinable())
        flusher_ = std::thread([this] { flushLoop(); });
    flushReady_.notify_one();
}

void VolumeSink::flushLoop() {
    std::unique_lock lock(flushMutex_);
    for (;;) {
        flushReady_.wait(lock, [&] { return flushStop_ || !flushQueue_.empty(); });
        if (flushQueue_.empty())
            return;
        const Pending p = flushQueue_.front();
        flushQueue_.pop_front();
        flushTaken_.notify_one();
        lock.unlock();
        QString error;
        if (::fdatasync(p.fd) != 0)
            error = p.path + QStringLiteral(": ") + systemError();
        if (!p.keepOpen && ::close(p.fd) != 0 && error.isEmpty())
            error = p.path + QStringLiteral(": ") + systemError();
        lock.lock();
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
        flushStop_ = false;
    }
    return flushError_.isEmpty() || fail(flushError_);
}

bool VolumeSink::writeAll(const char* data, std::size_t length) {
    while (length > 0) {
        const ssize_t n = ::write(fd_, data, length);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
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
    if (volumeSize_ && offset_ + length > volumeSize_) {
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
            if (offset_ >= volumeSize_) {
                if (!closeVolume())
                    return false;
                ++disk_;
                if (!openVolume())
                    return false;
            }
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
    if (firstFd_ < 0)
        return fail(QStringLiteral("first volume closed"));
    while (length > 0) {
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
    ok = waitForFlushes() && ok;
    if (firstFd_ >= 0) {
        if (ok && ::fdatasync(firstFd_) != 0)
            ok = fail(written_.first() + QStringLiteral(": ") + systemError());
        if (::close(firstFd_) != 0)
            ok = fail(written_.first() + QStringLiteral(": ") + systemError());
        firstFd_ = -1;
    }
    if (ok && volumeSize_) {
        const QByteArray from = QFile::encodeName(written_.last());
        const QByteArray to = QFile::encodeName(archivePath_);
        if (::rename(from.constData(), to.constData()) != 0)
            ok = fail(archivePath_ + QStringLiteral(": ") + systemError());
        else
            written_.last() = archivePath_;
    }
    if (!ok)
        discard();
    return ok;
}

void VolumeSink::discard() {
    waitForFlushes();
    if (fd_ >= 0 && fd_ != firstFd_)
        ::close(fd_);
    if (firstFd_ >= 0)
        ::close(firstFd_);
    fd_ = firstFd_ = -1;
    for (const QString& path : std::as_const(written_))
        QFile::remove(path);
    written_.clear();
}

} // namespace kv::zip
