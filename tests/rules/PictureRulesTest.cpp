/*
 * Checks that choosing Tune item 2 through a user selection stores "2" under Tune, sets TuneArgs
 * to the animation tune option, and calls the update callback once.
 */
#include "state/rules/PictureRules.h"

#include "app/SettingsFile.h"
#include "state/JobState.h"
#include "state/PanelModel.h"
#include "tests/encoder/EncoderPanel.h"
#include "tests/support/TestContext.h"

#include <gtest/gtest.h>

namespace kv {
namespace {

TEST(TuneBoxChange, StoresTheChoiceAndSetsTheOption) {
    test::TestContext t;
    test::fillEncoderPanel(t.panel);
    int updates = 0;
    t.panel.TuneBox.setHandler([&] { tuneBoxChange(t.ctx, [&] { ++updates; }); });
    t.panel.TuneBox.userSelect(2);
    EXPECT_EQ(t.job.pieces.TuneArgs, QStringLiteral("--x264-tune animation"));
    EXPECT_EQ(t.settings.read(QStringLiteral("Korvalin"), QStringLiteral("Tune")),
              QStringLiteral("2"));
    EXPECT_EQ(updates, 1);
}

} // namespace
} // namespace kv
