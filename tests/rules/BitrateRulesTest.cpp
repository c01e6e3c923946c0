/*
 * Tests the video bitrate rules. It covers the PlusLbl caption cycling through spin steps, and the
 * Original and Auto bitrate tick boxes. The boxes are wired to their rule handlers and then
 * toggled, so the handlers run as the panel would run them. Cases check the value VBitrateSpin
 * ends with, taken from the source rate or the video bitrate arguments, and how the two boxes
 * exclude each other.
 */
#include "state/rules/BitrateRules.h"

#include "state/JobState.h"
#include "state/PanelModel.h"
#include "tests/encoder/EncoderPanel.h"
#include "tests/support/TestContext.h"

#include <gtest/gtest.h>

#include <QList>
#include <QPair>

namespace kv {
namespace {

TEST(PlusLbl, FourClicksComeBackToTheFirstStep) {
    PanelModel panel;
    // Each click multiplies the step by ten and wraps from 100000 back to 100; a caption outside
    // that cycle, such as "+ 5", stays as it is.
    panel.PlusLbl.setCaption(QStringLiteral("+ 100"));
    const QList<QPair<QString, double>> expected{{QStringLiteral("+ 1000"), 1000},
                                                 {QStringLiteral("+ 10000"), 10000},
                                                 {QStringLiteral("+ 100000"), 100000},
                                                 {QStringLiteral("+ 100"), 100}};
    for (const auto& [caption, step] : expected) {
        plusLblClick(panel);
        EXPECT_EQ(panel.PlusLbl.caption(), caption);
        EXPECT_EQ(panel.VBitrateSpin.step(), step);
    }
    panel.PlusLbl.setCaption(QStringLiteral("+ 5"));
    plusLblClick(panel);
    EXPECT_EQ(panel.PlusLbl.caption(), QStringLiteral("+ 5"));
}

struct BoxCase {
    const char* name;
    bool tickOriginal; // false: clear it
    const char* sourceRate;
    const char* args;
    int spinAfter;
};

class OriginalBox : public ::testing::TestWithParam<BoxCase> {};

TEST_P(OriginalBox, SpinFollowsTheSourceRate) {
    const BoxCase c = GetParam();
    test::TestContext t;
    test::fillEncoderPanel(t.panel);
    t.job.facts.SourceVideoBitrate = QString::fromUtf8(c.sourceRate);
    t.job.pieces.VideoBitrateArgs = QString::fromUtf8(c.args);
    t.panel.AutoBitrateBox.setHandler([&] { autoBitrateBoxRules(t.ctx); });
    t.panel.OriginalBitrateBox.setHandler([&] { originalBitrateBoxRules(t.ctx); });
    // When clearing, the box is first ticked under HandlerBlock, so the later setChecked(false) is
    // the change the rules see. When ticking, Auto is ticked first, so the check below shows that
    // ticking Original clears it.
    if (!c.tickOriginal) {
        HandlerBlock block(t.panel);
        t.panel.OriginalBitrateBox.setChecked(true);
    } else {
        t.panel.AutoBitrateBox.setChecked(true);
    }
    t.panel.OriginalBitrateBox.setChecked(c.tickOriginal);
    EXPECT_EQ(t.panel.VBitrateSpin.value(), c.spinAfter);
    if (c.tickOriginal) {
        EXPECT_FALSE(t.panel.AutoBitrateBox.checked());
        EXPECT_TRUE(t.panel.VBitrateSpin.enabled());
    }
}

// Ticking takes a numeric source rate (3000). With an empty source the spin keeps its 2000. A
// non-numeric source falls back to the numeric args (4000), and with neither a number the spin
// gets 2500. Clearing takes numeric args (5000), gives 2500 for non-numeric args, and keeps 2000
// when the args are empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, OriginalBox,
    ::testing::Values(BoxCase{"TickedTakesSource", true, "3000", "3000", 3000},
                      BoxCase{"TickedOverallRateOnlyKeepsSpin", true, "", "4000", 2000},
                      BoxCase{"TickedSourceNotANumber", true, "x", "4000", 4000},
                      BoxCase{"TickedNothingIsANumber", true, "x", "y", 2500},
                      BoxCase{"ClearedTakesArgs", false, "", "5000", 5000},
                      BoxCase{"ClearedArgsNotANumber", false, "", "y", 2500},
                      BoxCase{"ClearedNoArgsKeepsSpin", false, "", "", 2000}),
    [](const auto& info) { return std::string(info.param.name); });

// Ticking Auto unticks Original and disables the spin; an arrow click on the spin then unticks
// Auto and enables the spin again.
TEST(AutoBox, TickingClearsOriginalAndLocksTheSpin) {
    test::TestContext t;
    test::fillEncoderPanel(t.panel);
    t.panel.AutoBitrateBox.setHandler([&] { autoBitrateBoxRules(t.ctx); });
    t.panel.OriginalBitrateBox.setChecked(true);
    t.panel.AutoBitrateBox.setChecked(true);
    EXPECT_FALSE(t.panel.OriginalBitrateBox.checked());
    EXPECT_FALSE(t.panel.VBitrateSpin.enabled());
    vBitrateSpinArrowClick(t.ctx);
    EXPECT_FALSE(t.panel.AutoBitrateBox.checked());
    EXPECT_TRUE(t.panel.VBitrateSpin.enabled());
}

} // namespace
} // namespace kv
