/*
 * Checks how chooseSubtitles picks text streams from the source facts and the panel's subtitle
 * choice, and what it writes to the track list, the burn option, the external file pieces and the
 * log. The Subtitles fixture sets up the choice list, English as the own language and the language
 * code list; setTexts writes the streams into tc.job.facts, and dirtyPieces fills the pieces with
 * old values so that each analysis is seen to start afresh. Further tests turn the external file
 * pieces into an argument list and a log text, and one hands the chosen pieces to the real
 * encoder.
 */
#include "encoder/Subtitles.h"

#include "app/LanguageNames.h"
#include "encoder/EncoderSteps.h"
#include "state/rules/SubtitleRules.h"
#include "tests/support/Clips.h"
#include "tests/support/TestContext.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <vector>

namespace kv {
namespace {

const QString kSection = QStringLiteral("Korvalin");

// Indices into the SubtitleGroup list the fixture sets, in the same order, so setItemIndex with a
// Choice selects the matching entry.
enum Choice { KeepOwn = 0, KeepEvery = 1, Disable = 2, UseExternal = 3 };

struct Text {
    const char* format;
    const char* language;
};

const Text eng_utf8{"UTF-8", "English"};
const Text fre_utf8{"UTF-8", "French"};
const Text ger_pgs{"PGS", "German"};
const Text eng_teletext{"Teletext", "English"};
const Text eng_teletext_sub{"Teletext Subtitle", "English"};

class Subtitles : public ::testing::Test {
protected:
    Subtitles() {
        tc.panel.SubtitleGroup.setItems(
            {"Keep own subtitle", "Keep every subtitles", "Disable subtitles", "Use external"});
        tc.panel.SubtitleGroup.setItemIndex(KeepOwn);
        tc.panel.SubtitleLang.setItems(languageNames());
        // English is the own language: KeepOwn picks the first usable stream whose language reads
        // English.
        tc.panel.SubtitleLang.setText(QStringLiteral("English"));
        tc.panel.SrtLangBox.setItems(languageCodes());
    }

    void setTexts(const std::vector<Text>& texts) {
        SourceFacts& facts = tc.job.facts;
        facts.TextTrackCount = int(texts.size());
        // Every slot is cleared first, so a shorter list set after a longer one leaves none of the
        // earlier call's streams behind.
        facts.TextFormat.fill({});
        facts.TextLang.fill({});
        for (std::size_t i = 0; i < texts.size(); ++i) {
            facts.TextFormat[i] = QString::fromLatin1(texts[i].format);
            facts.TextLang[i] = QString::fromLatin1(texts[i].language);
        }
    }

    // What a previous job left behind; every analysis starts without it.
    void dirtyPieces() {
        CommandPieces& p = tc.job.pieces;
        // Track 9 lies beyond any stream these tests set, so a value that is not reset shows up as
        // a mismatch.
        p.SubtitleTracks = "9";
        p.SubtitleBurnArgs = "--subtitle-burn 9";
        p.ExternalSubArgs = "--srt-file --srt-codeset UTF-8";
        p.ExternalSubPath = "/old.srt";
    }

    test::TestContext tc;
};

// name becomes the test's name; tracks is the expected comma-separated list of 1-based stream
// numbers, and burn the expected burn option.
struct ChoiceCase {
    const char* name;
    std::vector<Text> texts;
    int choice;
    const char* tracks;
    const char* burn;
};

class SubtitleChoice : public Subtitles, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(SubtitleChoice, ChoosesStreamsAndBurnOption) {
    const ChoiceCase& c = GetParam();
    setTexts(c.texts);
    tc.panel.SubtitleGroup.setItemIndex(c.choice);
    // Set in every case, so UseExternal always has a file to use.
    tc.panel.ExternalSubEdit.setText("/home/me/film.srt");
    dirtyPieces();

    chooseSubtitles(tc.build());

    EXPECT_EQ(tc.job.pieces.SubtitleTracks, QString::fromLatin1(c.tracks));
    EXPECT_EQ(tc.job.pieces.SubtitleBurnArgs, QString::fromLatin1(c.burn));
    // With UseExternal and at least one stream, the external pieces are left to the tests below;
    // in every other case they must be empty.
    if (c.choice != UseExternal || c.texts.empty()) {
        EXPECT_EQ(tc.job.pieces.ExternalSubArgs, "");
        EXPECT_EQ(tc.job.pieces.ExternalSubPath, "");
    }
}

// With no streams, every choice yields nothing. KeepOwn with several streams burns the first
// English one: for French, English, German that is stream 2, giving "2" and "--subtitle-burn 2".
// KeepEvery lists all the streams without burning any, and Teletext or Teletext Subtitle streams
// are skipped even when they are in the own language.
INSTANTIATE_TEST_SUITE_P(
    Cases, SubtitleChoice,
    ::testing::Values(
        ChoiceCase{"NoTextKeepOwn", {}, KeepOwn, "", ""},
        ChoiceCase{"NoTextKeepEvery", {}, KeepEvery, "", ""},
        ChoiceCase{"NoTextExternal", {}, UseExternal, "", ""},
        // One stream: chosen for the log, never burned.
        ChoiceCase{"OneKeepOwnMatching", {eng_utf8}, KeepOwn, "1", ""},
        ChoiceCase{"OneKeepOwnOtherLanguage", {fre_utf8}, KeepOwn, "", ""},
        ChoiceCase{"OneKeepEvery", {fre_utf8}, KeepEvery, "1", ""},
        ChoiceCase{"OneDisable", {eng_utf8}, Disable, "", ""},
        ChoiceCase{"OneExternal", {eng_utf8}, UseExternal, "", ""},
        ChoiceCase{"ThreeKeepOwnMatching",
                   {fre_utf8, eng_utf8, ger_pgs},
                   KeepOwn,
                   "2",
                   "--subtitle-burn 2"},
        ChoiceCase{"ThreeKeepOwnFirstMatchWins",
                   {eng_utf8, fre_utf8, eng_utf8},
                   KeepOwn,
                   "1",
                   "--subtitle-burn 1"},
        ChoiceCase{"ThreeKeepOwnNoneMatching",
                   {fre_utf8, ger_pgs, fre_utf8},
                   KeepOwn,
                   "",
                   "--subtitle-burn "},
        ChoiceCase{"ThreeKeepEvery", {fre_utf8, eng_utf8, ger_pgs}, KeepEvery, "1,2,3", ""},
        ChoiceCase{"ThreeDisable", {fre_utf8, eng_utf8, ger_pgs}, Disable, "", ""},
        ChoiceCase{"ThreeExternal", {fre_utf8, eng_utf8, ger_pgs}, UseExternal, "", ""},
        ChoiceCase{"TeletextSkipped", {eng_teletext, eng_utf8}, KeepOwn, "2", "--subtitle-burn 2"},
        ChoiceCase{"TeletextSubtitleSkipped",
                   {eng_teletext_sub, fre_utf8, eng_utf8},
                   KeepOwn,
                   "3",
                   "--subtitle-burn 3"},
        ChoiceCase{
            "OnlyTeletextInTheLanguage", {eng_teletext, fre_utf8}, KeepOwn, "", "--subtitle-burn "},
        ChoiceCase{"NoSelectionChoosesNothing", {eng_utf8, fre_utf8}, -1, "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// With LogDetails, each stream logs its language and then its format, numbered from 1, followed by
// a text section that names the chosen stream between percent signs.
TEST_F(Subtitles, DetailLinesOfThreeStreams) {
    setTexts({fre_utf8, eng_utf8, ger_pgs});
    tc.job.LogDetails = true;
    chooseSubtitles(tc.build());
    const QStringList expected = {
        " Text Lang 1: %French%",
        " Text Format 1: %UTF-8%",
        " Text Lang 2: %English%",
        " Text Format 2: %UTF-8%",
        " Text Lang 3: %German%",
        " Text Format 3: %PGS%",
        " -------------- Text Section --------------",
        " Text Stream: %2%",
        " ------------------------------------------",
    };
    EXPECT_EQ(tc.log.lines(), expected);
}

TEST_F(Subtitles, NoMatchLogsNone) {
    setTexts({fre_utf8, ger_pgs});
    tc.job.LogDetails = true;
    chooseSubtitles(tc.build());
    // When no stream is in the own language, the section names NONE instead of a number.
    EXPECT_TRUE(tc.log.lines().contains(" Text Stream: %NONE%"));
}

TEST_F(Subtitles, NoDetailLinesWithoutLogDetailsOrTextStreams) {
    setTexts({fre_utf8, eng_utf8});
    // Neither a job without LogDetails nor one without text streams logs anything.
    chooseSubtitles(tc.build());
    EXPECT_TRUE(tc.log.lines().isEmpty());

    setTexts({});
    tc.job.LogDetails = true;
    chooseSubtitles(tc.build());
    EXPECT_TRUE(tc.log.lines().isEmpty());
}

TEST_F(Subtitles, ExternalFileWithBlanksAndQuoteStaysOneArgument) {
    // The path holds a double blank, double quotes and text that reads like an output option, to
    // show that it reaches the encoder as one whole argument.
    const QString path = QStringLiteral("/home/me/My  Films/sub \"x\" -o evil.srt");
    setTexts({eng_utf8});
    tc.panel.SubtitleGroup.setItemIndex(UseExternal);
    browseExternalSubBtnClick(tc.ctx, path);
    tc.job.LogDetails = true;

    chooseSubtitles(tc.build());

    const CommandPieces& p = tc.job.pieces;
    // The raw path is kept apart from the option text, and externalSubArguments puts it back as a
    // single list element; only externalSubLogText quotes it, for display.
    EXPECT_EQ(p.ExternalSubPath, path);
    EXPECT_FALSE(p.ExternalSubArgs.contains(path));
    EXPECT_EQ(externalSubArguments(p), QStringList({"--srt-file", path, "--srt-codeset", "UTF-8",
                                                    "--srt-offset", "0", "--srt-default=1"}));
    EXPECT_EQ(externalSubLogText(p),
              "--srt-file \"" + path + "\" --srt-codeset UTF-8 --srt-offset 0 --srt-default=1");
    EXPECT_TRUE(tc.log.lines().contains(" External Text: %" + path + "%"));
    // The external file's line comes inside the text section, which still ends with the dashed
    // line.
    EXPECT_EQ(tc.log.lines().last(), " ------------------------------------------");
}

TEST_F(Subtitles, NoExternalArgumentsWithoutAFile) {
    setTexts({eng_utf8});
    tc.panel.SubtitleGroup.setItemIndex(UseExternal);
    chooseSubtitles(tc.build());
    // UseExternal with no file chosen gives no srt options at all.
    EXPECT_TRUE(externalSubArguments(tc.job.pieces).isEmpty());
    EXPECT_EQ(externalSubLogText(tc.job.pieces), "");
}

// The chosen pieces given to the real encoder: the own-language stream is the
// one burned in, and an external file whose path has two blanks and a double
// quote arrives as that file.
TEST_F(Subtitles, EncoderBurnsTheChosenStreamAndReadsTheExternalFile) {
    // The program's encoder: our adapter in the tool folder, which speaks the
    // command line the pieces are written in.
    const QString encoder = QStringLiteral(KORVALIN_BUILD_APP_DIR "/lib/HandBrakeCLI");
    // Skipped unless the adapter lies in the build's tool folder and HandBrakeCLI is also found on
    // the PATH.
    if (!QFile::exists(encoder) || QStandardPaths::findExecutable("HandBrakeCLI").isEmpty())
        GTEST_SKIP() << "HandBrakeCLI is not installed";
    test::ClipSpec clipSpec;
    clipSpec.seconds = 1;
    clipSpec.width = 160;
    clipSpec.height = 120;
    // Three srt subtitle streams in French, English and German, in that order, so the own-language
    // stream is number 2.
    clipSpec.subtitles = {{"srt", "fre"}, {"srt", "eng"}, {"srt", "ger"}};
    const QString source = test::clip(clipSpec);
    ASSERT_FALSE(source.isEmpty());

    // A file name with a double blank, quotes and an option-like part, like the path in the test
    // above.
    const QString srt = tc.path(QStringLiteral("my  \"sub\" -o x.srt"));
    QFile file(srt);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("1\n00:00:00,000 --> 00:00:00,800\nhello\n\n");
    file.close();

    setTexts({fre_utf8, eng_utf8, ger_pgs});
    tc.panel.SubtitleGroup.setItemIndex(KeepOwn);
    chooseSubtitles(tc.build());
    ASSERT_EQ(tc.job.pieces.SubtitleTracks, "2");
    // The external file is tried on its own: the burn option would otherwise
    // take the srt track's place in the subtitle list.
    CommandPieces external;
    tc.panel.SubtitleGroup.setItemIndex(UseExternal);
    tc.panel.ExternalSubEdit.setText(srt);
    // Swapping in a fresh CommandPieces makes the second analysis write into external, and
    // swapping back restores the KeepOwn pieces, burn option included.
    std::swap(external, tc.job.pieces);
    chooseSubtitles(tc.build());
    std::swap(external, tc.job.pieces);

    const auto run = [&](const QStringList& subtitleArguments) {
        QProcess process;
        // Standard input comes from the null device, so the encoder reads end of file rather than
        // the test's own input.
        process.setStandardInputFile(QProcess::nullDevice());
        process.start(encoder, QStringList{"-i", source, "-o", tc.path("out.mkv"), "-f", "mkv",
                                           "-e", "x264", "-a", "none"} +
                                   subtitleArguments);
        // Each run may take at most a minute, and the encoder's log is read from its standard
        // error.
        EXPECT_TRUE(process.waitForFinished(60000));
        return QString::fromUtf8(process.readAllStandardError());
    };

    const QString burnLog =
        run(tc.job.pieces.SubtitleBurnArgs.split(QLatin1Char(' '), Qt::SkipEmptyParts));
    const qsizetype burned = burnLog.indexOf(QStringLiteral("-> Render/Burn-in"));
    ASSERT_GE(burned, 0) << burnLog.toStdString();
    // The text between the start of the line and the burn-in marker must name English, the
    // language of stream 2.
    const qsizetype lineStart = burnLog.lastIndexOf(QLatin1Char('\n'), burned);
    EXPECT_TRUE(burnLog.mid(lineStart, burned - lineStart).contains(QStringLiteral("English")))
        << burnLog.toStdString();

    const QString srtLog = run(externalSubArguments(external));
    // The SRT tag in the log shows that the external file was read under its odd name.
    EXPECT_TRUE(srtLog.contains(QStringLiteral("[SRT]"))) << srtLog.toStdString();
    EXPECT_TRUE(QFile::exists(tc.path("out.mkv")));
}

} // namespace
} // namespace kv
