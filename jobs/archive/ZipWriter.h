#pragma once

#include "jobs/archive/WinZipAes.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <functional>

namespace kv::zip {

// Below this size a file is never split, whatever volume size was chosen
// (just over 101 MiB).
inline constexpr std::uint64_t kSplitThreshold = 105906176;
inline constexpr std::uint64_t kZip64Limit = 0xFFFFFFFFu;

struct ZipOptions {
    QString sourcePath;  // the file to store, under its name only
    QString archivePath; // name.zip; volumes are name.z01, name.z02 ...
    QByteArray password; // empty: no encryption
    AesStrength strength = AesStrength::Aes256;
    std::uint64_t volumeSize = 0; // 0: one archive
    // Values at or above this go to ZIP64 fields (lowered by tests).
    std::uint64_t zip64Limit = kZip64Limit;
};

struct ZipResult {
    bool ok = false;
    QString error;     // why it failed, for the user and the log
    QStringList files; // the archive and its volumes, in order
};

// Writes the archive, reading each byte of the source once and writing it
// once. Two threads share the work: the calling thread reads, enciphers and
// writes, a second one authenticates (or checksums) the same blocks.
// `progress` gets the percentage from that second thread; `cancel`, when set,
// stops the work.
// On any failure every file written is removed.
ZipResult writeZipArchive(const ZipOptions& options,
                          const std::function<void(double percent)>& progress = {},
                          const std::atomic<bool>* cancel = nullptr);

} // namespace kv::zip
