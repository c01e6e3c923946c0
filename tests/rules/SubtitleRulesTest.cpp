/*
 * Checks the subtitle handlers against controls set up as the settings panel starts them: four
 * group choices, keep own selected, language names and codes loaded, and English shown. Each test
 * calls one handler directly with the shared test context. It then inspects the panel's enabled
 * and checked states and the keys stored under Korvalin.
 */
#include "state/rules/SubtitleRules.h"

#include "app/LanguageNames.h"
#include "app/SettingsFile.h"
#include "state/PanelModel.h"
#include "tests/support/TestContext.h"

#include <gtest/gtest.h>

namespace kv {
namespace {

// Section the handlers store KeepSub and DefaultSubLang under.
const QString kSection = QStringLiteral("Korvalin");

// Indices of the four group items. KeepSub is stored as index + 1, so UseExternal is "4".
enum Choice { KeepOwn = 0, KeepEvery = 1, Disable = 2, UseExternal = 3 };

// The subtitle controls as the settings panel starts them: keep own, English.
class SubtitleControls : public ::testing::Test {
protected:
    SubtitleControls() {
        tc.panel.SubtitleGroup.setItems(
            {"Keep own subtitle", "Keep every subtitles", "Disable subtitles", "Use external"});
        tc.panel.SubtitleGroup.setItemIndex(KeepOwn);
        tc.panel.SubtitleLang.setItems(languageNames());
        tc.panel.SubtitleLang.setText(QStringLiteral("English"));
        // Only the codes are loaded here; no code is selected until subtitleLangChange moves the
        // list.
        tc.panel.SrtLangBox.setItems(languageCodes());
    }

    test::TestContext tc;
};

TEST_F(SubtitleControls, BrowseSetsPathAndHintCancelChangesNothing) {
    // The path is taken verbatim, double blank included, as both text and hint. An empty path acts
    // as cancel and keeps the previous text.
    browseExternalSubBtnClick(tc.ctx, "/media/a  b.srt");
    EXPECT_EQ(tc.panel.ExternalSubEdit.text(), "/media/a  b.srt");
    EXPECT_EQ(tc.panel.ExternalSubEdit.hint(), "/media/a  b.srt");
    browseExternalSubBtnClick(tc.ctx, "");
    EXPECT_EQ(tc.panel.ExternalSubEdit.text(), "/media/a  b.srt");
}

// Emptying the edit does not clear the hint set earlier.
TEST_F(SubtitleControls, EmptyEditKeepsItsHint) {
    tc.panel.ExternalSubEdit.setHint("/old.srt");
    tc.panel.ExternalSubEdit.setText("");
    externalSubEditChange(tc.ctx);
    EXPECT_EQ(tc.panel.ExternalSubEdit.hint(), "/old.srt");
}

// One group choice with the expected stored KeepSub and the expected states of the two boxes and
// of the external-file controls.
struct GroupCase {
    int choice;
    const char* keepSub;
    bool boxesEnabled;
    bool boxesCleared;
    bool externalEnabled;
};

class SubtitleGroupEnabling : public SubtitleControls,
                              public ::testing::WithParamInterface<GroupCase> {};

TEST_P(SubtitleGroupEnabling, StoresKeepSubAndSetsTheControls) {
    const GroupCase& c = GetParam();
    PanelModel& panel = tc.panel;
    // Both boxes are ticked first so that clearing them is visible.
    panel.MakeItDefaultBox.setChecked(true);
    panel.BurnDefaultSubBox.setChecked(true);
    panel.SubtitleGroup.setItemIndex(c.choice);

    subtitleGroupClick(tc.ctx);

    EXPECT_EQ(tc.settings.read(kSection, "KeepSub"), c.keepSub);
    EXPECT_EQ(panel.MakeItDefaultBox.enabled(), c.boxesEnabled);
    EXPECT_EQ(panel.BurnDefaultSubBox.enabled(), c.boxesEnabled);
    EXPECT_EQ(panel.MakeItDefaultBox.checked(), !c.boxesCleared);
    EXPECT_EQ(panel.BurnDefaultSubBox.checked(), !c.boxesCleared);
    EXPECT_EQ(panel.ExternalSubEdit.enabled(), c.externalEnabled);
    EXPECT_EQ(panel.BrowseExternalSubBtn.enabled(), c.externalEnabled);
}

// Keep own and use external leave both boxes enabled and ticked. Keep every and disable turn them
// off and untick them. Only use external enables the edit and browse button.
INSTANTIATE_TEST_SUITE_P(Choices, SubtitleGroupEnabling,
                         ::testing::Values(GroupCase{KeepOwn, "1", true, false, false},
                                           GroupCase{KeepEvery, "2", false, true, false},
                                           GroupCase{Disable, "3", false, true, false},
                                           GroupCase{UseExternal, "4", true, false, true}));

// Returning to keep own re-enables the boxes but does not tick them again.
TEST_F(SubtitleControls, KeepOwnAfterDisableEnablesTheBoxesStillClear) {
    PanelModel& panel = tc.panel;
    panel.MakeItDefaultBox.setChecked(true);
    panel.SubtitleGroup.setItemIndex(Disable);
    subtitleGroupClick(tc.ctx);
    panel.SubtitleGroup.setItemIndex(KeepOwn);
    subtitleGroupClick(tc.ctx);
    EXPECT_TRUE(panel.MakeItDefaultBox.enabled());
    EXPECT_TRUE(panel.BurnDefaultSubBox.enabled());
    EXPECT_FALSE(panel.MakeItDefaultBox.checked());
    EXPECT_FALSE(panel.BurnDefaultSubBox.checked());
}

// The callback is called once per change, after the name is stored and the code list moved to
// "fre".
TEST_F(SubtitleControls, LanguageChangeStoresItAndMovesTheCodeList) {
    int updates = 0;
    tc.panel.SubtitleLang.setText("French");
    subtitleLangChange(tc.ctx, [&] { ++updates; });
    EXPECT_EQ(tc.settings.read(kSection, "DefaultSubLang"), "French");
    EXPECT_EQ(tc.panel.SrtLangBox.text(), "fre");
    EXPECT_EQ(updates, 1);
}

} // namespace
} // namespace kv
