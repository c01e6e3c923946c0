/*
 * Tests for analyseVideoFile and its neighbours, using generated clips and a loaded MediaInfo
 * library. Each test starts from a panel filled by initialisePanelItems, with profile 0, format 0,
 * English audio and subtitles disabled. A RecordingRunner stands in for the encoder, so starts are
 * counted but nothing runs. The checks cover the detail log lines, SourceFacts, the command
 * pieces, and the cut edits and ResizeBox that the analysis fills. They also cover the failure
 * path for an unreadable source, the rule that only a real job starts the encoder, the reading
 * half on its own and the sample button.
 */
#include "analysis/VideoAnalysis.h"
#include "analysis/MediaInfoLibrary.h"
#include "analysis/SampleButton.h"
#include "analysis/SourceTexts.h"
#include "app/LanguageNames.h"
#include "jobs/runner/ToolRunner.h"
#include "state/rules/SettingsPanel.h"
#include "tests/support/Clips.h"
#include "tests/support/TestContext.h"

#include <QDir>

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace kv::test {
namespace {

// Starts nothing; counts and keeps what it was asked to start.
class RecordingRunner : public ToolRunner {
public:
    // Events are ignored, start only records its call and returns true, and running always reports
    // false, so the analysis never waits on a tool.
    void setEvents(Events) override {}
    bool start(const QString& program, const QStringList& arguments, const QString&) override {
        ++starts;
        this->program = program;
        this->arguments = arguments;
        return true;
    }
    bool running() const override { return false; }
    void stop() override {}

    int starts = 0;
    QString program;
    QStringList arguments;
};

// This text is expected both in the message box and as entry 94 of the SPANEL section of the
// language table.
const QString kUnreadable =
    QStringLiteral("ERROR: the file is corrupt or not supported by MediaInfo.");
// SubtitleGroup index 2, the disable choice in SubtitleRules.
constexpr int kDisableSubtitles = 2;
// The PresetsBox index of the only profile in the NTSC test that receives frame rate arguments.
constexpr int kCustomProfile = 10;

AudioTrackSpec track(const char* codec, const char* language) {
    return {QString::fromLatin1(codec), QString::fromLatin1(language)};
}

class VideoAnalysisTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        toolDir = new QTemporaryDir;
        library = new MediaInfoLibrary;
        ASSERT_TRUE(library->load(installMediaInfoLibrary(toolDir->path() + QLatin1Char('/'))));
    }
    static void TearDownTestSuite() {
        delete library;
        delete toolDir;
    }

    void SetUp() override {
        // The item lists are filled first, because the indices below, and the "English" lookup in
        // AudioLang, need them to be present.
        initialisePanelItems(t.panel, languageNames(), languageCodes());
        t.panel.PresetsBox.setItemIndex(0);
        t.panel.FormatGroupBox.setItemIndex(0);
        t.panel.AudioLang.setItemIndex(int(t.panel.AudioLang.items().indexOf(u"English")));
        t.panel.SubtitleGroup.setItemIndex(kDisableSubtitles);
        t.ctx.mediaInfo = library;
        t.ctx.videoRunner = &runner;
        t.job.LogDetails = true;
        // With AnalyseOnly on by default, a test starts nothing unless it turns the flag off.
        t.job.AnalyseOnly = true;
        // The queue makes the output folder before a job: the film's partial
        // file is reserved there before the encoder starts.
        t.job.VideoOutputFolder = t.path(QStringLiteral("out/"));
        QDir().mkpath(t.job.VideoOutputFolder);
    }

    void analyse(const QString& source) {
        ASSERT_FALSE(source.isEmpty());
        t.job.CurrentSource = source;
        analyseVideoFile(t.ctx);
    }

    // The log starts with these lines; an entry starting with "~" is a
    // regular expression for the whole line.
    void expectLogStartsWith(const QStringList& expected) const {
        // Only the first expected.size() lines are compared; any later log lines are ignored.
        const QStringList& lines = t.log.lines();
        ASSERT_GE(lines.size(), expected.size()) << lines.join(u'\n').toStdString();
        for (qsizetype i = 0; i < expected.size(); ++i) {
            // For a "~" entry the rest is matched as an anchored regular expression, so "~ Video
            // bitrate..." accepts any positive number.
            if (expected[i].startsWith(QLatin1Char('~'))) {
                const QRegularExpression pattern(
                    QRegularExpression::anchoredPattern(expected[i].mid(1)));
                EXPECT_TRUE(pattern.match(lines[i]).hasMatch())
                    << "line " << i << ": " << lines[i].toStdString();
            } else {
                EXPECT_EQ(lines[i], expected[i]) << "line " << i;
            }
        }
    }

    static QString read(const QString& path, MediaStream kind, const char* parameter) {
        // Reads stream 0 of the given kind through a new MediaInfoFile.
        return MediaInfoFile(library, path).get(kind, 0, QLatin1String(parameter));
    }

    static QTemporaryDir* toolDir;
    static MediaInfoLibrary* library;
    TestContext t;
    RecordingRunner runner;
};
QTemporaryDir* VideoAnalysisTest::toolDir = nullptr;
MediaInfoLibrary* VideoAnalysisTest::library = nullptr;

TEST_F(VideoAnalysisTest, Mp4WithThreeAudioTracksLogsEveryStream) {
    ClipSpec clipSpec;
    clipSpec.extension = QStringLiteral("mp4");
    clipSpec.audio = {track("aac", "eng"), track("ac3", "fre"), track("mp3", "ger")};
    analyse(clip(clipSpec));

    // In this MP4 the video has ID 1 and the three audio tracks IDs 2..4. Hours and minutes are
    // empty because the 2 s duration "2s 0ms" has no h or mn part. The selected language follows
    // the English set in SetUp.
    expectLogStartsWith({
        QStringLiteral(" File extension: %mp4%"),
        QStringLiteral(" Video Stream Number: 1"),
        QStringLiteral(" Audio Stream Number: 3"),
        QStringLiteral(" Text Stream Number: 0"),
        QStringLiteral(" Audio ID1: %2%"),
        QStringLiteral(" Audio Codec1: %AAC%"),
        QStringLiteral(" Audio Language 1: %English%"),
        QStringLiteral(" Audio ID2: %3%"),
        QStringLiteral(" Audio Codec2: %AC-3%"),
        QStringLiteral(" Audio Language 2: %French%"),
        QStringLiteral(" Audio ID3: %4%"),
        QStringLiteral(" Audio Codec3: %MPEG Audio%"),
        QStringLiteral(" Audio Language 3: %German%"),
        QStringLiteral(" Selected audio language: %English%"),
        QStringLiteral(" Video ID1: %1%"),
        QStringLiteral(" Video duration: %2s 0ms%"),
        QStringLiteral(" Video hours: %%"),
        QStringLiteral(" Video minutes: %%"),
        QStringLiteral(" Video seconds: %2%"),
        QStringLiteral("~ Video bitrate \\(original\\): %[1-9][0-9]*%"),
        QStringLiteral(" Video frame rate %25.000%"),
        QStringLiteral(" Video standard %%"),
        QStringLiteral(" Video width: %320%"),
        QStringLiteral(" Video height: %240%"),
    });

    const SourceFacts& f = t.job.facts;
    EXPECT_EQ(f.SourceExtension, QStringLiteral("mp4"));
    EXPECT_EQ(f.AudioTrackCount, 3);
    // The fact arrays start at 0, so [1] is the second track (AC-3), and [3], one past the three
    // tracks, is empty.
    EXPECT_EQ(f.ACodec[1], QStringLiteral("AC-3"));
    EXPECT_EQ(f.ALang[2], QStringLiteral("German"));
    EXPECT_EQ(f.ACodec[3], QString());
    EXPECT_FALSE(f.BitrateIsOverall);
    // When the video stream has its own bit rate, SourceVideoBitrate equals the bitrate argument
    // and BitrateIsOverall stays false.
    EXPECT_EQ(f.SourceVideoBitrate, t.job.pieces.VideoBitrateArgs);
    // Parsing "2s 0ms" gives only seconds, so the stop text is "::2", while the start stays at
    // 00:00:00.
    EXPECT_EQ(f.CutStartText, QStringLiteral("00:00:00"));
    EXPECT_EQ(f.CutStopText, QStringLiteral("::2"));
    EXPECT_EQ(t.panel.StartEdit.text(), QStringLiteral("00:00:00"));
    EXPECT_EQ(t.panel.StopEdit.text(), QStringLiteral("::2"));
    // The size list offers the widths up to the source's.
    EXPECT_TRUE(t.panel.ResizeBox.enabled());
    EXPECT_EQ(t.panel.ResizeBox.count(), 3);
    EXPECT_FALSE(t.job.JobFailed);
    // Even with AnalyseOnly, output naming runs after the analysis and logs the output format.
    EXPECT_TRUE(t.log.lines().contains(QStringLiteral(" Output format: %mkv%")))
        << "output naming runs after the analysis";
    // AnalyseOnly is on from SetUp, so the encoder must not have been started.
    EXPECT_EQ(runner.starts, 0);
}

TEST_F(VideoAnalysisTest, TransportStreamLogsMenuIdsInHexadecimal) {
    ClipSpec clipSpec;
    clipSpec.extension = QStringLiteral("ts");
    clipSpec.videoCodec = QStringLiteral("mpeg2video");
    clipSpec.audio = {track("mp2", "")};
    analyse(clip(clipSpec));
    const QStringList& lines = t.log.lines();
    // A transport stream logs its Menu IDs in hexadecimal ("0x1"), while the audio and video
    // stream IDs appear in decimal (257 and 256).
    EXPECT_TRUE(lines.contains(QStringLiteral(" Audio Menu ID1: %0x1%")))
        << lines.join(u'\n').toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral(" Video Menu ID1: %0x1%")));
    EXPECT_TRUE(lines.contains(QStringLiteral(" Audio ID1: %257%")));
    EXPECT_TRUE(lines.contains(QStringLiteral(" Video ID1: %256%")));
}

TEST_F(VideoAnalysisTest, NtscDvdGivesStandardAndCustomProfileFrameRate) {
    ClipSpec clipSpec;
    clipSpec.extension = QStringLiteral("mpg");
    clipSpec.ntscDvd = true;
    clipSpec.audio = {{}};
    const QString source = clip(clipSpec);
    // Profiles 0 and 14 give no frame rate arguments; only the custom profile passes the source's
    // 29.970 on as "-r 29.97".
    const std::pair<int, const char*> cases[] = {{0, ""}, {kCustomProfile, "-r 29.97"}, {14, ""}};
    for (const auto& [profile, frameRateArgs] : cases) {
        SCOPED_TRACE(profile);
        t.panel.PresetsBox.setItemIndex(profile);
        analyse(source);
        EXPECT_EQ(t.job.facts.SourceStandard, QStringLiteral("NTSC"));
        EXPECT_EQ(t.job.facts.SourceFrameRate, QStringLiteral("29.970"));
        EXPECT_EQ(t.job.facts.SourceWidth, QStringLiteral("720"));
        EXPECT_EQ(t.job.facts.SourceHeight, QStringLiteral("480"));
        EXPECT_EQ(t.job.pieces.FrameRateArgs, QString::fromLatin1(frameRateArgs));
    }
    EXPECT_TRUE(t.log.lines().contains(QStringLiteral(" Video standard %NTSC%")));
}

TEST_F(VideoAnalysisTest, ThreeTextStreamsWithSubtitlesDisabledChooseNone) {
    ClipSpec clipSpec;
    clipSpec.audio = {track("aac", "eng")};
    clipSpec.subtitles = {{QStringLiteral("srt"), QStringLiteral("eng")},
                          {QStringLiteral("ass"), QStringLiteral("fre")},
                          {QStringLiteral("srt"), QStringLiteral("ger")}};
    analyse(clip(clipSpec));
    const SourceFacts& f = t.job.facts;
    EXPECT_EQ(f.TextTrackCount, 3);
    EXPECT_EQ(f.TextLang[0], QStringLiteral("English"));
    EXPECT_EQ(f.TextLang[1], QStringLiteral("French"));
    EXPECT_EQ(f.TextLang[2], QStringLiteral("German"));
    // The SRT streams report UTF-8 as their format and the ASS stream reports ASS.
    EXPECT_EQ(f.TextFormat[0], QStringLiteral("UTF-8"));
    EXPECT_EQ(f.TextFormat[1], QStringLiteral("ASS"));
    EXPECT_EQ(f.TextLang[3], QString());
    // Subtitles are disabled in SetUp, so none of the three text streams becomes a track or a burn
    // argument.
    EXPECT_EQ(t.job.pieces.SubtitleTracks, QString());
    EXPECT_EQ(t.job.pieces.SubtitleBurnArgs, QString());
    EXPECT_TRUE(t.log.lines().contains(QStringLiteral(" Text Stream Number: 3")));
}

TEST_F(VideoAnalysisTest, ContainerBitrateStandsInWhenTheVideoStreamHasNone) {
    ClipSpec clipSpec; // MKV with video and audio: MediaInfo finds no bit rate for the video
    clipSpec.audio = {track("aac", "eng")};
    const QString source = clip(clipSpec);
    ASSERT_EQ(read(source, MediaStream::Video, "BitRate/String"), QString());
    const QString overall = read(source, MediaStream::General, "OverallBitRate/String");
    ASSERT_TRUE(overall.endsWith(QStringLiteral(" Kbps"))) << overall.toStdString();

    // A value left over from an earlier source must be emptied when only the container's overall
    // rate is known.
    t.job.facts.SourceVideoBitrate = QStringLiteral("9999"); // from an earlier source
    analyse(source);
    // The expected value comes from parseBitrate itself, so "1 234 Kbps" would give "1234".
    const QString kbits = parseBitrate(overall);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[1-9][0-9]+$")).match(kbits).hasMatch());
    EXPECT_EQ(t.job.pieces.VideoBitrateArgs, kbits);
    EXPECT_TRUE(t.job.facts.BitrateIsOverall);
    EXPECT_EQ(t.job.facts.SourceVideoBitrate, QString());
    EXPECT_TRUE(
        t.log.lines().contains(QStringLiteral(" Video bitrate (overall): %") + kbits + u'%'));
}

TEST_F(VideoAnalysisTest, LongSourceFillsTheCutPanelWithMinutesAndSeconds) {
    ClipSpec clipSpec;
    clipSpec.seconds = 125;
    clipSpec.width = 64;
    clipSpec.height = 48;
    clipSpec.frameRate = QStringLiteral("1");
    clipSpec.videoCodec = QStringLiteral("mpeg4");
    analyse(clip(clipSpec));
    EXPECT_TRUE(t.log.lines().contains(QStringLiteral(" Video duration: %2mn 5s 0ms%")));
    // "2mn 5s 0ms" parses to minutes 2, seconds 5 and empty hours, which join to ":2:5".
    EXPECT_EQ(t.job.facts.CutStopText, QStringLiteral(":2:5"));
    EXPECT_EQ(t.panel.StopEdit.text(), QStringLiteral(":2:5"));
    // 64 px: only "Original" is offered.
    EXPECT_EQ(t.panel.ResizeBox.items(), QStringList{t.lang.text(LangSection::SPANEL, 9)});
}

TEST_F(VideoAnalysisTest, SubtitlePiecesOfTheLastSourceAreEmptied) {
    CommandPieces& p = t.job.pieces;
    p.SubtitleTracks = QStringLiteral("2");
    p.SubtitleBurnArgs = QStringLiteral("--subtitle-burn 2");
    p.ExternalSubArgs = QStringLiteral("--srt-file");
    p.ExternalSubPath = QStringLiteral("/old/film.srt");
    // Even with subtitles disabled, the analysis of a new source must reset every subtitle piece
    // left from the last one.
    analyse(clip({}));
    EXPECT_EQ(p.SubtitleTracks, QString());
    EXPECT_EQ(p.SubtitleBurnArgs, QString());
    EXPECT_EQ(p.ExternalSubArgs, QString());
    EXPECT_EQ(p.ExternalSubPath, QString());
}

struct UnreadableCase {
    const char* name;
    bool earlierAnalysis;
    bool logDetails;
};

TEST_F(VideoAnalysisTest, UnreadableSourceIsReportedAndFails) {
    // The rows vary whether a good source was analysed first and whether details are logged.
    const UnreadableCase cases[] = {
        {"fresh, details", false, true},
        {"fresh, quiet", false, false},
        // A source without video must not pass on the width of the last one.
        {"after a good source", true, true},
    };
    for (const UnreadableCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestContext fresh;
        fresh.ctx.mediaInfo = library;
        fresh.ctx.videoRunner = &runner;
        initialisePanelItems(fresh.panel, languageNames(), languageCodes());
        fresh.panel.PresetsBox.setItemIndex(0);
        fresh.panel.FormatGroupBox.setItemIndex(0);
        // Turning AnalyseOnly off makes this a real job, so the failure must be what stops the
        // encoder.
        fresh.job.AnalyseOnly = false; // a real job: must still start nothing
        if (c.earlierAnalysis) {
            fresh.job.LogDetails = false;
            fresh.job.AnalyseOnly = true;
            fresh.job.CurrentSource = clip({});
            analyseVideoFile(fresh.ctx);
            ASSERT_FALSE(fresh.job.JobFailed);
            ASSERT_EQ(fresh.job.facts.SourceWidth, QStringLiteral("320"));
            fresh.job.AnalyseOnly = false;
            // The log is emptied so the checks below only see what the unreadable source produced.
            fresh.log.clear();
        }
        fresh.job.LogDetails = c.logDetails;
        fresh.job.CurrentSource = textFileNamed(fresh.dir.path(), QStringLiteral("holiday.avi"));
        // The runner is shared by all rows, so each row compares against its own count from before
        // the call.
        const int startsBefore = runner.starts;
        analyseVideoFile(fresh.ctx);

        EXPECT_TRUE(fresh.job.JobFailed);
        EXPECT_FALSE(fresh.panel.ResizeBox.enabled());
        EXPECT_EQ(fresh.messages.shown, QStringList{kUnreadable});
        EXPECT_EQ(fresh.lang.text(LangSection::SPANEL, 94), kUnreadable);
        // The time stamp comes first on the line. The message is logged only when details are on.
        EXPECT_EQ(fresh.log.lines().contains(QStringLiteral("12:00:00: ") + kUnreadable),
                  c.logDetails);
        // The log file reaches disk only when details are logged.
        EXPECT_EQ(QFileInfo::exists(fresh.log.filePath()), c.logDetails);
        EXPECT_EQ(runner.starts, startsBefore);
    }
}

TEST_F(VideoAnalysisTest, OnlyARealJobStartsTheEncoder) {
    const QString source = clip({});
    analyse(source);
    EXPECT_EQ(runner.starts, 0) << "AnalyseOnly starts nothing";

    t.job.AnalyseOnly = false;
    analyse(source);
    EXPECT_EQ(runner.starts, 1);
    // On a real job the source path is among the arguments given to the encoder.
    EXPECT_TRUE(runner.arguments.contains(source));
}

TEST_F(VideoAnalysisTest, ReadingHalfNamesNothingAndStartsNothing) {
    t.job.AnalyseOnly = false;
    t.job.CurrentSource = clip({});
    analyseVideoSource(t.ctx);
    EXPECT_EQ(t.job.facts.SourceWidth, QStringLiteral("320"));
    // An empty OutputBase shows that the naming step did not run.
    EXPECT_EQ(t.job.pieces.OutputBase, QString());
    EXPECT_FALSE(t.log.lines().contains(QStringLiteral(" Output format: %mkv%")));
    EXPECT_EQ(runner.starts, 0);
}

TEST_F(VideoAnalysisTest, WithoutDetailsTheAnalysisLogsNothing) {
    t.job.LogDetails = false;
    ClipSpec clipSpec;
    clipSpec.audio = {track("aac", "eng")};
    analyse(clip(clipSpec));
    // Without details nothing is logged and no log file is made, yet the facts are still read.
    EXPECT_EQ(t.log.lines(), QStringList{});
    EXPECT_FALSE(QFileInfo::exists(t.log.filePath()));
    EXPECT_EQ(t.job.facts.ALang[0], QStringLiteral("English"));
}

TEST_F(VideoAnalysisTest, ChosenSizeKeepsTheEntrysList) {
    const QStringList own{QStringLiteral("Original"), QStringLiteral("240 px")};
    t.panel.ResizeBox.setItems(own);
    t.panel.ResizeBox.setItemIndex(1);
    // When ResizeChosen is set, the analysis keeps the list and selection the entry already had
    // instead of rebuilding them.
    t.session.ResizeChosen = true;
    analyse(clip({}));
    EXPECT_EQ(t.panel.ResizeBox.items(), own);
    EXPECT_EQ(t.panel.ResizeBox.itemIndex(), 1);
}

TEST_F(VideoAnalysisTest, SampleButtonAnalysesTheChosenFileAsASample) {
    t.job.LogDetails = false;
    t.job.JobFailed = true;
    t.job.DiscJob = true;
    // The sample button sets SampleMode, clears AnalyseOnly and DiscJob and turns LogDetails on,
    // whatever they were before.
    makeSampleBtnClick(t.ctx, clip({}));

    EXPECT_TRUE(t.job.SampleMode);
    EXPECT_FALSE(t.job.AnalyseOnly);
    EXPECT_FALSE(t.job.DiscJob);
    EXPECT_TRUE(t.job.LogDetails);
    // The refusal empties the log in memory; the file keeps what was written.
    QFile file(t.log.filePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The log file's lines are split on CRLF.
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"));
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines[0], QStringLiteral("12:00:00: RUN a sample"));
    EXPECT_EQ(lines[1], QStringLiteral("12:00:00: Get MediaInfo..."));
    EXPECT_EQ(lines[2], QStringLiteral(" File extension: %mkv%"));
    EXPECT_TRUE(
        lines.contains(QStringLiteral(" ERROR: the source is too short to make a sample.")));
    // Two seconds are too short for a sample: refused, nothing started.
    EXPECT_TRUE(t.job.JobFailed);
    EXPECT_EQ(runner.starts, 0);
}

TEST_F(VideoAnalysisTest, CancelledSampleDialogAnalysesNothing) {
    t.job.AddButtonUsed = true;
    t.job.CurrentSource = QStringLiteral("/earlier/source.mkv");
    makeSampleBtnClick(t.ctx, QString());
    // An empty path stands for a cancelled dialog: only the RUN line is logged and the earlier
    // source is cleared.
    EXPECT_EQ(t.log.lines(), QStringList{QStringLiteral("12:00:00: RUN a sample")});
    EXPECT_EQ(t.job.CurrentSource, QString());
    // A cancel is not a failure, so JobFailed stays false and nothing is started.
    EXPECT_FALSE(t.job.JobFailed);
    EXPECT_EQ(runner.starts, 0);
}

} // namespace
} // namespace kv::test
