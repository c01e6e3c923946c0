/*
 * Checks how the output name and time range are derived. timeTextSeconds turns "h:m:s" text into
 * seconds, and timeProc builds the start and stop pieces and the sample start. randomGenerator
 * draws suffixes, uniqueOutputBase uses them when a name is taken, and buildOutputName puts these
 * together with the output folder, disc label and container. NamingFixture places a source named
 * "a.b.c.mkv" in a real clips folder, so tests can create clashing files there with touch.
 */
#include "encoder/OutputName.h"
#include "encoder/EncoderSteps.h"

#include "tests/encoder/EncoderPanel.h"
#include "tests/support/TestContext.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

namespace kv {
namespace {

// Creates an empty file, and fails the test if it cannot be opened.
void touch(const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
}

struct SecondsCase {
    const char* text;
    int seconds;
};

class TimeText : public ::testing::TestWithParam<SecondsCase> {};

// Each group is weighted by position, and empty groups count as 0. For example, "1:23:45" = 3600 +
// 23·60 + 45 = 5025 and ":2:5" = 125. Empty text gives 0.
TEST_P(TimeText, GroupsCountAsHoursMinutesSeconds) {
    EXPECT_EQ(timeTextSeconds(QString::fromUtf8(GetParam().text)), GetParam().seconds);
}

INSTANTIATE_TEST_SUITE_P(Texts, TimeText,
                         ::testing::Values(SecondsCase{"1:23:45", 5025}, SecondsCase{"::45", 45},
                                           SecondsCase{":2:5", 125}, SecondsCase{"00:00:00", 0},
                                           SecondsCase{"00:05:00", 300},
                                           SecondsCase{"01:00:00", 3600}, SecondsCase{"", 0}));

struct RangeCase {
    const char* name;
    bool sample;
    bool disc;
    bool analyseOnly;
    const char* duration; // CutStopText of the analysis
    const char* entryStart;
    const char* entryStop;
    const char* startArgs;
    const char* stopArgs;
    int sampleStart;
};

class TimeRange : public ::testing::TestWithParam<RangeCase> {};

// In sample mode, a 60-second sample is cut and the entry range is ignored. Otherwise the entry
// times give "--start-at" and, as a length, "--stop-at". For example, 1:00 to 2:30 gives start 60
// and duration 90. A zero start gives no start piece. Disc and analysis jobs take the whole
// source.
TEST_P(TimeRange, PiecesAndSampleStart) {
    const RangeCase c = GetParam();
    test::TestContext t;
    t.job.SampleMode = c.sample;
    t.job.DiscJob = c.disc;
    t.job.AnalyseOnly = c.analyseOnly;
    t.job.facts.CutStopText = QString::fromUtf8(c.duration);
    t.job.EntryStartTime = QString::fromUtf8(c.entryStart);
    t.job.EntryStopTime = QString::fromUtf8(c.entryStop);
    timeProc(t.build());
    EXPECT_EQ(t.job.pieces.StartTimeArgs, QString::fromUtf8(c.startArgs));
    EXPECT_EQ(t.job.pieces.StopTimeArgs, QString::fromUtf8(c.stopArgs));
    EXPECT_EQ(t.job.SampleStartSeconds, c.sampleStart);
}

// Every sampleStart fits stopSeconds/2 − 30 with integer halving, where stopSeconds is the
// duration in sample mode and the entry stop otherwise. For example, 5025 → 2482, 119 → 29, 150 →
// 45, and 0 → −30.
INSTANTIATE_TEST_SUITE_P(
    Cases, TimeRange,
    ::testing::Values(RangeCase{"SampleOfLongFilm", true, false, false, "1:23:45", "00:00:00",
                                "00:00:00", "--start-at duration:2482", "--stop-at duration:60",
                                2482},
                      RangeCase{"SampleOfThreeMinutes", true, false, false, "0:3:0", "00:00:00",
                                "00:00:00", "--start-at duration:60", "--stop-at duration:60", 60},
                      RangeCase{"SampleIgnoresEntryRange", true, false, false, "::119", "00:01:00",
                                "00:02:00", "--start-at duration:29", "--stop-at duration:60", 29},
                      RangeCase{"EntryCut", false, false, false, "1:23:45", "00:01:00", "00:02:30",
                                "--start-at duration:60", "--stop-at duration:90", 45},
                      RangeCase{"EntryStopOnly", false, false, false, "1:23:45", "00:00:00",
                                "00:05:00", "", "--stop-at duration:300", 120},
                      RangeCase{"WholeEntry", false, false, false, "1:23:45", "00:00:00",
                                "00:00:00", "", "", -30},
                      RangeCase{"DiscTakesTheWholeSource", false, true, false, "1:23:45",
                                "00:01:00", "00:02:30", "", "", -30},
                      RangeCase{"AnalysisTakesTheWholeSource", false, false, true, "1:23:45",
                                "00:01:00", "00:02:30", "", "", -30}),
    [](const auto& info) { return std::string(info.param.name); });

// With LogDetails set, five lines are logged, each value wrapped in "%". In sample mode the user
// stop shows the whole duration.
TEST(TimeProc, DetailLines) {
    test::TestContext t;
    t.job.LogDetails = true;
    t.job.SampleMode = true;
    t.job.facts.CutStopText = QStringLiteral("1:23:45");
    timeProc(t.build());
    EXPECT_EQ(t.log.lines(),
              (QStringList{" User StartTime: %00:00:00%", " User StopTime: %1:23:45%",
                           " Start time in sec: %0%", " Stop time in sec: %5025%",
                           " Sample Middle Time: %2482%"}));
}

// Each draw must match six lowercase letters or digits, 50 draws must all differ, and the length
// follows the argument.
TEST(RandomGenerator, DrawsFromLettersAndDigitsAndDiffersCallToCall) {
    const QRegularExpression allowed(QStringLiteral("^[a-z0-9]{6}$"));
    QSet<QString> seen;
    for (int i = 0; i < 50; ++i) {
        const QString text = randomGenerator(6);
        EXPECT_TRUE(allowed.match(text).hasMatch()) << text.toStdString();
        seen.insert(text);
    }
    // Calls within one clock tick must not repeat the same text.
    EXPECT_EQ(seen.size(), 50);
    EXPECT_EQ(randomGenerator(3).size(), 3);
}

// "a.mkv" exists, so a suffix is drawn. "a_first0.mkv" exists too, so a second draw is taken and
// added to the plain "a", not to "a_first0". That gives "a_second" and uses both draws.
TEST(UniqueOutputBase, EachRetryStartsFromThePlainBaseName) {
    test::TestContext t;
    const QString folder = t.dir.path() + QLatin1Char('/');
    touch(folder + QStringLiteral("a.mkv"));
    touch(folder + QStringLiteral("a_first0.mkv"));
    QStringList draws{QStringLiteral("first0"), QStringLiteral("second")};
    const QString base = uniqueOutputBase(folder, QStringLiteral("a"), QStringLiteral("mkv"),
                                          [&] { return draws.takeFirst(); });
    EXPECT_EQ(base, folder + QStringLiteral("a_second"));
    EXPECT_TRUE(draws.isEmpty());
}

struct NamingFixture {
    NamingFixture() {
        test::fillEncoderPanel(t.panel);
        t.job.facts.SourceWidth = QStringLiteral("1280");
        rebuildResizeList(t.build());
        clips = t.dir.path() + QStringLiteral("/clips/");
        QDir().mkpath(clips);
        t.job.CurrentSource = clips + QStringLiteral("a.b.c.mkv");
    }
    test::TestContext t;
    QString clips;
};

// The base name ends at the first dot, so "a.b.c.mkv" gives "a". With no output folder set, the
// source's folder is used.
TEST(BuildOutputName, BaseNameStopsAtTheFirstDot) {
    NamingFixture f;
    buildOutputName(f.t.build());
    EXPECT_EQ(f.t.job.pieces.OutputBase, f.clips + QStringLiteral("a"));
    EXPECT_EQ(f.t.job.JobOutputFolder, f.clips);
    EXPECT_EQ(f.t.job.pieces.InputPath, f.t.job.CurrentSource);
    EXPECT_EQ(f.t.job.pieces.ContainerExt, QStringLiteral("mkv"));
}

// An existing "a.mkv" leads to "a_" plus a 6-character suffix whose file does not exist yet.
TEST(BuildOutputName, ExistingOutputGetsANewSuffix) {
    NamingFixture f;
    touch(f.clips + QStringLiteral("a.mkv"));
    buildOutputName(f.t.build());
    const QString base = f.t.job.pieces.OutputBase;
    EXPECT_TRUE(QRegularExpression(QStringLiteral("/clips/a_[a-z0-9]{6}$")).match(base).hasMatch())
        << base.toStdString();
    EXPECT_FALSE(QFile::exists(base + QStringLiteral(".mkv")));
}

// A sample keeps "a_sample" even when that file is already there.
TEST(BuildOutputName, SampleNeverGetsASuffix) {
    NamingFixture f;
    f.t.job.SampleMode = true;
    f.t.job.facts.CutStopText = QStringLiteral("0:10:0");
    touch(f.clips + QStringLiteral("a_sample.mkv"));
    buildOutputName(f.t.build());
    EXPECT_EQ(f.t.job.pieces.OutputBase, f.clips + QStringLiteral("a_sample"));
}

// The output folder gets a "/" added. On a DVD the disc label names the file, MP4 with profile
// index 8 gives "m4v", and the input loses the trailing "/" of VIDEO_TS.
TEST(BuildOutputName, OutputFolderAndDvdLabel) {
    NamingFixture f;
    f.t.job.VideoOutputFolder = f.t.dir.path() + QStringLiteral("/out"); // no trailing "/"
    f.t.job.DvdDisc = true;
    f.t.job.DiscJob = true;
    f.t.job.DiscLabel = QStringLiteral("MOVIE");
    f.t.job.CurrentSource = f.clips + QStringLiteral("VIDEO_TS/");
    f.t.panel.FormatGroupBox.setItemIndex(1);
    f.t.panel.PresetsBox.setItemIndex(8);
    buildOutputName(f.t.build());
    EXPECT_EQ(f.t.job.pieces.OutputBase, f.t.dir.path() + QStringLiteral("/out/MOVIE"));
    EXPECT_EQ(f.t.job.pieces.ContainerExt, QStringLiteral("m4v"));
    EXPECT_EQ(f.t.job.pieces.InputPath, f.clips + QStringLiteral("VIDEO_TS"));
}

// A label with a NUL byte or a "/" names one plain file in the output folder.
TEST(BuildOutputName, DvdLabelWithControlCharactersIsOnePlainName) {
    // Each NUL, "/" and newline in the label becomes "_", while dots are kept. Without an output
    // folder the file lands in the source's VIDEO_TS folder.
    NamingFixture f;
    f.t.job.DvdDisc = true;
    f.t.job.DiscJob = true;
    f.t.job.DiscLabel = QString::fromUtf8("MO\0VIE/../x\n", 12);
    f.t.job.CurrentSource = f.clips + QStringLiteral("VIDEO_TS/");
    buildOutputName(f.t.build());
    EXPECT_EQ(f.t.job.pieces.OutputBase, f.clips + QStringLiteral("VIDEO_TS/MO_VIE_.._x_"))
        << f.t.job.pieces.OutputBase.toStdString();
}

// The archive callback runs exactly once, after the picture step has set "-w 1280". The "-l 480"
// left from the previous job is cleared, and the eleven detail lines put the format and saved name
// before the picture lines.
TEST(BuildOutputName, DetailLinesThenPictureStepThenArchiveSettings) {
    NamingFixture f;
    f.t.job.LogDetails = true;
    QString widthWhenArchived;
    int archiveCalls = 0;
    f.t.ctx.captureArchiveSettings = [&] {
        ++archiveCalls;
        widthWhenArchived = f.t.job.pieces.WidthArgs;
    };
    f.t.job.pieces.HeightArgs = QStringLiteral("-l 480"); // from the previous job
    buildOutputName(f.t.build());
    EXPECT_EQ(archiveCalls, 1);
    EXPECT_EQ(widthWhenArchived, QStringLiteral("-w 1280"));
    EXPECT_TRUE(f.t.job.pieces.HeightArgs.isEmpty());
    const QStringList& lines = f.t.log.lines();
    ASSERT_EQ(lines.size(), 11);
    EXPECT_EQ(lines[5], QStringLiteral(" Output format: %mkv%"));
    EXPECT_EQ(lines[6],
              QStringLiteral(" Saved filename with path: %") + f.clips + QStringLiteral("a.mkv%"));
    EXPECT_EQ(lines[7], QStringLiteral(" Crop: Auto"));
    EXPECT_EQ(lines[10], QStringLiteral(" Width string: -w 1280"));
}

} // namespace
} // namespace kv
