/*
 * Runs real encodes through the adapter on clips made by ffmpeg and checks the results: output
 * size above the corrupt threshold, container signature, the preset reported, the progress lines,
 * the cut length, which subtitle is burned, and picture quality with and without decomb. The suite
 * shares one temporary folder and one source clip made in SetUpTestSuite, and each test writes its
 * own output name there. SetUp fails every test when that clip is missing. EveryPreset repeats one
 * fixed command line for each entry of the presets table.
 */
#include "AdapterRun.h"
#include "jobs/runner/EncoderProgress.h"
#include "tests/support/Clips.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <memory>

namespace {

using kv::test::runAdapter;

// Below this size the program judges an output corrupt and deletes it.
constexpr qint64 corruptSize = 6150;

// One temporary folder per test program, holding a 1-second 160x120 clip
// with one AAC track, in a folder whose name has two blanks.
class RealEncode : public testing::Test {
protected:
    // The source is a one-second mpeg4 AVI copied as "source clip.avi" into "my  clips", so every
    // command line carries paths that must stay single arguments. If clip() fails, copyAs gets an
    // empty source and leaves clip empty, which SetUp then reports.
    static void SetUpTestSuite() {
        dir = std::make_unique<QTemporaryDir>();
        QDir(dir->path()).mkdir(QStringLiteral("my  clips"));
        kv::test::ClipSpec clipSpec;
        clipSpec.extension = QStringLiteral("avi");
        clipSpec.seconds = 1;
        clipSpec.width = 160;
        clipSpec.height = 120;
        clipSpec.videoCodec = QStringLiteral("mpeg4");
        clipSpec.audio = {kv::test::AudioTrackSpec{}};
        const QString folder = dir->filePath(QStringLiteral("my  clips"));
        clip =
            kv::test::copyAs(kv::test::clip(clipSpec), folder, QStringLiteral("source clip.avi"));
    }
    // Resetting the folder deletes it together with every output at the end of the suite.
    static void TearDownTestSuite() { dir.reset(); }

    void SetUp() override { ASSERT_TRUE(QFileInfo::exists(clip)) << "ffmpeg made no clip"; }

    static QString output(const QString& name) { return dir->filePath(name); }

    // Reads at most 12 bytes; an unreadable file gives an empty array that matches neither
    // signature.
    static QByteArray head(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.read(12) : QByteArray();
    }
    // Compares the first four bytes against a fixed signature.
    static bool isMatroska(const QString& path) {
        return head(path).startsWith("\x1a\x45\xdf\xa3");
    }
    // Bytes 4 to 7 must read "ftyp".
    static bool isMp4(const QString& path) { return head(path).mid(4, 4) == "ftyp"; }

    static inline std::unique_ptr<QTemporaryDir> dir;
    static inline QString clip;
};

struct PresetCase {
    const char* preset;
    const char* container; // what the program passes with MP4 chosen
};

// Lets gtest name each parameter by its preset in test output.
void PrintTo(const PresetCase& c, std::ostream* os) {
    *os << c.preset;
}

class EveryPreset : public RealEncode, public testing::WithParamInterface<PresetCase> {};

// The command line the program builds for a preset with one AAC track.
TEST_P(EveryPreset, EncodesAPlayableFile) {
    const QString preset = QString::fromUtf8(GetParam().preset);
    const QString container = QString::fromUtf8(GetParam().container);
    const QString out = output(preset + QStringLiteral(" out.") + container);

    // The audio options are those the program passes for one AAC track: track 1, faac, 160 Kbps,
    // dpl1 mixdown, 48, -D 0 and gain 0; -w 160 matches the source width.
    const auto result = runAdapter({QStringLiteral("-i"),
                                    clip,
                                    QStringLiteral("--preset=\"%1\"").arg(preset),
                                    QStringLiteral("-o"),
                                    out,
                                    QStringLiteral("-f"),
                                    container,
                                    QStringLiteral("-w"),
                                    QStringLiteral("160"),
                                    QStringLiteral("-a"),
                                    QStringLiteral("1"),
                                    QStringLiteral("-E"),
                                    QStringLiteral("faac"),
                                    QStringLiteral("-B"),
                                    QStringLiteral("160"),
                                    QStringLiteral("-6"),
                                    QStringLiteral("dpl1"),
                                    QStringLiteral("-R"),
                                    QStringLiteral("48"),
                                    QStringLiteral("-D"),
                                    QStringLiteral("0"),
                                    QStringLiteral("--gain"),
                                    QStringLiteral("0"),
                                    QStringLiteral("--verbose=0")},
                                   dir->path());

    ASSERT_TRUE(result.finished);
    // Finding the bare preset name in the stderr line also shows that the quotes around it were
    // removed.
    EXPECT_TRUE(result.err.contains(("+ Using preset: " + preset + "\n").toUtf8()))
        << result.err.right(400).constData();
    EXPECT_GT(QFileInfo(out).size(), corruptSize) << result.err.right(400).constData();
    // The m4v cases must also carry the MP4 "ftyp" box.
    EXPECT_TRUE(isMp4(out));
    EXPECT_TRUE(result.out.contains("\rEncoding: task 1 of 1, ")) << result.out.constData();
}

// The AppleTV presets are passed m4v as the container, the rest mp4.
const PresetCase presets[] = {
    {"Normal", "mp4"},
    {"High Profile", "mp4"},
    {"iPod", "mp4"},
    {"iPhone & iPod Touch", "mp4"},
    {"iPad", "mp4"},
    {"AppleTV", "m4v"},
    {"AppleTV 2", "m4v"},
    {"AppleTV 3", "m4v"},
    {"Android", "mp4"},
    {"Android Tablet", "mp4"},
    {"Windows Phone 8", "mp4"},
};

INSTANTIATE_TEST_SUITE_P(Presets, EveryPreset, testing::ValuesIn(presets));

TEST_F(RealEncode, MkvWithAPresetIsMatroska) {
    const QString out = output(QStringLiteral("normal.mkv"));
    // The same Normal preset with -f mkv must yield a Matroska file.
    const auto result = runAdapter({QStringLiteral("-i"), clip, QStringLiteral("--preset=Normal"),
                                    QStringLiteral("-o"), out, QStringLiteral("-f"),
                                    QStringLiteral("mkv"), QStringLiteral("--verbose=0")},
                                   dir->path());
    ASSERT_TRUE(result.finished);
    EXPECT_GT(QFileInfo(out).size(), corruptSize);
    EXPECT_TRUE(isMatroska(out));
}

// The custom profile's hand-made option set, in the program's order.
TEST_F(RealEncode, CustomProfileEncodes) {
    const QString out = output(QStringLiteral("custom.mkv"));
    // The options follow the order the program uses for its custom profile, including an x264
    // bitrate of 300 and extra -x settings.
    const auto result = runAdapter({QStringLiteral("-i"),
                                    clip,
                                    QStringLiteral("-t"),
                                    QStringLiteral("1"),
                                    QStringLiteral("--angle"),
                                    QStringLiteral("1"),
                                    QStringLiteral("-c"),
                                    QStringLiteral("1-16"),
                                    QStringLiteral("-o"),
                                    out,
                                    QStringLiteral("-f"),
                                    QStringLiteral("mkv"),
                                    QStringLiteral("--x264-tune"),
                                    QStringLiteral("film"),
                                    QStringLiteral("--decomb"),
                                    QStringLiteral("-w"),
                                    QStringLiteral("160"),
                                    QStringLiteral("--loose-anamorphic"),
                                    QStringLiteral("--modulus"),
                                    QStringLiteral("16"),
                                    QStringLiteral("--crop"),
                                    QStringLiteral("0:0:0:0"),
                                    QStringLiteral("-e"),
                                    QStringLiteral("x264"),
                                    QStringLiteral("-b"),
                                    QStringLiteral("300"),
                                    QStringLiteral("-r"),
                                    QStringLiteral("25"),
                                    QStringLiteral("--vfr"),
                                    QStringLiteral("-a"),
                                    QStringLiteral("1"),
                                    QStringLiteral("-E"),
                                    QStringLiteral("lame"),
                                    QStringLiteral("-B"),
                                    QStringLiteral("128"),
                                    QStringLiteral("-6"),
                                    QStringLiteral("stereo"),
                                    QStringLiteral("-R"),
                                    QStringLiteral("48"),
                                    QStringLiteral("-D"),
                                    QStringLiteral("0"),
                                    QStringLiteral("--gain"),
                                    QStringLiteral("-3"),
                                    QStringLiteral("-x"),
                                    QStringLiteral("b-adapt=2:rc-lookahead=50"),
                                    QStringLiteral("--verbose=0")},
                                   dir->path());
    ASSERT_TRUE(result.finished);
    EXPECT_GT(QFileInfo(out).size(), corruptSize) << result.err.right(400).constData();
    EXPECT_TRUE(isMatroska(out));
    // The encoder's stderr must name the average bitrate 300, which shows that -b reached it.
    EXPECT_TRUE(result.err.contains("average bitrate 300")) << "-b was not applied";
}

// An encode shorter than the encoder's first rate estimate still shows its
// percentage under the program's progress rule, update by update.
TEST_F(RealEncode, AShortEncodeShowsItsProgress) {
    const QString out = output(QStringLiteral("progress.mkv"));
    const auto result = runAdapter({QStringLiteral("-i"), clip, QStringLiteral("--preset=Normal"),
                                    QStringLiteral("-o"), out, QStringLiteral("-f"),
                                    QStringLiteral("mkv"), QStringLiteral("--verbose=0")},
                                   dir->path());
    ASSERT_TRUE(result.finished);
    EXPECT_TRUE(result.out.contains("fps, avg")) << result.out.constData();
    EXPECT_TRUE(result.out.endsWith('\n'));

    // Each update, as kv::encoderProgressText renders it, must be exactly a space, a number with
    // two decimals and " %", e.g. " 57.73 %".
    const QRegularExpression percentage(QStringLiteral("^ \\d+\\.\\d\\d %$"));
    int shown = 0;
    // Splitting on '\r' gives one piece per update; removing '\n' lets the last piece parse like
    // the rest, and pieces that are not updates are skipped.
    for (const QByteArray& update : result.out.split('\r')) {
        const QString line = QString::fromUtf8(update).remove(QLatin1Char('\n'));
        if (!line.startsWith(QLatin1String("Encoding: task "))) {
            continue;
        }
        const std::optional<QString> text = kv::encoderProgressText(line);
        ASSERT_TRUE(text.has_value()) << "no progress in: " << line.toStdString();
        EXPECT_TRUE(percentage.match(*text).hasMatch()) << text->toStdString();
        ++shown;
    }
    // At least one update must have been seen, so an output with no progress at all fails.
    EXPECT_GT(shown, 0) << result.out.constData();
}

// Paths relative to the working folder that begin with "-" stay paths.
TEST_F(RealEncode, PathsBeginningWithADash) {
    // The copy lies in the working folder, so "-r in.avi" and "--vfr out.mkv" are relative paths
    // that must not be read as options.
    ASSERT_TRUE(QFile::copy(clip, output(QStringLiteral("-r in.avi"))));
    const auto result =
        runAdapter({QStringLiteral("-i"), QStringLiteral("-r in.avi"),
                    QStringLiteral("--preset=Normal"), QStringLiteral("-o"),
                    QStringLiteral("--vfr out.mkv"), QStringLiteral("-f"), QStringLiteral("mkv")},
                   dir->path());
    ASSERT_TRUE(result.finished);
    EXPECT_GT(QFileInfo(output(QStringLiteral("--vfr out.mkv"))).size(), corruptSize);
}

// A cut range: start at second 1, keep 1 second.
TEST_F(RealEncode, TimeRangeInSeconds) {
    // A 3-second source with no audio leaves room for a 1-second cut starting at second 1.
    kv::test::ClipSpec clipSpec;
    clipSpec.extension = QStringLiteral("avi");
    clipSpec.seconds = 3;
    clipSpec.width = 160;
    clipSpec.height = 120;
    clipSpec.videoCodec = QStringLiteral("mpeg4");
    const QString source = kv::test::clip(clipSpec);
    const QString out = output(QStringLiteral("cut.mkv"));
    const auto result =
        runAdapter({QStringLiteral("-i"), source, QStringLiteral("--preset=Normal"),
                    QStringLiteral("--start-at"), QStringLiteral("duration:1"),
                    QStringLiteral("--stop-at"), QStringLiteral("duration:1"), QStringLiteral("-o"),
                    out, QStringLiteral("-f"), QStringLiteral("mkv")},
                   dir->path());
    ASSERT_TRUE(result.finished);
    QProcess probe;
    // ffprobe prints only the container duration as a bare number; the test allows 0.2 s either
    // side of 1 s.
    probe.start(QStringLiteral("ffprobe"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                 QStringLiteral("format=duration"), QStringLiteral("-of"),
                 QStringLiteral("csv=p=0"), out});
    ASSERT_TRUE(probe.waitForFinished(10000));
    EXPECT_NEAR(probe.readAllStandardOutput().trimmed().toDouble(), 1.0, 0.2);
}

// "--subtitle-burn 2" burns the source's second text stream.
TEST_F(RealEncode, BurnsTheNamedSubtitleStream) {
    kv::test::ClipSpec clipSpec;
    clipSpec.seconds = 1;
    clipSpec.width = 160;
    clipSpec.height = 120;
    // Two SRT tracks, English then French; with stream 2 burned, the last Render/Burn-in line in
    // the log must name the French one.
    clipSpec.subtitles = {{QStringLiteral("srt"), QStringLiteral("eng")},
                          {QStringLiteral("srt"), QStringLiteral("fre")}};
    const QString out = output(QStringLiteral("burned.mkv"));
    const auto result = runAdapter(
        {QStringLiteral("-i"), kv::test::clip(clipSpec), QStringLiteral("--preset=Normal"),
         QStringLiteral("-o"), out, QStringLiteral("-f"), QStringLiteral("mkv"),
         QStringLiteral("--subtitle-burn"), QStringLiteral("2"), QStringLiteral("--verbose=0")},
        dir->path());
    ASSERT_TRUE(result.finished);
    EXPECT_GT(QFileInfo(out).size(), corruptSize);
    QByteArray burned;
    for (const QByteArray& line : result.err.split('\n')) {
        if (line.contains("Render/Burn-in")) {
            burned = line;
        }
    }
    EXPECT_TRUE(burned.contains("Francais")) << result.err.right(600).constData();
}

// PSNR of `encoded` against `reference` by ffmpeg, -1 when it cannot tell.
double psnr(const QString& encoded, const QString& reference) {
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {QStringLiteral("-nostdin"), QStringLiteral("-i"), encoded, QStringLiteral("-i"),
                  reference, QStringLiteral("-lavfi"), QStringLiteral("psnr"), QStringLiteral("-f"),
                  QStringLiteral("null"), QStringLiteral("-")});
    if (!ffmpeg.waitForFinished(60000))
        return -1;
    const QRegularExpression average(QStringLiteral("average:([0-9.]+)"));
    const auto match = average.match(QString::fromUtf8(ffmpeg.readAllStandardError()));
    return match.hasMatch() ? match.captured(1).toDouble() : -1;
}

// 0.9.9's decomb left frames without combing alone; 1.6.1's deinterlaces
// every frame unless comb detection runs with it (about 4 dB lost).
TEST_F(RealEncode, DecombLeavesAProgressiveSourceAlone) {
    kv::test::ClipSpec detailed;
    detailed.extension = QStringLiteral("mkv");
    detailed.seconds = 1;
    detailed.width = 320;
    detailed.height = 240;
    // ffv1 is lossless, so the source is an exact reference for both encodes.
    detailed.videoCodec = QStringLiteral("ffv1");
    const QString source = kv::test::clip(detailed);
    ASSERT_FALSE(source.isEmpty());
    // quality[0] is the encode without decomb, quality[1] the one with it; -1 means not yet
    // measured or not measurable.
    double quality[2] = {-1, -1};
    for (int decomb = 0; decomb < 2; ++decomb) {
        const QString out = output(QStringLiteral("decomb%1.mkv").arg(decomb));
        QStringList args{QStringLiteral("-i"), source, QStringLiteral("--preset=\"Normal\""),
                         QStringLiteral("-o"), out,    QStringLiteral("-f"),
                         QStringLiteral("mkv")};
        if (decomb)
            args << QStringLiteral("--decomb");
        const auto result = runAdapter(args, dir->path());
        ASSERT_TRUE(result.finished);
        quality[decomb] = psnr(out, source);
    }
    // With decomb the score may fall less than 1 dB below the plain encode.
    ASSERT_GT(quality[0], 0);
    EXPECT_GT(quality[1], quality[0] - 1.0)
        << "without " << quality[0] << " dB, with " << quality[1] << " dB";
}

} // namespace
