#pragma once

#include <QString>
#include <QStringList>

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>

namespace kv::zip {

// The files an archive is written to: one archive, or PKWARE split volumes
// name.z01, name.z02 ... with the last one named name.zip. Header records
// go through writeRecord and never straddle two volumes; file data may.
// The set is written under partial names (name.kvpart.z01 ...
// name.kvpart.zip) and takes its final names only once complete; it then
// replaces an older set of that name whole. A link or anything but a plain
// file at a final name is left untouched and fails the archive.
class VolumeSink {
public:
    // volumeSize 0 writes a single archive at archivePath.
    VolumeSink(QString archivePath, std::uint64_t volumeSize);
    ~VolumeSink();
    VolumeSink(const VolumeSink&) = delete;
    VolumeSink& operator=(const VolumeSink&) = delete;

    bool open();
    bool writeRecord(const char* data, std::size_t length);
    bool writeData(const char* data, std::size_t length);
    // Overwrites bytes already written to the first volume.
    bool patchFirstVolume(std::uint64_t offset, const char* data, std::size_t length);
    // Flushes to disk, closes and gives the last volume its .zip name.
    bool finish();
    // Closes and removes every file written so far.
    void discard();

    std::uint32_t disk() const { return disk_; }
    std::uint64_t offset() const { return offset_; } // within the current volume
    const QString& error() const { return error_; }
    QStringList files() const;

    // name.z01 for volume 0 of name.zip, and so on.
    static QString volumeName(const QString& archivePath, std::uint32_t disk);

private:
    bool checkTarget(const QString& path);
    bool placeSet();
    bool openVolume();
    bool closeVolume();
    bool writeAll(const char* data, std::size_t length);
    bool fail(const QString& what);
    // A finished volume is flushed and closed on a thread of its own while
    // the next one is written; its failure shows at the next volume switch.
    // Only a few wait at a time, so small volumes cannot pile up open files.
    void flushLater(int fd, const QString& path, bool keepOpen);
    void flushLoop();
    bool waitForFlushes();

    QString archivePath_;
    QString stagingPath_; // the partial name the set is written under
    std::uint64_t volumeSize_;
    int fd_ = -1;
    int firstFd_ = -1; // kept open while the first volume may be patched
    std::uint32_t disk_ = 0;
    std::uint64_t offset_ = 0;
    QStringList written_;
    QString error_;

    struct Pending {
        int fd;
        QString path;
        bool keepOpen; // the first volume stays open for patching
    };
    std::thread flusher_;
    std::mutex flushMutex_;
    std::condition_variable flushReady_;
    std::condition_variable flushTaken_;
    std::deque<Pending> flushQueue_;
    bool flushStop_ = false;
    QString flushError_;
};

} // namespace kv::zip
