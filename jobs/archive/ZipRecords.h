#pragma once

#include "jobs/archive/WinZipAes.h"

#include <QByteArray>

#include <cstdint>
#include <optional>

namespace kv::zip {

inline constexpr char kArchiveComment[] = "Made by Korvalin";

// The one entry of an archive as its header records describe it. Every size
// is known before the first byte is written (the data is stored), so the
// local header is written complete and no data descriptor follows the data.
struct ZipEntry {
    QByteArray name; // UTF-8, without folders
    std::uint64_t size = 0;
    std::uint64_t storedSize = 0; // size plus the AES salt, verifier and code
    std::uint32_t crc = 0;        // stays 0 for AE-2
    std::uint16_t dosTime = 0;
    std::uint16_t dosDate = 0;
    std::optional<AesStrength> aes;
    bool zip64 = false; // sizes go to the ZIP64 extra field
};

// Where the central directory lies and where the set ends.
struct ZipEnd {
    std::uint32_t lastDisk = 0;
    std::uint32_t centralDisk = 0;
    std::uint64_t centralOffset = 0; // from the start of centralDisk
    std::uint64_t centralSize = 0;
    std::uint64_t entriesOnCentralDisk = 1;
    std::uint64_t entries = 1;
    bool zip64 = false;
};

inline constexpr std::uint32_t kSplitMarker = 0x08074b50;
// Offset of the CRC field within a local header (plain entries patch it).
inline constexpr int kLocalCrcOffset = 14;

QByteArray localHeader(const ZipEntry& entry);
QByteArray centralHeader(const ZipEntry& entry, std::uint32_t disk, std::uint64_t localOffset,
                         std::uint64_t zip64Limit);
// The ZIP64 end record and locator when end.zip64, then the end record.
// The end records carry kArchiveComment as the archive's comment: it marks
// a set this program made (see ArchiveSetNames.h).
QByteArray endRecords(const ZipEnd& end, std::uint64_t zip64Limit);
// Length of endRecords for a set with or without ZIP64.
int endRecordsSize(bool zip64);

void putLe16(QByteArray& out, std::uint32_t value);
void putLe32(QByteArray& out, std::uint32_t value);
void putLe64(QByteArray& out, std::uint64_t value);

} // namespace kv::zip
