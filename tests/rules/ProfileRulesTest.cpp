/*
 * Tests how profiles lock and set panel controls. applyProfilePanel is the full routine: for each
 * profile index it sets which controls are enabled and puts values into the locked ones. It is
 * checked from a panel where each touched control starts opposite to its expected state.
 * applyProfileEnabling is the start-up path: it sets enabled states and locked values, but keeps
 * the bitrate ticks and spin value, and leaves the settings file unwritten. presetsBoxChange ties
 * the full routine to the settings file and the update callback.
 */
#include "state/rules/ProfileRules.h"

#include "app/SettingsFile.h"
#include "encoder/Presets.h"
#include "state/PanelModel.h"
#include "tests/encoder/EncoderPanel.h"
#include "tests/support/TestContext.h"

#include <gtest/gtest.h>

namespace kv {
namespace {

// Ticks the profile routines touch, set the other way round first.
void tickEverything(PanelModel& panel) {
    // Under HandlerBlock these setup changes run no rule handler, so only the routine under test
    // moves the panel.
    HandlerBlock block(panel);
    panel.AutoBitrateBox.setChecked(true);
    panel.OriginalBitrateBox.setChecked(true);
    panel.DecombBox.setChecked(false);
    panel.NoCropBox.setChecked(true);
    panel.ABitrateBox.setItemIndex(4);
    panel.AudioCodecBox.setItemIndex(2);
    panel.FormatGroupBox.setItemIndex(0);
    panel.VBitrateSpin.setValue(5000);
}

// The first seven flags are the expected enabled states. Next come the expected item indices and
// spin value, then the Decomb tick and whether the Auto and Original boxes are enabled.
struct PanelCase {
    int profile;
    bool resize, aBitrate, codec, spin, decomb, noCrop, format;
    int aBitrateItem, codecItem, formatItem, spinValue;
    bool decombTicked, bitrateBoxesEnabled;
};

class ProfilePanel : public ::testing::TestWithParam<PanelCase> {};

TEST_P(ProfilePanel, FullRoutineSetsStatesAndValues) {
    const PanelCase c = GetParam();
    test::TestContext t;
    test::fillEncoderPanel(t.panel);
    tickEverything(t.panel);
    // Only profile 10 enables the spin and the bitrate boxes and keeps ABitrate item 4. Only
    // profile 2 sets the spin, to 700. Profiles 13, 10 and 14 tick Decomb.
    applyProfilePanel(t.panel, c.profile);
    const PanelModel& p = t.panel;
    EXPECT_EQ(p.ResizeBox.enabled(), c.resize);
    EXPECT_EQ(p.ABitrateBox.enabled(), c.aBitrate);
    EXPECT_EQ(p.AudioCodecBox.enabled(), c.codec);
    EXPECT_EQ(p.VBitrateSpin.enabled(), c.spin);
    EXPECT_EQ(p.DecombBox.enabled(), c.decomb);
    EXPECT_EQ(p.NoCropBox.enabled(), c.noCrop);
    EXPECT_EQ(p.FormatGroupBox.enabled(), c.format);
    EXPECT_EQ(p.ABitrateBox.itemIndex(), c.aBitrateItem);
    EXPECT_EQ(p.AudioCodecBox.itemIndex(), c.codecItem);
    EXPECT_EQ(p.FormatGroupBox.itemIndex(), c.formatItem);
    EXPECT_EQ(p.VBitrateSpin.value(), c.spinValue);
    EXPECT_EQ(p.DecombBox.checked(), c.decombTicked);
    // Every profile leaves NoCrop unticked, although tickEverything ticked it.
    EXPECT_FALSE(p.NoCropBox.checked());
    EXPECT_EQ(p.AutoBitrateBox.enabled(), c.bitrateBoxesEnabled);
    EXPECT_EQ(p.OriginalBitrateBox.enabled(), c.bitrateBoxesEnabled);
    // Only the custom profile leaves the bitrate ticks alone.
    EXPECT_EQ(p.AutoBitrateBox.checked(), c.bitrateBoxesEnabled);
    // Both ticks were set by tickEverything, so they stay set only where the routine leaves them
    // alone.
    EXPECT_EQ(p.OriginalBitrateBox.checked(), c.bitrateBoxesEnabled);
}

// profile: resize aBitrate codec spin decomb noCrop format | aBitrateItem codecItem formatItem
// spinValue | decombTicked bitrateBoxesEnabled
INSTANTIATE_TEST_SUITE_P(
    Profiles, ProfilePanel,
    ::testing::Values(
        PanelCase{0, true, true, true, false, true, true, true, 2, 2, 0, 5000, false, false},
        PanelCase{12, true, true, true, false, true, true, true, 2, 2, 0, 5000, false, false},
        PanelCase{13, true, true, true, false, true, true, true, 2, 2, 0, 5000, true, false},
        PanelCase{2, false, false, false, false, false, false, false, 1, 0, 1, 700, false, false},
        PanelCase{3, false, false, false, false, false, true, false, 1, 0, 1, 5000, false, false},
        PanelCase{4, false, true, true, false, false, false, false, 1, 2, 1, 5000, false, false},
        PanelCase{5, false, true, true, false, false, false, true, 0, 2, 0, 5000, false, false},
        PanelCase{6, false, true, true, false, false, false, true, 1, 2, 0, 5000, false, false},
        PanelCase{8, false, true, true, false, true, true, false, 2, 2, 1, 5000, false, false},
        PanelCase{10, true, true, true, true, true, true, true, 4, 2, 0, 5000, true, true},
        PanelCase{14, false, false, false, false, true, true, true, 0, 2, 0, 5000, true, false}));

TEST(ProfileEnabling, StartUpSetsEnabledStatesAndTheLockedControlsValues) {
    test::TestContext t;
    test::fillEncoderPanel(t.panel);
    tickEverything(t.panel);
    // Profile 2 gives the same locked items as in the full routine: ABitrate 1, codec 0 and format
    // 1.
    applyProfileEnabling(t.panel, 2);
    const PanelModel& p = t.panel;
    EXPECT_FALSE(p.ResizeBox.enabled());
    EXPECT_FALSE(p.ABitrateBox.enabled());
    EXPECT_FALSE(p.FormatGroupBox.enabled());
    EXPECT_FALSE(p.AutoBitrateBox.enabled());
    EXPECT_FALSE(p.VBitrateSpin.enabled());
    // A control iPod locks holds iPod's value: the user cannot change it.
    EXPECT_FALSE(p.NoCropBox.checked());
    EXPECT_EQ(p.ABitrateBox.itemIndex(), 1);
    EXPECT_EQ(p.AudioCodecBox.itemIndex(), 0);
    EXPECT_EQ(p.FormatGroupBox.itemIndex(), 1);
    // The bitrate choice, locked by every profile but the custom one, keeps
    // what the settings file gave.
    EXPECT_TRUE(p.AutoBitrateBox.checked());
    EXPECT_TRUE(p.OriginalBitrateBox.checked());
    EXPECT_EQ(p.VBitrateSpin.value(), 5000);
    // The enabling path writes nothing, so the settings file is never created.
    EXPECT_FALSE(QFile::exists(t.settings.path()));
}

TEST(ProfileEnabling, AProfileThatLocksNothingChangesNoValue) {
    test::TestContext t;
    test::fillEncoderPanel(t.panel);
    tickEverything(t.panel);
    // Profile 0 locks none of these controls, so the values set by tickEverything remain.
    applyProfileEnabling(t.panel, 0);
    EXPECT_TRUE(t.panel.NoCropBox.checked());
    EXPECT_EQ(t.panel.ABitrateBox.itemIndex(), 4);
    EXPECT_EQ(t.panel.AudioCodecBox.itemIndex(), 2);
    EXPECT_EQ(t.panel.FormatGroupBox.itemIndex(), 0);
}

TEST(PresetsBoxChange, StoresTheProfileRunsItsRoutineAndUpdatesTheEntry) {
    test::TestContext t;
    test::fillEncoderPanel(t.panel);
    int updates = 0;
    t.panel.PresetsBox.setHandler([&] { presetsBoxChange(t.ctx, [&] { ++updates; }); });
    // userSelect(2) runs the handler, which stores "2" under Presets and applies profile 2's
    // values: spin 700 and format item 1.
    t.panel.PresetsBox.userSelect(2);
    EXPECT_EQ(t.settings.read(QStringLiteral("Korvalin"), QStringLiteral("Presets")),
              QStringLiteral("2"));
    EXPECT_EQ(t.panel.VBitrateSpin.value(), 700);
    EXPECT_EQ(t.panel.FormatGroupBox.itemIndex(), 1);
    EXPECT_EQ(updates, 1);
}

} // namespace
} // namespace kv
