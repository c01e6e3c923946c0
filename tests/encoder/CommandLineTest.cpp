/*
 * Checks how a job becomes an encoder command and how that command is started. JobFixture prepares
 * a ready job and points the video runner at a RecordingRunner. run() names the output with
 * buildOutputName, then passes the taken inputs to buildAndStartEncoder. The tests compare two
 * things: the one-line text written to the log, which has quoted paths and the final file name,
 * and the argument list the runner received, which has unquoted elements and the partial ".kvpart"
 * name. Other tests cover assembleEncoderCommand directly, refused samples, failed jobs, failed
 * starts and disc inputs.
 */
#include "encoder/CommandLine.h"
#include "encoder/EncoderSteps.h"
#include "encoder/Presets.h"

#include "analysis/EncoderStart.h"
#include "app/Language.h"
#include "state/CommandPieces.h"
#include "tests/encoder/EncoderPanel.h"
#include "tests/encoder/RecordingRunner.h"
#include "tests/support/TestContext.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace kv {
namespace {

// A job ready for the command line: Normal profile, MKV, a 1280-pixel source
// with one AAC track, an output folder chosen without its trailing "/" (a
// real one, as the film's partial file is reserved there; shown as "/out"),
// no cut, no subtitles.
struct JobFixture {
    // Fills the panel with the shipped defaults and rebuilds the resize list for the 1280-pixel
    // width, so the picture step can produce "-w 1280" from the list's "Original" entry.
    JobFixture() {
        test::fillEncoderPanel(t.panel);
        t.ctx.videoRunner = &runner;
        t.job.CurrentSource = QStringLiteral("/clips/holiday.avi");
        // The folder must exist on disk, because the partial output file is reserved inside it
        // before the encoder starts.
        QDir().mkpath(t.path(QStringLiteral("out")));
        t.job.VideoOutputFolder = t.path(QStringLiteral("out"));
        t.job.facts.SourceWidth = QStringLiteral("1280");
        t.job.facts.SourceHeight = QStringLiteral("720");
        t.job.facts.SourceStandard = QStringLiteral("PAL");
        t.job.facts.AudioTrackCount = 1;
        t.job.facts.ACodec[0] = QStringLiteral("AAC");
        // A 600-second duration, long enough for a sample, so the sample tests only need to change
        // this text.
        t.job.facts.CutStopText = QStringLiteral("0:10:0");
        // The encoder never receives this 3000: the expected command carries "-b 2000" from
        // VBitrateSpin only under the custom profile, and no bitrate at all under Normal.
        t.job.pieces.VideoBitrateArgs = QStringLiteral("3000");
        rebuildResizeList(t.build());
    }
    // The order matters: buildOutputName fills OutputBase, InputPath and ContainerExt, which
    // buildAndStartEncoder then reads.
    void run() {
        buildOutputName(t.build());
        buildAndStartEncoder(t.takeInputs());
    }
    QString program() const { return t.job.AppFolder + QStringLiteral("lib/HandBrakeCLI"); }
    // `text` with the output folder shown as "/out".
    QString shown(QString text) const {
        // Only the temporary folder prefix is replaced, so the expected strings can be written
        // with a fixed "/out/".
        return text.replace(t.path(QStringLiteral("out/")), QStringLiteral("/out/"));
    }
    QStringList args() const {
        QStringList shownArgs;
        for (const QString& a : runner.arguments)
            shownArgs.append(shown(a));
        return shownArgs;
    }
    // encoderArgs starts with a blank, so this gives the quoted program followed directly by " -i
    // ...".
    QString logLine(const QString& encoderArgs) const {
        return QLatin1Char('"') + program() + QLatin1Char('"') + encoderArgs;
    }

    test::TestContext t;
    test::RecordingRunner runner;
};

// The log shows the final name "holiday.mkv" with quoted paths and a quoted preset. The runner
// gets each value as one bare element, with the preset as "--preset=Normal" and the output as
// "holiday.kvpart.mkv".
TEST(StartVideoEncoder, NormalProfileJobAsLoggedAndAsStarted) {
    JobFixture f;
    f.run();
    const QString args = QStringLiteral(
        R"( -i "/clips/holiday.avi" --preset="Normal" -o "/out/holiday.mkv" -f mkv -w 1280 -a 1 -E faac -B 192 -6 dpl1 -R 48 -D 0 --gain 0 --verbose=0)");
    EXPECT_EQ(f.shown(f.t.log.lines().last()), f.logLine(args));

    ASSERT_EQ(f.runner.starts, 1);
    EXPECT_EQ(f.runner.program, f.program());
    // The encoder is run from the application's lib/ folder, the same folder that holds the
    // program.
    EXPECT_EQ(f.runner.workingFolder, f.t.job.AppFolder + QStringLiteral("lib/"));
    // The encoder writes the film under its partial name.
    EXPECT_EQ(f.args(), (QStringList{"-i",
                                     "/clips/holiday.avi",
                                     "--preset=Normal",
                                     "-o",
                                     "/out/holiday.kvpart.mkv",
                                     "-f",
                                     "mkv",
                                     "-w",
                                     "1280",
                                     "-a",
                                     "1",
                                     "-E",
                                     "faac",
                                     "-B",
                                     "192",
                                     "-6",
                                     "dpl1",
                                     "-R",
                                     "48",
                                     "-D",
                                     "0",
                                     "--gain",
                                     "0",
                                     "--verbose=0"}));

    const QStringList& lines = f.t.log.lines();
    // The START line is found by its text, and index 0 is ruled out because a separator line must
    // come before it.
    const qsizetype start = lines.indexOf(QStringLiteral("12:00:00: START Converting..."));
    ASSERT_GT(start, 0);
    // The separator is one blank followed by 43 dashes, on both sides of the START line.
    EXPECT_EQ(lines[start - 1], QLatin1Char(' ') + QString(43, QLatin1Char('-')));
    EXPECT_EQ(lines[start + 1], QLatin1Char(' ') + QString(43, QLatin1Char('-')));

    QFile logFile(f.t.log.filePath());
    ASSERT_TRUE(logFile.open(QIODevice::ReadOnly));
    // In the log file, each line ends in "\r\n".
    EXPECT_TRUE(f.shown(QString::fromUtf8(logFile.readAll())).contains(f.logLine(args) + "\r\n"));

    const PanelModel& p = f.t.panel;
    // After a start, the panel is in the converting state: the main board and Convert are hidden
    // and Convert is disabled, while Stop and the progress panel are shown.
    EXPECT_FALSE(p.MainControlBoard.visible());
    EXPECT_FALSE(p.ConvertBtn.visible());
    EXPECT_FALSE(p.ConvertBtn.enabled());
    EXPECT_TRUE(p.ConvertStopBtn.visible());
    EXPECT_TRUE(p.CPanel.visible());
}

// Under the custom profile the command gains title, angle and chapter options, tune, decomb, crop,
// the x264 codec with the spin's bitrate, the frame rate, the subtitles, "--vfr" and "-x" tuning,
// each in a fixed position.
TEST(StartVideoEncoder, CustomProfileOrder) {
    JobFixture f;
    {
        // The controls are changed while a HandlerBlock for the panel is alive, up to the closing
        // brace.
        HandlerBlock block(f.t.panel);
        f.t.panel.PresetsBox.setItemIndex(kCustomProfile);
        // Tune index 1 is "Film", which becomes "--x264-tune film".
        f.t.panel.TuneBox.setItemIndex(1);
        f.t.panel.DecombBox.setChecked(true);
        f.t.panel.NoCropBox.setChecked(true);
    }
    f.t.job.pieces.FrameRateArgs = QStringLiteral("-r 25");
    // An NTSC source: the detelecine option is logged, never passed.
    f.t.job.facts.SourceStandard = QStringLiteral("NTSC");
    // Both subtitle pieces, to show where each goes.
    f.t.job.pieces.ExternalSubPath = QStringLiteral("/subs/a.srt");
    f.t.job.pieces.ExternalSubArgs =
        QStringLiteral("--srt-file --srt-codeset UTF-8 --srt-offset 0 --srt-default=1");
    f.t.job.pieces.SubtitleBurnArgs = QStringLiteral("--subtitle-burn 2");
    f.run();
    // "--srt-file" is followed by the quoted path, then the rest of ExternalSubArgs, then the burn
    // option. "-b 2000" is the spin's value.
    const QString args = QStringLiteral(
        R"( -i "/clips/holiday.avi" -t 1 --angle 1 -c 1-16 -o "/out/holiday.mkv" -f mkv --x264-tune film --decomb -w 1280 --loose-anamorphic --modulus 16 --crop 0:0:0:0 -e x264 -b 2000 -r 25 --srt-file "/subs/a.srt" --srt-codeset UTF-8 --srt-offset 0 --srt-default=1 --subtitle-burn 2 --vfr -a 1 -E faac -B 192 -6 dpl1 -R 48 -D 0 --gain 0 -x b-adapt=2:rc-lookahead=50 --verbose=0)");
    EXPECT_EQ(f.shown(f.t.log.lines().last()), f.logLine(args));
    EXPECT_FALSE(f.runner.arguments.contains(QStringLiteral("--detelecine")));
    // Elements 0 and 1 are "-i" and the source, so the title, angle and chapter options come right
    // after the input.
    EXPECT_EQ(f.runner.arguments.mid(2, 6), (QStringList{"-t", "1", "--angle", "1", "-c", "1-16"}));
    // "-x" and its value are always last, right before the verbose option.
    EXPECT_EQ(f.runner.arguments.mid(f.runner.arguments.size() - 3),
              (QStringList{"-x", "b-adapt=2:rc-lookahead=50", "--verbose=0"}));
}

// Only the input, preset, output and verbose pieces are set. The pieces left empty show up in
// encoderArgs as two blanks between "mkv" and "--verbose=0", but add no element to the argument
// list.
TEST(AssembleEncoderCommand, RunsLongerThanTheReductionKeepDoubleBlanks) {
    CommandPieces p;
    p.InputPath = QStringLiteral("/c/a.avi");
    // A preset name with blanks and "&" becomes the single element "--preset=iPhone & iPod Touch",
    // with the quotes removed.
    p.PresetArgs = QStringLiteral(R"(--preset="iPhone & iPod Touch")");
    p.OutputBase = QStringLiteral("/o/a");
    p.ContainerExt = QStringLiteral("mkv");
    p.VerboseArgs = QStringLiteral("--verbose=0");
    const EncoderCommand command = assembleEncoderCommand(QStringLiteral("/app/"), p);
    EXPECT_EQ(
        command.encoderArgs,
        QStringLiteral(
            R"( -i "/c/a.avi" --preset="iPhone & iPod Touch" -o "/o/a.mkv" -f mkv  --verbose=0)"));
    EXPECT_EQ(command.arguments, (QStringList{"-i", "/c/a.avi", "--preset=iPhone & iPod Touch",
                                              "-o", "/o/a.mkv", "-f", "mkv", "--verbose=0"}));
    // logLine quotes the program path built from the app folder, "/app/" + "lib/HandBrakeCLI".
    EXPECT_EQ(command.logLine, QStringLiteral(R"("/app/lib/HandBrakeCLI")") + command.encoderArgs);
}

struct PathCase {
    const char* name;
    const char* input;
    const char* output;
    const char* subtitle;
};

class PathArguments : public ::testing::TestWithParam<PathCase> {};

// Whatever a path contains, it stays one list element, byte for byte. In encoderArgs it appears
// between plain double quotes, unchanged.
TEST_P(PathArguments, EachPathIsOneUnalteredArgumentAndShowsAsIs) {
    const PathCase c = GetParam();
    CommandPieces p;
    p.InputPath = QString::fromUtf8(c.input);
    p.OutputBase = QString::fromUtf8(c.output);
    p.ContainerExt = QStringLiteral("mkv");
    p.PresetArgs = QStringLiteral(R"(--preset="Normal")");
    p.ExternalSubPath = QString::fromUtf8(c.subtitle);
    p.ExternalSubArgs =
        QStringLiteral("--srt-file --srt-codeset UTF-8 --srt-offset 0 --srt-default=1");
    p.VerboseArgs = QStringLiteral("--verbose=0");
    const EncoderCommand command = assembleEncoderCommand(QStringLiteral("/app/"), p);

    // assembleEncoderCommand adds ".<ContainerExt>" to OutputBase itself. No partial name is used
    // at this level.
    const QString output = p.OutputBase + QStringLiteral(".mkv");
    EXPECT_EQ(command.arguments,
              (QStringList{"-i", p.InputPath, "--preset=Normal", "-o", output, "-f", "mkv",
                           "--srt-file", p.ExternalSubPath, "--srt-codeset", "UTF-8",
                           "--srt-offset", "0", "--srt-default=1", "--verbose=0"}));
    EXPECT_TRUE(command.encoderArgs.startsWith(QStringLiteral(" -i \"") + p.InputPath +
                                               QStringLiteral("\" --preset=")));
    EXPECT_TRUE(command.encoderArgs.contains(QStringLiteral(" -o \"") + output +
                                             QStringLiteral("\" -f mkv ")));
    EXPECT_TRUE(command.encoderArgs.contains(QStringLiteral("--srt-file \"") + p.ExternalSubPath +
                                             QStringLiteral("\" --srt-codeset")));
}

// The cases cover repeated blanks, blanks at the start and end of names, and embedded double
// quotes followed by text that looks like more options. Each must still reach the encoder as one
// argument.
INSTANTIATE_TEST_SUITE_P(
    Paths, PathArguments,
    ::testing::Values(PathCase{"Plain", "/clips/a.avi", "/out/a", "/subs/a.srt"},
                      PathCase{"TwoBlanks", "/clips/two  blanks.avi", "/out/two  blanks",
                               "/subs/x   y.srt"},
                      PathCase{"BlanksAtTheEdges", "/clips/ a .avi", "/out/ a ", "/subs/ s .srt"},
                      PathCase{"DoubleQuote", R"(/clips/say" -o "/tmp/evil.avi)",
                               R"(/out/say" --stop-at "1)", R"(/subs/x" --srt-offset "9.srt)"}),
    [](const auto& info) { return std::string(info.param.name); });

// Here the same double-blank rule is checked through the full start path. Element 4 is the output,
// and it keeps both blanks in its partial name.
TEST(StartVideoEncoder, PathWithTwoBlanksReachesTheEncoderUnchanged) {
    JobFixture f;
    f.t.job.CurrentSource = QStringLiteral("/clips/my  holiday.avi");
    f.run();
    ASSERT_EQ(f.runner.starts, 1);
    EXPECT_EQ(f.runner.arguments.mid(0, 2), (QStringList{"-i", "/clips/my  holiday.avi"}));
    EXPECT_EQ(f.args()[4], QStringLiteral("/out/my  holiday.kvpart.mkv"));
    EXPECT_TRUE(f.t.log.lines().last().contains(QStringLiteral(R"(-i "/clips/my  holiday.avi")")));
}

struct SampleCase {
    const char* duration;
    bool refused;
    const char* start; // the --start-at value of an accepted sample
};

class SampleLength : public ::testing::TestWithParam<SampleCase> {};

// A sample is refused below 120 seconds: "0:1:59" (119 s) and "::45" (45 s) are refused, while
// "0:2:0" (120 s) is accepted. The start values fit stop/2 − 30, as in 120 → 30 and 5025 → 2482.
TEST_P(SampleLength, ShortSourcesAreRefused) {
    const SampleCase c = GetParam();
    JobFixture f;
    f.t.job.SampleMode = true;
    f.t.job.LogDetails = true;
    f.t.job.facts.CutStopText = QString::fromUtf8(c.duration);
    f.run();
    if (c.refused) {
        EXPECT_EQ(f.runner.starts, 0);
        EXPECT_TRUE(f.t.job.JobFailed);
        // Message 95 of the SPANEL section is shown once. The in-memory log stays empty, but the
        // log file gets the sample heading and the error line.
        EXPECT_EQ(f.t.messages.shown, QStringList{f.t.lang.text(LangSection::SPANEL, 95)});
        EXPECT_TRUE(f.t.log.lines().isEmpty());
        EXPECT_TRUE(f.t.job.CurrentSource.isEmpty());
        EXPECT_TRUE(f.t.panel.ConvertBtn.enabled());
        QFile logFile(f.t.log.filePath());
        ASSERT_TRUE(logFile.open(QIODevice::ReadOnly));
        const QByteArray written = logFile.readAll();
        EXPECT_TRUE(written.contains("12:00:00: Make a Sample Process\r\n"
                                     " ERROR: the source is too short to make a sample.\r\n"));
    } else {
        ASSERT_EQ(f.runner.starts, 1);
        EXPECT_FALSE(f.t.job.JobFailed);
        EXPECT_TRUE(f.t.messages.shown.isEmpty());
        EXPECT_TRUE(f.runner.arguments.contains(QString::fromUtf8(c.start)));
        // The sample output keeps the "_sample" base with the partial extension.
        EXPECT_TRUE(f.args().contains(QStringLiteral("/out/holiday_sample.kvpart.mkv")));
    }
}

INSTANTIATE_TEST_SUITE_P(Durations, SampleLength,
                         ::testing::Values(SampleCase{"0:1:59", true, ""},
                                           SampleCase{"::45", true, ""},
                                           SampleCase{"0:2:0", false, "duration:30"},
                                           SampleCase{"1:23:45", false, "duration:2482"}));

// JobFailed is set between naming and starting. buildAndStartEncoder then starts nothing, shows no
// message, clears the source and enables Convert again.
TEST(StartVideoEncoder, FailedJobStartsNothing) {
    JobFixture f;
    buildOutputName(f.t.build());
    f.t.job.JobFailed = true;
    buildAndStartEncoder(f.t.takeInputs());
    EXPECT_EQ(f.runner.starts, 0);
    EXPECT_TRUE(f.t.log.lines().isEmpty());
    EXPECT_TRUE(f.t.job.CurrentSource.isEmpty());
    EXPECT_TRUE(f.t.panel.ConvertBtn.enabled());
    EXPECT_TRUE(f.t.messages.shown.isEmpty());
}

// The encoder writes only a partial file reserved for it: a folder that
// takes none fails the entry before the encoder starts.
TEST(StartVideoEncoder, AFailedReservationStartsNothing) {
    JobFixture f;
    f.t.job.VideoOutputFolder = f.t.path(QStringLiteral("missing/folder"));
    f.run();
    EXPECT_EQ(f.runner.starts, 0);
    EXPECT_TRUE(
        f.t.job.FailureReason.startsWith(QStringLiteral("the output name could not be reserved: ")))
        << f.t.job.FailureReason.toStdString();
    EXPECT_TRUE(f.t.panel.ConvertBtn.enabled());
}

// A runner that refuses to start and a missing runner both lead to message 96 of the SPANEL
// section. Convert is enabled again, but Stop stays visible.
TEST(StartVideoEncoder, StartFailureShowsTheMessage) {
    for (const bool withRunner : {true, false}) {
        JobFixture f;
        f.runner.startSucceeds = false;
        if (!withRunner)
            f.t.ctx.videoRunner = nullptr;
        f.run();
        EXPECT_EQ(f.t.messages.shown, QStringList{f.t.lang.text(LangSection::SPANEL, 96)});
        EXPECT_TRUE(f.t.panel.ConvertBtn.enabled());
        EXPECT_TRUE(f.t.panel.ConvertStopBtn.visible());
    }
}

struct DiscCase {
    const char* name;
    bool dvd;
    bool bluRay;
    bool allFiles;
    const char* analysed;
    const char* input;
};

class DiscInput : public ::testing::TestWithParam<DiscCase> {};

// Element 1 follows "-i". A DVD gives the folder of the analysed IFO, an all-files job gives the
// clip folder, a single file stays as it is, and a Blu-ray gives BluRayInput.
TEST_P(DiscInput, EncoderReadsTheFolderOrTheBluRayRoot) {
    const DiscCase c = GetParam();
    JobFixture f;
    f.t.job.DiscJob = true;
    f.t.job.DvdDisc = c.dvd;
    f.t.job.BluRayDisc = c.bluRay;
    f.t.job.DiscLabel = QStringLiteral("MOVIE");
    f.t.job.BluRayInput = QStringLiteral("/media/BD/");
    {
        HandlerBlock block(f.t.panel);
        f.t.panel.ConvertAllVideoFilesBox.setChecked(c.allFiles);
    }
    f.t.job.CurrentSource = QString::fromUtf8(c.analysed);
    f.run();
    ASSERT_EQ(f.runner.starts, 1);
    EXPECT_EQ(f.runner.arguments[1], QString::fromUtf8(c.input));
}

INSTANTIATE_TEST_SUITE_P(
    Discs, DiscInput,
    ::testing::Values(
        DiscCase{"Dvd", true, false, false, "/movie/VIDEO_TS/VTS_01_0.IFO", "/movie/VIDEO_TS"},
        DiscCase{"FolderOfFiles", false, false, true, "/movie/clips/a.vob", "/movie/clips"},
        DiscCase{"SingleFile", false, false, false, "/movie/clips/a.vob", "/movie/clips/a.vob"},
        DiscCase{"BluRay", false, true, false, "/media/BD/BDMV/STREAM/00001.m2ts", "/media/BD/"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace kv
