/*
 * Tests buildAudioArgs, which fills the job's seven audio command pieces (track, encoder, bitrate,
 * mixdown, sample rate, dynamic range, gain) from the source facts and the settings panel,
 * together with the tables behind those pieces and the two language lists. The fixture sets up the
 * audio controls as the panel does, writes each track's codec and language into the facts, and
 * picks a codec and bitrate item. Each test then calls buildAudioArgs on tc.build() and reads back
 * the pieces, the panel controls, the stored settings and the log. The parameterised table pins
 * which tracks get chosen: by language, by the source format the codec matches, or every tagged
 * track when Keep every audio is ticked.
 */
#include "encoder/AudioArgs.h"

#include "app/LanguageNames.h"
#include "state/rules/AudioRules.h"
#include "tests/support/AudioControls.h"
#include "tests/support/TestContext.h"

#include <gtest/gtest.h>

#include <vector>

namespace kv {
namespace {

// Settings section the panel stores its values under, and where the KeepAllAudio value is read
// back.
const QString kSection = QStringLiteral("Korvalin");

// Item indices of the codec box: AC3 maps to encoder ffac3, and MP3 to source format "MPEG Audio".
enum Codec { AAC = 0, AC3 = 1, MP3 = 2 };

// codec is the format text the source reports, such as "AC-3". An empty language marks an untagged
// track.
struct Track {
    const char* codec;
    const char* language;
};

// The audio controls as the settings panel starts them.
class AudioArgs : public ::testing::Test {
protected:
    AudioArgs() { test::startAudioControls(tc.panel); }

    void setTracks(const std::vector<Track>& tracks) {
        SourceFacts& facts = tc.job.facts;
        facts.AudioTrackCount = int(tracks.size());
        // Every slot is cleared first so nothing from an earlier call lingers past the new count.
        // Tracks beyond the slot array are dropped.
        facts.ACodec.fill({});
        facts.ALang.fill({});
        for (std::size_t i = 0; i < tracks.size() && i < facts.ACodec.size(); ++i) {
            facts.ACodec[i] = QString::fromLatin1(tracks[i].codec);
            facts.ALang[i] = QString::fromLatin1(tracks[i].language);
        }
    }

    void chooseCodec(int codec, int bitrateItem = 2) {
        tc.panel.AudioCodecBox.setItemIndex(codec);
        // The bitrate list is refilled for the codec before an item is picked. With the table in
        // BitratesAndCodecs, item 2 is 192, item 6 is 448 and item 7 is 640.
        fillAudioBitrateList(tc.panel);
        tc.panel.ABitrateBox.setItemIndex(bitrateItem);
    }

    // The seven audio pieces as the command line carries them.
    QString audioPart() const {
        const CommandPieces& p = tc.job.pieces;
        // Each piece starts with a space, so adding them up in command-line order gives the audio
        // part as it appears on the line.
        return p.AudioTrackArgs + p.AudioEncoderArgs + p.AudioBitrateArgs + p.MixdownArgs +
               p.SampleRateArgs + p.DrcArgs + p.GainArgs;
    }

    test::TestContext tc;
};

struct ChoiceCase {
    const char* name;
    std::vector<Track> tracks;
    bool keepAll;
    const char* audioLang; // nullptr: no language selected
    int codec;
    const char* tracksPiece;
    const char* encoderPiece;
    bool keepAllAfter;
};

class AudioTrackChoice : public AudioArgs, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(AudioTrackChoice, GivesTheTrackAndEncoderLists) {
    const ChoiceCase& c = GetParam();
    setTracks(c.tracks);
    chooseCodec(c.codec);
    tc.panel.KeepAllAudioBox.setChecked(c.keepAll);
    if (c.audioLang)
        tc.panel.AudioLang.setText(QString::fromLatin1(c.audioLang));
    else
        tc.panel.AudioLang.setItemIndex(-1);

    buildAudioArgs(tc.build());

    EXPECT_EQ(tc.job.pieces.AudioTrackArgs, QString::fromLatin1(c.tracksPiece));
    EXPECT_EQ(tc.job.pieces.AudioEncoderArgs, QString::fromLatin1(c.encoderPiece));
    // keepAllAfter can be true when keepAll was false, because buildAudioArgs ticks the box itself
    // when no track matches.
    EXPECT_EQ(tc.panel.KeepAllAudioBox.checked(), c.keepAllAfter);
}

const Track eng_aac{"AAC", "English"};
const Track eng_ac3{"AC-3", "English"};
const Track eng_mp3{"MPEG Audio", "English"};
const Track fre_ac3{"AC-3", "French"};
const Track ger_aac{"AAC", "German"};
const Track untagged_ac3{"AC-3", ""};

// Track numbers are 1-based slots, and the encoder list carries one entry per chosen track. In
// KeepAllSkipsUntagged, French, English, untagged and German tracks give " -a 1,2,4", with three
// ffac3 entries.
INSTANTIATE_TEST_SUITE_P(
    Cases, AudioTrackChoice,
    ::testing::Values(
        ChoiceCase{"OneTrackAac", {eng_aac}, false, "English", AAC, " -a 1", " -E faac", false},
        ChoiceCase{"OneTrackMp3", {eng_aac}, false, "English", MP3, " -a 1", " -E lame", false},
        // One track: the source's own format is not looked at.
        ChoiceCase{
            "OneAc3TrackWithAc3", {eng_ac3}, true, "French", AC3, " -a 1", " -E ffac3", true},
        ChoiceCase{
            "OneMp3TrackWithAac", {eng_mp3}, false, "German", AAC, " -a 1", " -E faac", false},
        ChoiceCase{"NoAudio", {}, false, "English", AAC, "", "", false},
        // Three tracks, only the second in the chosen language.
        ChoiceCase{"OneLanguageMatchSameFormat",
                   {fre_ac3, eng_aac, ger_aac},
                   false,
                   "English",
                   AAC,
                   " -a 2",
                   " -E faac",
                   false},
        ChoiceCase{"OneLanguageMatchAc3WithAc3",
                   {fre_ac3, eng_ac3, ger_aac},
                   false,
                   "English",
                   AC3,
                   " -a 2",
                   " -E ffac3",
                   false},
        // AC3 chosen but the English track is AAC: re-encoded with faac.
        ChoiceCase{"OneLanguageMatchOtherFormat",
                   {fre_ac3, eng_aac, ger_aac},
                   false,
                   "English",
                   AC3,
                   " -a 2",
                   " -E faac",
                   false},
        // Single choice on slots 2 and 3: the last matching slot wins.
        ChoiceCase{"TwoMatchesMp3TakesTheMpegAudioSlot",
                   {fre_ac3, eng_ac3, eng_mp3},
                   false,
                   "English",
                   MP3,
                   " -a 3",
                   " -E lame",
                   false},
        ChoiceCase{"TwoMatchesNoFormatTakesTheLastWithFaac",
                   {fre_ac3, eng_ac3, eng_mp3},
                   false,
                   "English",
                   AAC,
                   " -a 3",
                   " -E faac",
                   false},
        ChoiceCase{"TwoAc3MatchesAc3TakesTheLast",
                   {eng_ac3, eng_ac3, ger_aac},
                   false,
                   "English",
                   AC3,
                   " -a 2",
                   " -E ffac3",
                   false},
        // No track in the language: "Keep every audio" is ticked and the
        // language marking finds nothing either.
        ChoiceCase{
            "NoLanguageMatch", {fre_ac3, ger_aac, fre_ac3}, false, "English", AAC, "", "", true},
        ChoiceCase{"KeepAllTagged",
                   {fre_ac3, eng_aac, ger_aac},
                   true,
                   "English",
                   AAC,
                   " -a 1,2,3",
                   " -E faac,faac,faac",
                   true},
        ChoiceCase{"KeepAllSkipsUntagged",
                   {fre_ac3, eng_aac, untagged_ac3, ger_aac},
                   true,
                   "English",
                   AC3,
                   " -a 1,2,4",
                   " -E ffac3,ffac3,ffac3",
                   true},
        // Nothing tagged: the language rule runs instead and finds nothing.
        ChoiceCase{"KeepAllNothingTagged",
                   {untagged_ac3, untagged_ac3, untagged_ac3},
                   true,
                   "English",
                   AAC,
                   "",
                   "",
                   true},
        // No language chosen and untagged streams: only the streams the
        // source has are candidates, never slot 10.
        ChoiceCase{"NoLanguageChosenOnlyExistingStreams",
                   {untagged_ac3, untagged_ac3},
                   false,
                   nullptr,
                   AAC,
                   " -a 2",
                   " -E faac",
                   false},
        ChoiceCase{"KeepAllNoLanguageChosenOnlyExistingStreams",
                   {untagged_ac3, untagged_ac3},
                   true,
                   nullptr,
                   MP3,
                   " -a 1,2",
                   " -E lame,lame",
                   true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AudioArgs, OneTrackGivesTheWholeAudioPart) {
    setTracks({eng_aac});
    buildAudioArgs(tc.build());
    // With only the defaults from startAudioControls, a single AAC track gives faac at 192, dpl1
    // mixdown, 48 sample rate, dynamic range 0 and gain 0.
    EXPECT_EQ(audioPart(), " -a 1 -E faac -B 192 -6 dpl1 -R 48 -D 0 --gain 0");
}

TEST_F(AudioArgs, Ac3At448) {
    setTracks({eng_aac});
    // Item 6 of the AC3 bitrate list gives -B 448.
    chooseCodec(AC3, 6);
    buildAudioArgs(tc.build());
    EXPECT_EQ(audioPart(), " -a 1 -E ffac3 -B 448 -6 dpl1 -R 48 -D 0 --gain 0");
}

TEST_F(AudioArgs, NegativeGainIsAWholeNumber) {
    setTracks({eng_aac});
    // The gain goes out as the whole number "-3", with no decimal part.
    tc.panel.GainSpin.setValue(-3);
    buildAudioArgs(tc.build());
    EXPECT_EQ(tc.job.pieces.GainArgs, " --gain -3");
}

// A second build with no tracks must clear every piece the first build left, and must log nothing.
// The log is emptied between the two builds.
TEST_F(AudioArgs, NoAudioEmptiesEveryPieceOfThePreviousJob) {
    setTracks({eng_aac});
    buildAudioArgs(tc.build());
    ASSERT_FALSE(audioPart().isEmpty());
    tc.log.clear();

    setTracks({});
    buildAudioArgs(tc.build());
    EXPECT_EQ(audioPart(), "");
    EXPECT_TRUE(tc.log.lines().isEmpty());
}

// With no track in English, buildAudioArgs ticks Keep every audio, disables the language field and
// stores "1" under KeepAllAudio. It logs the empty mark array twice and builds no pieces.
TEST_F(AudioArgs, NoLanguageMatchTicksKeepEveryAudioAndStoresIt) {
    setTracks({fre_ac3, ger_aac});
    tc.panel.KeepAllAudioBox.setChecked(false);
    tc.panel.AudioLang.setEnabled(true);
    int handlerRuns = 0;
    tc.panel.KeepAllAudioBox.setHandler([&] { ++handlerRuns; });

    buildAudioArgs(tc.build());

    EXPECT_TRUE(tc.panel.KeepAllAudioBox.checked());
    EXPECT_FALSE(tc.panel.AudioLang.enabled());
    EXPECT_EQ(tc.settings.read(kSection, "KeepAllAudio"), "1");
    EXPECT_EQ(audioPart(), "");
    EXPECT_EQ(tc.log.lines(), QStringList({" AL array: %0000000000%", " AL array: %0000000000%"}));
}

// Three tagged tracks with Keep every audio, AC3 at item 7 (640), mixdown item 6 (5point1) and
// gain 5. The mark text 1110000000 has slots 1 to 3 marked, its first character being slot 1.
TEST_F(AudioArgs, ThreeTrackSourceLogLines) {
    setTracks({fre_ac3, eng_aac, ger_aac});
    tc.panel.KeepAllAudioBox.setChecked(true);
    chooseCodec(AC3, 7);
    tc.panel.MixdownBox.setItemIndex(6);
    tc.panel.GainSpin.setValue(5);

    buildAudioArgs(tc.build());

    // The log shows the mark array first, then the seven pieces in command-line order, each value
    // wrapped in percent signs.
    const QStringList expected = {
        " AL array (keep all): %1110000000%",    " Audio Stream: % -a 1,2,3%",
        " Audio Codec: % -E ffac3,ffac3,ffac3%", " Audio Bitrate: % -B 640%",
        " Audio Mixdown: % -6 5point1%",         " Audio SampleRate: % -R 48%",
        " Audio Extra dynamic range: % -D 0%",   " Audio Gain: % --gain 5%",
    };
    EXPECT_EQ(tc.log.lines(), expected);
}

TEST_F(AudioArgs, MarksAreNotLoggedWhileAddingButThePiecesAre) {
    setTracks({fre_ac3, eng_aac, ger_aac});
    tc.job.AddButtonUsed = true;
    buildAudioArgs(tc.build());
    // With AddButtonUsed the mark line is left out, so only the seven piece lines remain. English
    // matches slot 2, giving "-a 2".
    ASSERT_EQ(tc.log.lines().size(), 7);
    EXPECT_EQ(tc.log.lines().first(), " Audio Stream: % -a 2%");
}

TEST_F(AudioArgs, WithoutABitrateChoiceNoDanglingOption) {
    setTracks({eng_aac});
    tc.panel.ABitrateBox.setItemIndex(-1);
    buildAudioArgs(tc.build());
    // With no bitrate item the bitrate piece is empty, never " -B" without a value.
    EXPECT_EQ(audioPart(), " -a 1 -E faac -6 dpl1 -R 48 -D 0 --gain 0");
}

TEST(AudioTables, MixdownOptions) {
    const char* expected[] = {" -6 auto", " -6 auto",    " -6 mono",    " -6 stereo", " -6 dpl1",
                              " -6 dpl2", " -6 5point1", " -6 6point1", " -6 7point1"};
    for (int item = 0; item < 9; ++item)
        EXPECT_EQ(mixdownOption(item), expected[item]) << item;
    EXPECT_EQ(mixdownOption(-1), "");
    EXPECT_EQ(mixdownOption(9), "");
}

TEST(AudioTables, BitratesAndCodecs) {
    const char* bitrates[] = {"128", "160", "192", "256", "320", "384", "448", "640"};
    for (int item = 0; item < 8; ++item)
        EXPECT_EQ(audioBitrateValue(item), bitrates[item]);
    // Item 8 lies past the eight bitrates and gives an empty string.
    EXPECT_EQ(audioBitrateValue(8), "");
    EXPECT_EQ(audioEncoderName(AC3), "ffac3");
    EXPECT_EQ(audioSourceFormat(MP3), "MPEG Audio");
    AudioMarks marks{};
    marks[1] = true;
    // marksText writes one character per slot, '1' where marked, so marks[1] sets the second
    // character.
    EXPECT_EQ(marksText(marks), "0100000000");
}

TEST(LanguageNames, TwoParallelListsOf186) {
    ASSERT_EQ(languageNames().size(), 186);
    ASSERT_EQ(languageCodes().size(), 186);
    EXPECT_EQ(languageNames().first(), "Afar");
    EXPECT_EQ(languageNames().last(), "Zulu");
    // Names and codes are parallel by index, so a name's position finds its code.
    EXPECT_EQ(languageCodes()[languageNames().indexOf("English")], "eng");
    EXPECT_EQ(languageCodes()[languageNames().indexOf("French")], "fre");
    // The accented name is looked up from UTF-8 text and sits at index 52.
    EXPECT_EQ(languageNames().indexOf(QString::fromUtf8("Guaraní")), 52);
    for (const QString& code : languageCodes())
        EXPECT_EQ(code.size(), 3) << code.toStdString();
    // 186 distinct names means no name appears twice, so indexOf finds each one's own code.
    EXPECT_EQ(QSet<QString>(languageNames().begin(), languageNames().end()).size(), 186);
}

} // namespace
} // namespace kv
