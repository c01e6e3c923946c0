/*
 * Tests the audio rules that react to settings panel controls. The mixdown, gain, audio codec and
 * keep-all-audio handlers each read the panel held in tc. They then update the job's argument
 * pieces or the settings file, and call the update callback once when one is given. Before every
 * test, the fixture starts the audio controls as the panel would.
 */
#include "state/rules/AudioRules.h"

#include "app/LanguageNames.h"
#include "app/SettingsFile.h"
#include "state/JobState.h"
#include "state/PanelModel.h"
#include "tests/support/AudioControls.h"
#include "tests/support/TestContext.h"

#include <gtest/gtest.h>

namespace kv {
namespace {

// Section under which the rules store their values in the settings file.
const QString kSection = QStringLiteral("Korvalin");

// Item indices of AudioCodecBox; the stored ACodec value is this index as text.
enum Codec { AAC = 0, AC3 = 1, MP3 = 2 };

// The audio controls as the settings panel starts them.
class AudioControls : public ::testing::Test {
protected:
    AudioControls() { test::startAudioControls(tc.panel); }

    test::TestContext tc;
};

TEST_F(AudioControls, MixdownWithoutSelectionKeepsItsValue) {
    tc.job.pieces.MixdownArgs = " -6 stereo";
    // Index -1 means no item is chosen, and mixdownChange then leaves MixdownArgs as it was; index
    // 0 maps to " -6 auto".
    tc.panel.MixdownBox.setItemIndex(-1);
    mixdownChange(tc.ctx);
    EXPECT_EQ(tc.job.pieces.MixdownArgs, " -6 stereo");
    tc.panel.MixdownBox.setItemIndex(0);
    mixdownChange(tc.ctx);
    EXPECT_EQ(tc.job.pieces.MixdownArgs, " -6 auto");
}

TEST_F(AudioControls, MixdownBoxChangeUpdatesTheEntry) {
    int updates = 0;
    tc.panel.MixdownBox.setItemIndex(2);
    mixdownBoxChange(tc.ctx, [&] { ++updates; });
    EXPECT_EQ(tc.job.pieces.MixdownArgs, " -6 mono");
    EXPECT_EQ(updates, 1);
}

TEST_F(AudioControls, GainSpinChangeStoresAWholeNumber) {
    int updates = 0;
    tc.panel.GainSpin.setValue(-7);
    gainSpinChange(tc.ctx, [&] { ++updates; });
    EXPECT_EQ(tc.settings.read(kSection, "Gain"), "-7");
    EXPECT_EQ(updates, 1);
}

struct CodecChangeCase {
    int codec;
    int itemsAfter;
    const char* storedCodec;
};

class CodecChange : public AudioControls, public ::testing::WithParamInterface<CodecChangeCase> {};

TEST_P(CodecChange, RefillsTheBitratesAndStoresBoth) {
    const CodecChangeCase& c = GetParam();
    // The bitrate chosen before the codec change must survive the refill as "192 Kbps", stored as
    // item "2".
    tc.panel.ABitrateBox.setItemIndex(4);
    int updates = 0;
    tc.panel.AudioCodecBox.setItemIndex(c.codec);
    audioCodecBoxChange(tc.ctx, [&] { ++updates; });

    EXPECT_EQ(tc.panel.ABitrateBox.count(), c.itemsAfter);
    EXPECT_EQ(tc.panel.ABitrateBox.text(), "192 Kbps");
    // The AC3 list has 8 entries ending at 640 Kbps; the other codecs have 5 ending at 320 Kbps.
    EXPECT_EQ(tc.panel.ABitrateBox.items().last(), c.itemsAfter == 8 ? "640 Kbps" : "320 Kbps");
    EXPECT_EQ(tc.settings.read(kSection, "ACodec"), c.storedCodec);
    EXPECT_EQ(tc.settings.read(kSection, "ABitrate"), "2");
    EXPECT_EQ(updates, 1);
}

INSTANTIATE_TEST_SUITE_P(Codecs, CodecChange,
                         ::testing::Values(CodecChangeCase{AAC, 5, "0"},
                                           CodecChangeCase{AC3, 8, "1"},
                                           CodecChangeCase{MP3, 5, "2"}));

TEST_F(AudioControls, KeepAllAudioClickSetsTheLanguageListState) {
    // Unticked keeps the language list enabled and stores "0"; ticked disables it and stores "1".
    tc.panel.KeepAllAudioBox.setChecked(false);
    keepAllAudioBoxClick(tc.ctx);
    EXPECT_TRUE(tc.panel.AudioLang.enabled());
    EXPECT_EQ(tc.settings.read(kSection, "KeepAllAudio"), "0");
    tc.panel.KeepAllAudioBox.setChecked(true);
    keepAllAudioBoxClick(tc.ctx);
    EXPECT_FALSE(tc.panel.AudioLang.enabled());
    EXPECT_EQ(tc.settings.read(kSection, "KeepAllAudio"), "1");
}

} // namespace
} // namespace kv
