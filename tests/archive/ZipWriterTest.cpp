/*
 * Writes a pseudo-random source file through writeZipArchive for each WriteCase, then checks the
 * result three ways. External readers must return the source's SHA-256: 7z or 7zz open the archive
 * path, and bsdtar reads every volume joined into one stream on its standard input. The raw bytes
 * of the first and last volume are also read field by field for signatures, disk numbers, ZIP64
 * records and the closing comment. Separate fixtures cover refusing a wrong AES password, catching
 * a tampered byte, and leaving no archive file behind after a missing source or a cancel.
 */
#include "jobs/archive/ZipWriter.h"
#include "jobs/archive/VolumeSink.h"
#include "jobs/archive/ZipRecords.h"
#include "tests/archive/ZipReaders.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace kv::zip {
namespace {

using test::findLast;
using test::le;
using test::readAll;
using test::runTool;
using test::sha256Of;

// The split cases expect five files for 300 KiB written into 64 KiB volumes, since 300 / 64 rounds
// up to 5.
constexpr qint64 k300KiB = 300 * 1024;
constexpr std::uint64_t k64KiB = 64 * 1024;
// The password mixes case, digits, a symbol and a space; it reaches 7z glued to "-p" as one
// argument word and reaches bsdtar as its own word after --passphrase.
const QByteArray kPassword = "Tr0ub4dor&3 x";

struct WriteCase {
    const char* label;
    std::optional<AesStrength> aes;
    std::uint64_t volumeSize;
    // The cases that set this to 1000 push a 300 KiB file over the limit, so the ZIP64 records
    // must appear; the others keep kZip64Limit.
    std::uint64_t zip64Limit;
    qint64 fileSize;
    int volumes; // files the set must consist of
};

// Lets gtest print a case by its label in failure messages instead of dumping its bytes.
void PrintTo(const WriteCase& c, std::ostream* os) {
    *os << c.label;
}

// A volumeSize of 0 goes with the single-file cases, and a missing aes value writes the entry
// without a password or encryption.
const WriteCase kCases[] = {
    {"plain", std::nullopt, 0, kZip64Limit, k300KiB, 1},
    {"aes128", AesStrength::Aes128, 0, kZip64Limit, k300KiB, 1},
    {"aes192", AesStrength::Aes192, 0, kZip64Limit, k300KiB, 1},
    {"aes256", AesStrength::Aes256, 0, kZip64Limit, k300KiB, 1},
    {"plain_split", std::nullopt, k64KiB, kZip64Limit, k300KiB, 5},
    {"aes128_split", AesStrength::Aes128, k64KiB, kZip64Limit, k300KiB, 5},
    {"aes192_split", AesStrength::Aes192, k64KiB, kZip64Limit, k300KiB, 5},
    {"aes256_split", AesStrength::Aes256, k64KiB, kZip64Limit, k300KiB, 5},
    // Data ending exactly at a volume's end: the directory opens a new one.
    {"plain_split_exact", std::nullopt, k64KiB, kZip64Limit, 2 * 65536 - 4 - 52, 3},
    {"fits_one_volume", AesStrength::Aes256, k64KiB, kZip64Limit, 20000, 1},
    {"zip64_aes256", AesStrength::Aes256, 0, 1000, k300KiB, 1},
    {"zip64_plain_split", std::nullopt, k64KiB, 1000, k300KiB, 5},
    {"zip64_aes128_split", AesStrength::Aes128, k64KiB, 1000, k300KiB, 5},
    {"empty_file", AesStrength::Aes256, 0, kZip64Limit, 0, 1},
};

class ZipWriterReaders : public ::testing::TestWithParam<WriteCase> {
protected:
    // The non-ASCII "é" in both names is what the UTF-8 name flag check further down relies on.
    // Seed 7 keeps the source bytes the same on every run.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        source = dir.filePath(QStringLiteral("Film é.mkv"));
        content = test::writeNoiseFile(source, GetParam().fileSize, 7);
        ASSERT_EQ(content.size(), GetParam().fileSize);
        archive = dir.filePath(QStringLiteral("Film é.zip"));
    }

    // Runs the writer with this case's options and records every progress value. Only for a
    // successful write must progress be reported at least once, end at exactly 100 and never go
    // down (is_sorted checks ascending order).
    ZipResult write() {
        const WriteCase& c = GetParam();
        ZipOptions o;
        o.sourcePath = source;
        o.archivePath = archive;
        if (c.aes) {
            o.password = kPassword;
            o.strength = *c.aes;
        }
        o.volumeSize = c.volumeSize;
        o.zip64Limit = c.zip64Limit;
        QList<double> seen;
        ZipResult r = writeZipArchive(o, [&](double p) { seen.append(p); });
        if (r.ok) {
            EXPECT_FALSE(seen.isEmpty());
            EXPECT_DOUBLE_EQ(seen.last(), 100.0);
            EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
        }
        return r;
    }

    // Joins the volumes in the order r.files lists them, which is the order a reader of one
    // concatenated stream needs.
    QByteArray setBytes(const ZipResult& r) {
        QByteArray all;
        for (const QString& f : r.files)
            all += readAll(f);
        return all;
    }

    QTemporaryDir dir;
    QString source;
    QString archive;
    QByteArray content;
};

// The set's last file carries the archive path itself, so only earlier volumes have derived names.
// Each of 7z and 7zz is tried only when installed; with neither present, only the writer's own
// checks run. The -p switch is passed even for plain cases.
TEST_P(ZipWriterReaders, SevenZipExtractsTheSameBytes) {
    const ZipResult r = write();
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    ASSERT_EQ(r.files.size(), GetParam().volumes);
    EXPECT_EQ(r.files.last(), archive);
    for (const QString& tool : {QStringLiteral("7z"), QStringLiteral("7zz")}) {
        if (QStandardPaths::findExecutable(tool).isEmpty())
            continue;
        QByteArray out;
        const QString password = QStringLiteral("-p") + QString::fromLatin1(kPassword);
        ASSERT_EQ(
            runTool(tool, {QStringLiteral("x"), QStringLiteral("-so"), password, archive}, &out), 0)
            << tool.toStdString();
        EXPECT_EQ(sha256Of(out), sha256Of(content)) << tool.toStdString();
    }
}

// The trailing "-" makes bsdtar read the archive from standard input, which runTool fills from
// setBytes while it collects the extracted bytes from standard output.
TEST_P(ZipWriterReaders, BsdtarReadsTheConcatenatedSet) {
    const ZipResult r = write();
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    QByteArray out;
    ASSERT_EQ(runTool(QStringLiteral("bsdtar"),
                      {QStringLiteral("--passphrase"), QString::fromLatin1(kPassword),
                       QStringLiteral("-xOf"), QStringLiteral("-")},
                      &out, setBytes(r)),
              0);
    EXPECT_EQ(sha256Of(out), sha256Of(content));
}

// What readers skip over: the split marker, the disk numbers, the entries of
// the last disk, the ZIP64 locator and the size of every volume.
TEST_P(ZipWriterReaders, RecordsNameTheirDisksAndNoRecordStraddles) {
    const WriteCase& c = GetParam();
    const ZipResult r = write();
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    const QByteArray first = readAll(r.files.first());
    const QByteArray last = readAll(r.files.last());
    const bool split = r.files.size() > 1;
    // A split set begins with the 4-byte split marker, which moves the first local header from
    // offset 0 to offset 4.
    const qsizetype localAt = split ? 4 : 0;
    EXPECT_EQ(le(first, 0, 4), split ? kSplitMarker : 0x04034b50u);
    EXPECT_EQ(le(first, localAt, 4), 0x04034b50u);
    // Bit 11 (0x0800) of the general-purpose flags at offset 6 of the local header marks the name
    // as UTF-8.
    EXPECT_EQ(le(first, localAt + 6, 2) & 0x0800, 0x0800u) << "UTF-8 name flag";
    // Skips the last file. Each earlier volume must carry VolumeSink::volumeName for its index and
    // be no larger than volumeSize; a single-file set runs no iteration.
    for (int i = 0; i + 1 < r.files.size(); ++i) {
        EXPECT_EQ(r.files[i], VolumeSink::volumeName(archive, std::uint32_t(i)));
        EXPECT_LE(QFileInfo(r.files[i]).size(), qint64(c.volumeSize));
    }

    // The end record is searched from the back because only the comment may follow it.
    const qsizetype eocd = findLast(last, 0x06054b50);
    ASSERT_GE(eocd, 0);
    // The end record closes the set, with the comment that marks it as ours.
    const QByteArray comment(kArchiveComment);
    // The end record is 22 fixed bytes plus the comment, whose length sits at offset 20. Together
    // they must reach exactly to the file's end.
    EXPECT_EQ(eocd + 22 + comment.size(), last.size());
    EXPECT_EQ(le(last, eocd + 20, 2), quint64(comment.size()));
    EXPECT_TRUE(last.endsWith(comment));
    // Disks count from 0, so a five-file set has its last disk numbered 4. Offsets 4, 6, 8 and 10
    // hold this disk, the directory's disk, the entries here and the entries in all.
    const quint64 lastDisk = quint64(r.files.size() - 1);
    EXPECT_EQ(le(last, eocd + 4, 2), lastDisk);
    EXPECT_EQ(le(last, eocd + 6, 2), lastDisk) << "directory on the last disk";
    EXPECT_EQ(le(last, eocd + 8, 2), 1u) << "entries on this disk";
    EXPECT_EQ(le(last, eocd + 10, 2), 1u);

    // ZIP64 is expected only when the case lowered the limit below the writer's default.
    const bool zip64 = c.zip64Limit < kZip64Limit;
    const qsizetype locator = findLast(last, 0x07064b50);
    // The 32-bit directory offset at end-record offset 16; the ZIP64 branch replaces it with the
    // 64-bit one.
    quint64 cdOffset = le(last, eocd + 16, 4);
    if (zip64) {
        // The 20-byte ZIP64 locator must sit right before the end record. Its offset 4 names the
        // disk with the ZIP64 end record, offset 8 gives that record's position, and offset 16
        // gives the total disk count (last disk + 1).
        ASSERT_EQ(locator, eocd - 20);
        EXPECT_EQ(le(last, locator + 4, 4), lastDisk);
        EXPECT_EQ(le(last, locator + 16, 4), lastDisk + 1) << "total disks";
        // The position is used as an index into the last volume's bytes, so the ZIP64 end record
        // must lie on that volume.
        const qsizetype end64 = qsizetype(le(last, locator + 8, 8));
        ASSERT_EQ(le(last, end64, 4), 0x06064b50u);
        EXPECT_EQ(le(last, end64 + 16, 4), lastDisk);
        EXPECT_EQ(le(last, end64 + 20, 4), lastDisk);
        EXPECT_EQ(le(last, end64 + 24, 8), 1u);
        // In ZIP64 the 32-bit offset is saturated to 0xFFFFFFFF, and the real offset comes from
        // offset 48 of the ZIP64 end record.
        EXPECT_EQ(cdOffset, 0xFFFFFFFFu);
        cdOffset = le(last, end64 + 48, 8);
    } else {
        EXPECT_LT(locator, 0);
    }
    // The central record sits whole on the last disk and points at the
    // local header on disk 0.
    ASSERT_EQ(le(last, qsizetype(cdOffset), 4), 0x02014b50u);
    // In the central header, offset 34 is the entry's starting disk (0) and offset 42 its local
    // header offset (4 when split). Offset 10 is the compression method, where 99 marks AES.
    EXPECT_EQ(le(last, qsizetype(cdOffset) + 34, 2), 0u);
    EXPECT_EQ(le(last, qsizetype(cdOffset) + 42, 4), quint64(localAt));
    EXPECT_EQ(le(last, qsizetype(cdOffset) + 10, 2), c.aes ? 99u : 0u);
    if (zip64) {
        // Central offset 20 is the compressed size and local offset 22 the uncompressed size, and
        // both must be saturated to 0xFFFFFFFF under ZIP64.
        EXPECT_EQ(le(last, qsizetype(cdOffset) + 20, 4), 0xFFFFFFFFu);
        EXPECT_EQ(le(first, localAt + 22, 4), 0xFFFFFFFFu);
    }
}

// Names each instance by its label, so a failure reads as, for example,
// "Cases/ZipWriterReaders.X/aes256_split".
INSTANTIATE_TEST_SUITE_P(Cases, ZipWriterReaders, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.label); });

class ZipWriterAes : public ::testing::Test {
protected:
    void SetUp() override {
        source = dir.filePath(QStringLiteral("clip.mp4"));
        content = test::writeNoiseFile(source, 50000, 3);
        archive = dir.filePath(QStringLiteral("clip.zip"));
        // Brace order follows ZipOptions' members: source, archive, password, strength. This gives
        // one unsplit AES-256 archive of 50000 noise bytes (seed 3).
        ZipOptions o{source, archive, kPassword, AesStrength::Aes256};
        ASSERT_TRUE(writeZipArchive(o).ok);
    }
    // Always uses 7z, with the given password glued to -p, and streams the extracted bytes to out.
    int extract(const QString& password, QByteArray* out) {
        return runTool(
            QStringLiteral("7z"),
            {QStringLiteral("x"), QStringLiteral("-so"), QStringLiteral("-p") + password, archive},
            out);
    }
    QTemporaryDir dir;
    QString source;
    QString archive;
    QByteArray content;
};

TEST_F(ZipWriterAes, WrongPasswordIsRefused) {
    QByteArray out;
    EXPECT_NE(extract(QStringLiteral("not the password"), &out), 0);
    // Whatever 7z put out before refusing, full or partial, must not match the source's hash.
    EXPECT_NE(sha256Of(out), sha256Of(content));
}

TEST_F(ZipWriterAes, FlippedCiphertextByteIsCaughtByTheCode) {
    QByteArray bytes = readAll(archive);
    // Flips the lowest bit of the middle byte, which in a 50000-byte entry lies inside the
    // encrypted data rather than the headers. Extraction with the right password must then fail.
    bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x01);
    QFile f(archive);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    QByteArray out;
    EXPECT_NE(extract(QString::fromLatin1(kPassword), &out), 0);
}

TEST(ZipWriterFailure, MissingSourceLeavesNoArchive) {
    QTemporaryDir dir;
    ZipOptions o;
    o.sourcePath = dir.filePath(QStringLiteral("gone.mkv"));
    o.archivePath = dir.filePath(QStringLiteral("gone.zip"));
    const ZipResult r = writeZipArchive(o);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.contains(QStringLiteral("gone.mkv")));
    // No file of any kind may remain in the directory, not even an empty archive.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

TEST(ZipWriterFailure, CancelRemovesEveryVolume) {
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("big.mkv"));
    test::writeNoiseFile(source, 3 << 20);
    // 3 MiB (3 << 20) of noise in 256 KiB volumes with AES-128, so the set spans several volumes
    // by the time a cancel arrives.
    ZipOptions o{source, dir.filePath(QStringLiteral("big.zip")), kPassword, AesStrength::Aes128,
                 256 * 1024};
    std::atomic<bool> cancel{false};
    // Once progress passes 30 the flag is set, and the "cancel ||" keeps it set for later
    // callbacks. Afterwards the source must be the directory's only file.
    const ZipResult r = writeZipArchive(
        o, [&](double p) { cancel = cancel || p > 30; }, &cancel);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("big.mkv")});
}

} // namespace
} // namespace kv::zip
