/*
 * Writes one source file, stored without compression, as a ZIP archive that may be AES-encrypted
 * and may be split into volumes. Writer::run keeps a fixed order: prepare sizes everything and
 * picks ZIP64 and the volume size, the headers follow, stream copies the data, the CRC is patched
 * into the local header of a plain entry, and writeTail adds the code, central directory and end
 * records. During stream the calling thread reads, enciphers and writes each chunk while checkLoop
 * on a second thread hashes the same chunk, the two trading a fixed pool of buffers through the
 * free_ and full_ queues. The first error message is kept, and on failure the sink discards its
 * files.
 */
#include "jobs/archive/ZipWriter.h"

#include "app/SystemError.h"
#include "jobs/archive/VolumeSink.h"
#include "jobs/archive/ZipRecords.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <zlib.h>

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace kv::zip {

namespace {

constexpr std::size_t kChunk = 1 << 20; // a multiple of the AES block
// Bounds how far reading runs ahead of hashing: at most four chunks, 4 MiB, are in flight.
constexpr int kBuffers = 4;

struct Chunk {
    std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(kChunk);
    std::size_t length = 0;
};

// A small hand-over queue between the reading and the writing thread.
class ChunkQueue {
public:
    // Notifies after the lock is released so the woken thread does not block on the mutex at once.
    void push(Chunk* chunk) {
        {
            std::lock_guard lock(mutex_);
            items_.push_back(chunk);
        }
        ready_.notify_one();
    }
    // Blocks until an item arrives; a pushed nullptr counts as an item and serves as the end
    // marker for checkLoop.
    Chunk* pop() {
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [&] { return !items_.empty(); });
        Chunk* chunk = items_.front();
        items_.pop_front();
        return chunk;
    }

private:
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<Chunk*> items_;
};

// Times before 1980, or invalid ones, become 1980-01-01 00:00, the earliest DOS value. Seconds are
// halved and round down: 13:45:31 gives (13<<11)|(45<<5)|15 = 28079.
void dosDateTime(const QDateTime& when, std::uint16_t& time, std::uint16_t& date) {
    QDateTime t = when.toLocalTime();
    if (!t.isValid() || t.date().year() < 1980)
        t = QDateTime(QDate(1980, 1, 1), QTime(0, 0));
    const QDate d = t.date();
    const QTime c = t.time();
    time = std::uint16_t((c.hour() << 11) | (c.minute() << 5) | (c.second() / 2));
    date = std::uint16_t(((d.year() - 1980) << 9) | (d.month() << 5) | d.day());
}

// Used once per archive through run(); options and progress are held by reference, so they must
// outlive the Writer, which writeZipArchive ensures.
class Writer {
public:
    Writer(const ZipOptions& options, const std::function<void(double)>& progress,
           const std::atomic<bool>* cancel)
        : o_(options), progress_(progress), cancel_(cancel) {}

    ZipResult run();

private:
    bool prepare();
    bool stream();
    void checkLoop();
    bool writeTail();
    bool cancelled() const { return cancel_ && cancel_->load(); }
    // Only the first message is kept, so a later generic sink error in run() cannot hide the real
    // cause.
    void setError(const QString& text) {
        std::lock_guard lock(errorMutex_);
        if (error_.isEmpty())
            error_ = text;
    }

    const ZipOptions& o_;
    const std::function<void(double)>& progress_;
    const std::atomic<bool>* cancel_;

    int fd_ = -1;
    ZipEntry entry_;
    std::optional<AesEntryKeys> keys_;
    std::unique_ptr<VolumeSink> sink_;
    std::uint64_t volumeSize_ = 0;
    // Offset of the local header within its volume; used for the CRC patch and the central header.
    std::uint64_t localOffset_ = 0;

    // Written only by the checker thread; read by the calling thread after checker.join(), which
    // orders those writes before the reads.
    std::optional<AesAuthenticator> mac_;
    std::uint32_t crc_ = 0;
    ChunkQueue free_;
    ChunkQueue full_;
    // Set by the calling thread when a write fails; the checker then stops hashing but still
    // returns chunks so nothing blocks.
    std::atomic<bool> writeFailed_{false};
    std::mutex errorMutex_;
    QString error_;
};

bool Writer::prepare() {
    const QByteArray native = QFile::encodeName(o_.sourcePath);
    fd_ = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    // An open or fstat failure reports errno's text; an opened path that is not a regular file
    // reports "not a file".
    if (fd_ < 0 || ::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
        setError(o_.sourcePath + QStringLiteral(": ") +
                 (fd_ >= 0 && !S_ISREG(st.st_mode) ? QStringLiteral("not a file") : systemError()));
        return false;
    }
    ::posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);

    entry_.name = QFileInfo(o_.sourcePath).fileName().toUtf8();
    entry_.size = std::uint64_t(st.st_size);
    entry_.storedSize = entry_.size;
    dosDateTime(QFileInfo(o_.sourcePath).lastModified(), entry_.dosTime, entry_.dosDate);
    if (!o_.password.isEmpty()) {
        const QByteArray salt = randomSalt(o_.strength);
        if (salt.isEmpty()) {
            setError(QStringLiteral("no random salt: ") + systemError());
            return false;
        }
        keys_ = deriveAesKeys(o_.password, o_.strength, salt);
        entry_.aes = o_.strength;
        entry_.storedSize += std::uint64_t(aesOverheadBytes(o_.strength));
    }
    // ZIP64 is chosen when either the plain or the stored size reaches the limit, which tests
    // lower to reach this case with small files.
    entry_.zip64 = entry_.size >= o_.zip64Limit || entry_.storedSize >= o_.zip64Limit;

    // Every size is known now: a set that fits one volume is a plain archive.
    const std::uint64_t local = std::uint64_t(localHeader(entry_).size());
    const std::uint64_t central = std::uint64_t(centralHeader(entry_, 0, 0, o_.zip64Limit).size());
    // Uses the ZIP64 end size, the larger form, so the estimate never falls short.
    const std::uint64_t whole = local + entry_.storedSize + central + endRecordsSize(true);
    // Splitting only happens when needed: with a 100 MiB volume size a 60 MiB whole gives
    // volumeSize_ 0, one plain archive.
    volumeSize_ = o_.volumeSize && whole > o_.volumeSize ? o_.volumeSize : 0;
    // A volume must at least hold the 4-byte split marker, the local header, the central header
    // and the largest end records.
    if (volumeSize_ && volumeSize_ < 4 + local + central + endRecordsSize(true)) {
        setError(QStringLiteral("volume size too small"));
        return false;
    }
    sink_ = std::make_unique<VolumeSink>(o_.archivePath, volumeSize_);
    return true;
}

void Writer::checkLoop() {
    const double total = double(entry_.size);
    std::uint64_t done = 0;
    int lastPercent = -1;
    for (;;) {
        // Returned chunks are only read here, never changed.
        Chunk* chunk = full_.pop();
        if (!chunk)
            return;
        if (!writeFailed_) {
            if (mac_)
                mac_->update(chunk->bytes.data(), chunk->length);
            else
                crc_ = std::uint32_t(crc32_z(crc_, chunk->bytes.data(), chunk->length));
            done += chunk->length;
            // The callback runs only when the whole percent changes: 1 MiB chunks of a 250 MiB
            // file report 0, skip the next, then 1, and so on.
            const int percent = total > 0 ? int(100.0 * double(done) / total) : 100;
            if (progress_ && percent != lastPercent) {
                lastPercent = percent;
                progress_(100.0 * double(done) / (total > 0 ? total : 1.0));
            }
        }
        free_.push(chunk);
    }
}

bool Writer::stream() {
    std::unique_ptr<AesCtrLittleEndian> ctr;
    if (keys_) {
        ctr = std::make_unique<AesCtrLittleEndian>(o_.strength, keys_->cipherKey);
        mac_.emplace(keys_->macKey);
    }
    // Local buffers: the checker must be joined before they go out of scope.
    std::vector<Chunk> chunks(kBuffers);
    for (Chunk& c : chunks)
        free_.push(&c);
    std::thread checker([this] { checkLoop(); });

    // Exactly the size fstat gave is read; bytes added later are ignored, a file that shrinks
    // fails.
    std::uint64_t left = entry_.size;
    bool ok = true;
    while (left > 0 && !writeFailed_) {
        if (cancelled()) {
            setError(QStringLiteral("cancelled"));
            ok = false;
            break;
        }
        Chunk* chunk = free_.pop();
        const std::size_t want = left < kChunk ? std::size_t(left) : kChunk;
        std::size_t got = 0;
        while (got < want) {
            const ssize_t n = ::read(fd_, chunk->bytes.data() + got, want - got);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                setError(o_.sourcePath + QStringLiteral(": ") +
                         (n == 0 ? QStringLiteral("the file became shorter") : systemError()));
                break;
            }
            got += std::size_t(n);
        }
        // A short read hands the chunk back to free_, never to full_, so the checker never hashes
        // partial data.
        if (got < want) {
            free_.push(chunk);
            ok = false;
            break;
        }
        if (ctr)
            ctr->apply(chunk->bytes.data(), got);
        chunk->length = got;
        // The other thread only reads the chunk, and hands it back once
        // done; this one writes it before taking the next free one.
        full_.push(chunk);
        if (!sink_->writeData(reinterpret_cast<const char*>(chunk->bytes.data()), got)) {
            setError(sink_->error());
            writeFailed_ = true;
            ok = false;
            break;
        }
        left -= got;
    }
    // The nullptr ends checkLoop after every queued chunk, so the code or CRC covers all data
    // written.
    full_.push(nullptr);
    checker.join();
    return ok && !writeFailed_;
}

bool Writer::writeTail() {
    // An AES entry's data ends with the authentication code, which follows the ciphertext.
    if (keys_ && !sink_->writeData(mac_->code().constData(), kAesMacBytes)) {
        setError(sink_->error());
        return false;
    }
    // Disk 0: run writes the local header right after opening, so it always lies on the first
    // volume.
    const QByteArray central = centralHeader(entry_, 0, localOffset_, o_.zip64Limit);
    auto endAt = [&](std::uint32_t disk, std::uint64_t offset) {
        ZipEnd end;
        end.lastDisk = end.centralDisk = disk;
        end.centralOffset = offset;
        end.centralSize = std::uint64_t(central.size());
        // Offsets at or above the limit also need ZIP64 end records, even when the entry's sizes
        // fit.
        end.zip64 = entry_.zip64 || offset >= o_.zip64Limit || localOffset_ >= o_.zip64Limit;
        return end;
    };
    // The directory and the end records share one volume: when they do not
    // fit into what is left of this one, they open the next.
    ZipEnd end = endAt(sink_->disk(), sink_->offset());
    const std::uint64_t tailSize = end.centralSize + std::uint64_t(endRecordsSize(end.zip64));
    // Example: 100 MiB volumes, 99.99 MiB used, 300 bytes of tail: it does not fit, so the records
    // are built for offset 0 of the next disk.
    if (volumeSize_ && end.centralOffset + tailSize > volumeSize_)
        end = endAt(sink_->disk() + 1, 0);
    const QByteArray tail = central + endRecords(end, o_.zip64Limit);
    if (!sink_->writeRecord(tail.constData(), std::size_t(tail.size()))) {
        setError(sink_->error());
        return false;
    }
    return true;
}

ZipResult Writer::run() {
    ZipResult result;
    // On a prepare failure sink_ stays null, which the later sink_ checks allow for.
    bool ok = prepare() && sink_->open();
    if (ok && volumeSize_) {
        QByteArray marker;
        putLe32(marker, kSplitMarker);
        ok = sink_->writeRecord(marker.constData(), 4);
    }
    if (ok) {
        // For a split set this follows the 4-byte marker.
        localOffset_ = sink_->offset();
        QByteArray header = localHeader(entry_);
        ok = sink_->writeRecord(header.constData(), std::size_t(header.size()));
        if (ok && keys_) {
            const QByteArray lead = keys_->salt + keys_->verifier;
            ok = sink_->writeData(lead.constData(), std::size_t(lead.size()));
        }
    }
    if (ok)
        ok = stream();
    // AE-2 keeps the CRC at 0, so only plain entries are patched; entry_.crc also feeds the
    // central header.
    if (ok && !keys_) {
        entry_.crc = crc_;
        QByteArray crc;
        putLe32(crc, crc_);
        ok = sink_->patchFirstVolume(localOffset_ + kLocalCrcOffset, crc.constData(), 4);
    }
    ok = ok && writeTail() && sink_->finish();
    if (!ok && sink_)
        setError(sink_->error());
    // Closed on every path, success or failure.
    if (fd_ >= 0)
        ::close(fd_);
    if (ok && progress_)
        progress_(100.0);
    if (!ok && sink_)
        sink_->discard();
    result.ok = ok;
    result.error = error_;
    if (ok)
        result.files = sink_->files();
    return result;
}

} // namespace

ZipResult writeZipArchive(const ZipOptions& options, const std::function<void(double)>& progress,
                          const std::atomic<bool>* cancel) {
    Writer writer(options, progress, cancel);
    return writer.run();
}

} // namespace kv::zip
