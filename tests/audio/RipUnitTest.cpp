// The ripper's pieces without an encoder: the disc as libcdio opens a
// generated image, the WAV header lame reads, and the rip's file names.

#include "audio/RipNames.h"
#include "audio/rip/CdAudioReader.h"
#include "audio/rip/CdDisc.h"
#include "audio/rip/WavHeader.h"
#include "tests/audio/CdImage.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

namespace kv {
namespace {

// Each test gets its own temporary folder, removed when the test ends.
class RipImage : public ::testing::Test {
protected:
    QTemporaryDir dir;
};

TEST_F(RipImage, ListsTracksSectorsAndCdText) {
    test::CdImageLayout layout;
    layout.title = QStringLiteral("Tones");
    layout.performer = QStringLiteral("Generator");
    layout.tracks = {{1, 440, QStringLiteral("First"), QStringLiteral("Ann")},
                     {2, 1000, QStringLiteral("Second"), {}},
                     {0.5, 2500, {}, {}}};
    // Expected sectors: 1 s → 75 from 0, 2 s → 150 from 75, 0.5 s → 22050 samples rounded up to 38
    // from 225; absent CD-TEXT reads as empty strings.
    const auto disc = CdDisc::open(test::writeCdImage(dir.path(), QStringLiteral("d"), layout));
    ASSERT_TRUE(disc);
    ASSERT_EQ(disc->tracks().size(), 3u);
    EXPECT_TRUE(disc->hasAudio());
    EXPECT_EQ(disc->albumTitle(), QStringLiteral("Tones"));
    EXPECT_EQ(disc->albumPerformer(), QStringLiteral("Generator"));
    const struct {
        int number, first, count;
        const char *title, *performer;
    } expected[] = {{1, 0, 75, "First", "Ann"}, {2, 75, 150, "Second", ""}, {3, 225, 38, "", ""}};
    for (std::size_t i = 0; i < 3; ++i) {
        const CdTrack& t = disc->tracks()[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(t.number, expected[i].number);
        EXPECT_EQ(t.firstSector, expected[i].first);
        EXPECT_EQ(t.sectorCount, expected[i].count);
        EXPECT_TRUE(t.audio);
        EXPECT_EQ(t.title, QLatin1String(expected[i].title));
        EXPECT_EQ(t.performer, QLatin1String(expected[i].performer));
    }
}

TEST_F(RipImage, ReaderGivesTheImagesSamples) {
    test::CdImageLayout layout;
    layout.tracks = {{1, 440, {}, {}}, {1, 1000, {}, {}}};
    const QString cue = test::writeCdImage(dir.path(), QStringLiteral("d"), layout);
    const auto disc = CdDisc::open(cue);
    ASSERT_TRUE(disc);
    CdAudioReader reader(*disc);
    ASSERT_TRUE(reader.isOpen()) << reader.error().toStdString();
    QFile bin(dir.filePath(QStringLiteral("d.bin")));
    ASSERT_TRUE(bin.open(QIODevice::ReadOnly));
    const QByteArray whole = bin.readAll();
    // The second track, read from its start.
    QByteArray read;
    // Sector 75 is where the second track starts; its bytes must match the bin unchanged from
    // offset 75 × 2352.
    reader.seek(75);
    ASSERT_TRUE(reader.read(75, read));
    EXPECT_EQ(read, whole.mid(75 * 2352, 75 * 2352));
}

TEST_F(RipImage, CdrdaoTocOpensFromAnyFolderWithItsSamplesInHostOrder) {
    // A .toc naming its big-endian data file relative to itself; the tests
    // run in another folder.
    QByteArray raw(150 * 2352, Qt::Uninitialized);
    // i·7 mod 251 makes neighbouring bytes differ, so a byte swap always shows in the comparison.
    for (qsizetype i = 0; i < raw.size(); ++i)
        raw[i] = char(i * 7 % 251);
    QFile data(dir.filePath(QStringLiteral("tones.raw")));
    ASSERT_TRUE(data.open(QIODevice::WriteOnly));
    data.write(raw);
    data.close();
    QFile toc(dir.filePath(QStringLiteral("tones.toc")));
    ASSERT_TRUE(toc.open(QIODevice::WriteOnly));
    // The FILE entry starts at 0 with length 00:02:00, two seconds, i.e. 150 sectors.
    toc.write("CD_DA\n\nTRACK AUDIO\nTITLE \"x\"\nFILE \"tones.raw\" 0 00:02:00\n");
    toc.close();
    // The working folder must differ from the image folder, or a relative lookup would succeed by
    // accident.
    ASSERT_NE(QDir::currentPath(), dir.path());

    const auto disc = CdDisc::open(toc.fileName());
    ASSERT_TRUE(disc);
    ASSERT_EQ(disc->audioTracks().size(), 1u);
    EXPECT_EQ(disc->audioTracks()[0].sectorCount, 150);
    CdAudioReader reader(*disc);
    ASSERT_TRUE(reader.isOpen());
    QByteArray read;
    reader.seek(0);
    ASSERT_TRUE(reader.read(150, read));
    ASSERT_EQ(read.size(), raw.size());
    // The expected bytes are the file's with each 16-bit pair swapped.
    QByteArray swapped = raw;
    for (qsizetype i = 0; i + 1 < swapped.size(); i += 2)
        std::swap(swapped[i], swapped[i + 1]);
    EXPECT_EQ(read, swapped);
}

TEST_F(RipImage, DataOnlyMissingAndForeignFilesHoldNoAudio) {
    test::CdImageLayout data;
    data.dataOnly = true;
    const auto dataDisc = CdDisc::open(test::writeCdImage(dir.path(), QStringLiteral("d"), data));
    ASSERT_TRUE(dataDisc);
    EXPECT_FALSE(dataDisc->hasAudio());
    // A missing cue yields no disc at all.
    EXPECT_FALSE(CdDisc::open(dir.filePath(QStringLiteral("missing.cue"))));
    QFile text(dir.filePath(QStringLiteral("notes.txt")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a disc\n");
    text.close();
    const auto foreign = CdDisc::open(text.fileName());
    // A foreign file may either fail to open or open without audio; both pass.
    EXPECT_TRUE(!foreign || !foreign->hasAudio());
    // No drive can exist on a build machine; the listing still answers.
    (void)CdDisc::opticalDrives();
}

TEST(RipWavHeader, DescribesCdAudio) {
    // Header for 75 sectors, i.e. one second of CD audio (176400 bytes).
    const QByteArray h = cdAudioWavHeader(2352 * 75);
    ASSERT_EQ(h.size(), 44);
    EXPECT_EQ(h.left(4), QByteArray("RIFF"));
    // The RIFF size counts the 36 header bytes after this field plus the data.
    EXPECT_EQ(qFromLittleEndian<quint32>(h.constData() + 4), 36u + 2352 * 75);
    EXPECT_EQ(h.mid(8, 8), QByteArray("WAVEfmt "));
    EXPECT_EQ(qFromLittleEndian<quint16>(h.constData() + 20), 1); // PCM
    EXPECT_EQ(qFromLittleEndian<quint16>(h.constData() + 22), 2); // stereo
    EXPECT_EQ(qFromLittleEndian<quint32>(h.constData() + 24), 44100u);
    EXPECT_EQ(qFromLittleEndian<quint16>(h.constData() + 34), 16); // bits
    EXPECT_EQ(h.mid(36, 4), QByteArray("data"));
    // The data chunk size is exactly the byte count passed in.
    EXPECT_EQ(qFromLittleEndian<quint32>(h.constData() + 40), 2352u * 75);
}

TEST(RipNames, DateTextHoldsNoSeparatorAFileNameCannotTake) {
    const QDateTime when(QDate(2026, 3, 4), QTime(5, 6, 7));
    for (const char* name : {"en_US", "de_DE", "fr_FR", "ja_JP", "C"}) {
        SCOPED_TRACE(name);
        // Each locale's date text must avoid '/', ':' and '\', and still contain the minutes.
        const QString text = ripDateText(when, QLocale(QLatin1String(name)));
        EXPECT_FALSE(text.isEmpty());
        for (const QChar c : {QLatin1Char('/'), QLatin1Char(':'), QLatin1Char('\\')})
            EXPECT_FALSE(text.contains(c)) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("06"))) << text.toStdString(); // the minutes
    }
    // For en_US, the prefix pins month, day, two-digit year and hour, joined by underscores.
    EXPECT_EQ(ripDateText(when, QLocale(QStringLiteral("en_US"))).left(9),
              QStringLiteral("3_4_26 5_"));
}

TEST(RipNames, TakenNamesGetThreeRandomCharacters) {
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    // Fixed date and random parts make every generated name predictable.
    const auto date = [] { return QStringLiteral("D"); };
    const auto random = [] { return QStringLiteral("abc"); };
    EXPECT_EQ(albumRipName(folder, date, random), folder + QStringLiteral("Korvalin_CDRip_D.mp3"));
    // Creating the file makes the plain album name taken, so the next name gets the random part.
    QFile(folder + QStringLiteral("Korvalin_CDRip_D.mp3")).open(QIODevice::WriteOnly);
    EXPECT_EQ(albumRipName(folder, date, random),
              folder + QStringLiteral("Korvalin_CDRip_abc_D.mp3"));

    // The track number is appended to the prefix without padding.
    EXPECT_EQ(trackRipName(folder + QStringLiteral("P_"), 12),
              folder + QStringLiteral("P_Track12.mp3"));
    EXPECT_EQ(tracksRipPrefix(folder, {1, 2}, random), folder + QStringLiteral("Korvalin_CDRip_"));
    // A track file of an earlier rip is never written over.
    QFile(folder + QStringLiteral("Korvalin_CDRip_Track2.mp3")).open(QIODevice::WriteOnly);
    // A collision of any one track file moves the whole prefix to the random form.
    EXPECT_EQ(tracksRipPrefix(folder, {1, 2}, random),
              folder + QStringLiteral("Korvalin_CDRip_abc_"));
    // A disc without that track number does not collide with it.
    EXPECT_EQ(tracksRipPrefix(folder, {1}, random), folder + QStringLiteral("Korvalin_CDRip_"));
}

} // namespace
} // namespace kv
