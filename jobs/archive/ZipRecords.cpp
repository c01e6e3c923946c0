/*
 * Builds the byte records of a ZIP archive: local and central file headers, the end records, and
 * the little-endian number writers they use. Every entry is written with method stored, optionally
 * wrapped in AES, which is marked by method 99 and a 0x9901 extra field. For ZIP64 entries, and
 * for offsets, disks or counts that reach their limits, the header fields are set to all ones and
 * the values go into ZIP64 fields. centralHeader and endRecords take a zip64Limit, so the caller
 * decides from which offset a value counts as too big.
 */
#include "jobs/archive/ZipRecords.h"

#include <QList>

namespace kv::zip {

namespace {

constexpr std::uint16_t kFlagEncrypted = 1u << 0;
constexpr std::uint16_t kFlagUtf8Name = 1u << 11;
constexpr std::uint16_t kMethodStored = 0;
constexpr std::uint16_t kMethodAes = 99;
constexpr std::uint32_t k32Max = 0xFFFFFFFFu;
constexpr std::uint16_t k16Max = 0xFFFFu;
// Made by: Unix, format 6.3; a regular file readable by everyone.
constexpr std::uint16_t kMadeBy = (3u << 8) | 63u;
// Unix mode 0100644 (regular file, rw-r--r--) placed in the upper 16 bits.
constexpr std::uint32_t kExternalAttributes = 0100644u << 16;

std::uint16_t versionNeeded(const ZipEntry& e) {
    if (e.aes)
        return 51;
    return e.zip64 ? 45 : 10;
}

std::uint16_t flags(const ZipEntry& e) {
    // Bit 11 marks names as UTF-8; bit 0 marks AES entries as encrypted.
    return kFlagUtf8Name | (e.aes ? kFlagEncrypted : 0);
}

// 0x9901: vendor version 2 (AE-2), vendor "AE", strength, real method stored.
QByteArray aesExtra(AesStrength strength) {
    QByteArray out;
    putLe16(out, 0x9901);
    // Seven data bytes follow: the version, the two vendor letters, the strength byte and the real
    // method.
    putLe16(out, 7);
    putLe16(out, 2);
    out += "AE";
    out += char(strength);
    putLe16(out, kMethodStored);
    return out;
}

QByteArray zip64Extra(const QList<std::uint64_t>& values) {
    QByteArray out;
    putLe16(out, 0x0001);
    // A 2-byte length field, then 8 bytes per value.
    putLe16(out, std::uint32_t(values.size() * 8));
    for (std::uint64_t v : values)
        putLe64(out, v);
    return out;
}

void putCommon(QByteArray& out, const ZipEntry& e) {
    putLe16(out, versionNeeded(e));
    putLe16(out, flags(e));
    // With AES the header names method 99, and the real method sits in the extra field.
    putLe16(out, e.aes ? kMethodAes : kMethodStored);
    putLe16(out, e.dosTime);
    putLe16(out, e.dosDate);
    putLe32(out, e.crc);
}

} // namespace

void putLe16(QByteArray& out, std::uint32_t value) {
    out += char(value & 0xFF);
    out += char((value >> 8) & 0xFF);
}

void putLe32(QByteArray& out, std::uint32_t value) {
    putLe16(out, value & 0xFFFF);
    putLe16(out, value >> 16);
}

void putLe64(QByteArray& out, std::uint64_t value) {
    putLe32(out, std::uint32_t(value & k32Max));
    putLe32(out, std::uint32_t(value >> 32));
}

QByteArray localHeader(const ZipEntry& e) {
    QByteArray extra;
    // In the local header a ZIP64 entry carries both sizes, uncompressed first, even when only one
    // of them is big.
    if (e.zip64)
        extra += zip64Extra({e.size, e.storedSize});
    if (e.aes)
        extra += aesExtra(*e.aes);
    QByteArray out;
    putLe32(out, 0x04034b50);
    putCommon(out, e);
    // The compressed-size field takes storedSize, then comes the uncompressed size; for ZIP64 both
    // become all ones.
    putLe32(out, e.zip64 ? k32Max : std::uint32_t(e.storedSize));
    putLe32(out, e.zip64 ? k32Max : std::uint32_t(e.size));
    putLe16(out, std::uint32_t(e.name.size()));
    putLe16(out, std::uint32_t(extra.size()));
    return out + e.name + extra;
}

QByteArray centralHeader(const ZipEntry& e, std::uint32_t disk, std::uint64_t localOffset,
                         std::uint64_t zip64Limit) {
    // The ZIP64 field holds, in this order, only the values too big for theirs.
    QList<std::uint64_t> big;
    if (e.zip64) {
        big.append(e.size);
        big.append(e.storedSize);
    }
    // Example: with zip64Limit 0xFFFFFFFF, an entry at offset 0xFFFFFFFF or beyond has its offset
    // moved into the extra field.
    const bool bigOffset = localOffset >= zip64Limit;
    if (bigOffset)
        big.append(localOffset);
    // Disk numbers of 0xFFFF and up do not fit the 16-bit field.
    const bool bigDisk = disk >= k16Max;
    QByteArray extra;
    if (!big.isEmpty() || bigDisk) {
        QByteArray z = zip64Extra(big);
        if (bigDisk) {
            putLe32(z, disk);
            // The disk number follows the 64-bit values, and the low byte of the length field is
            // patched. Example: with no big values the field's data is 4 bytes, so the length
            // becomes 4.
            z[2] = char(z.size() - 4);
        }
        extra += z;
    }
    if (e.aes)
        extra += aesExtra(*e.aes);
    QByteArray out;
    putLe32(out, 0x02014b50);
    putLe16(out, kMadeBy);
    putCommon(out, e);
    putLe32(out, e.zip64 ? k32Max : std::uint32_t(e.storedSize));
    putLe32(out, e.zip64 ? k32Max : std::uint32_t(e.size));
    putLe16(out, std::uint32_t(e.name.size()));
    putLe16(out, std::uint32_t(extra.size()));
    putLe16(out, 0); // comment
    putLe16(out, bigDisk ? k16Max : disk);
    putLe16(out, 0); // internal attributes
    putLe32(out, kExternalAttributes);
    putLe32(out, bigOffset ? k32Max : std::uint32_t(localOffset));
    return out + e.name + extra;
}

int endRecordsSize(bool zip64) {
    // 22 bytes of fixed end record, plus the comment without its terminating NUL, plus 56 bytes
    // for the ZIP64 end record and 20 for its locator. Example: a 10-character comment without
    // ZIP64 gives 32.
    return 22 + int(sizeof kArchiveComment) - 1 + (zip64 ? 56 + 20 : 0);
}

QByteArray endRecords(const ZipEnd& end, std::uint64_t zip64Limit) {
    QByteArray out;
    if (end.zip64) {
        putLe32(out, 0x06064b50);
        // The size of the ZIP64 end record after this field: 56 minus the 12 bytes of signature
        // and size.
        putLe64(out, 44);
        putLe16(out, kMadeBy);
        putLe16(out, 45);
        putLe32(out, end.lastDisk);
        putLe32(out, end.centralDisk);
        putLe64(out, end.entriesOnCentralDisk);
        putLe64(out, end.entries);
        putLe64(out, end.centralSize);
        putLe64(out, end.centralOffset);
        // Locator: the ZIP64 end record lies on the last disk, right after
        // the central directory.
        putLe32(out, 0x07064b50);
        putLe32(out, end.lastDisk);
        putLe64(out, end.centralOffset + end.centralSize);
        // The total number of disks, one more than the index of the last disk.
        putLe32(out, end.lastDisk + 1);
    }
    // Values too big for the classic record are written as all ones, which sends readers to the
    // ZIP64 record.
    auto fit16 = [](std::uint64_t v) { return v >= k16Max ? k16Max : std::uint32_t(v); };
    auto fit32 = [zip64Limit](std::uint64_t v) {
        return v >= zip64Limit ? k32Max : std::uint32_t(v);
    };
    putLe32(out, 0x06054b50);
    putLe16(out, end.lastDisk >= k16Max ? k16Max : end.lastDisk);
    putLe16(out, end.centralDisk >= k16Max ? k16Max : end.centralDisk);
    putLe16(out, fit16(end.entriesOnCentralDisk));
    putLe16(out, fit16(end.entries));
    putLe32(out, fit32(end.centralSize));
    putLe32(out, fit32(end.centralOffset));
    putLe16(out, std::uint16_t(sizeof kArchiveComment - 1));
    // Appends the comment up to its NUL, matching the length written just before.
    out.append(kArchiveComment);
    return out;
}

} // namespace kv::zip
