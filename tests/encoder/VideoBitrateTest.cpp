/*
 * Checks the video bitrate step: the width ladder that proposes a bitrate, the builder that
 * settles the VBitrateSpin value, the -b option and the log lines, and the rounding behind the
 * round button. Builder cases set the panel under a HandlerBlock, put the source width and rate
 * into the job, run buildVideoBitrateArgs on t.build(), and compare the spin, VideoBitrateArgs and
 * the log. Rounding is checked both on roundBitrate and through roundBitrateClick on a panel.
 */
#include "encoder/VideoBitrate.h"
#include "encoder/Presets.h"

#include "state/rules/BitrateRules.h"
#include "tests/encoder/EncoderPanel.h"
#include "tests/support/TestContext.h"

#include <gtest/gtest.h>

namespace kv {
namespace {

struct LadderCase {
    int width;
    int rate; // 0: no row
};

class Ladder : public ::testing::TestWithParam<LadderCase> {};

TEST_P(Ladder, LastRowReachedWins) {
    const LadderCase c = GetParam();
    EXPECT_EQ(ladderBitrate(c.width).value_or(0), c.rate);
}

// The ladder uses the last row whose width is reached: below 240 there is none, 1439 still gets
// 4000 while 1440 gets 5000, and every width from 7680 up gets 30000.
INSTANTIATE_TEST_SUITE_P(Widths, Ladder,
                         ::testing::Values(LadderCase{200, 0}, LadderCase{239, 0},
                                           LadderCase{240, 700}, LadderCase{719, 1800},
                                           LadderCase{1439, 4000}, LadderCase{1440, 5000},
                                           LadderCase{1920, 6000}, LadderCase{4095, 15000},
                                           LadderCase{7680, 30000}, LadderCase{10000, 30000}));

struct BuilderCase {
    const char* name;
    int profile;
    bool autoBox;
    bool original;
    const char* width;
    const char* sourceRate; // VideoBitrateArgs as the analysis left it
    int spinBefore;
    int spinAfter;
    const char* args;
    QStringList lines;
};

class VideoHalf : public ::testing::TestWithParam<BuilderCase> {};

TEST_P(VideoHalf, SpinValueOptionAndLogLines) {
    const BuilderCase c = GetParam();
    test::TestContext t;
    test::fillEncoderPanel(t.panel);
    {
        // The panel is set inside this scope, so the HandlerBlock is gone before the build runs.
        HandlerBlock block(t.panel);
        t.panel.PresetsBox.setItemIndex(c.profile);
        t.panel.AutoBitrateBox.setChecked(c.autoBox);
        t.panel.OriginalBitrateBox.setChecked(c.original);
        t.panel.VBitrateSpin.setValue(c.spinBefore);
    }
    t.job.facts.SourceWidth = QString::fromUtf8(c.width);
    // The step reads the source rate from this piece and replaces it with the option it builds.
    t.job.pieces.VideoBitrateArgs = QString::fromUtf8(c.sourceRate);
    buildVideoBitrateArgs(t.build());
    EXPECT_EQ(t.panel.VBitrateSpin.value(), c.spinAfter);
    EXPECT_EQ(t.job.pieces.VideoBitrateArgs, QString::fromUtf8(c.args));
    EXPECT_EQ(t.log.lines(), c.lines);
}

const QString kHigher =
    QStringLiteral(" Video bitrate: the auto bitrate is higher than the original.");
// With profile 0, the rate is still settled and logged, but without -b; no option is written, and
// constant quality is logged last.
const QString kQuality = QStringLiteral(" Video bitrate: constant quality used.");
const QString kOriginal = QStringLiteral(" Video bitrate: original used.");

// Traced: at width 1920 the ladder gives 6000, below the source's 8000, so the spin and -b take
// 6000; with a source rate of 3000 the ladder value is higher, so the higher line is logged and
// 3000 is used. A width of 200 has no ladder row, so the spin keeps 2200. With the original box,
// the source rate is used: 500 goes into -b even though the spin stops at 700. An empty rate keeps
// the spin, and without either box an empty rate caps the spin at 2500.
INSTANTIATE_TEST_SUITE_P(
    Cases, VideoHalf,
    ::testing::Values(
        BuilderCase{"AutoBelowSource",
                    kCustomProfile,
                    true,
                    false,
                    "1920",
                    "8000",
                    2000,
                    6000,
                    "-b 6000",
                    {" Auto Video Bitrate enabled: %6000%", " Video bitrate: %-b 6000%"}},
        BuilderCase{"AutoCappedBySource",
                    kCustomProfile,
                    true,
                    false,
                    "1920",
                    "3000",
                    2000,
                    3000,
                    "-b 3000",
                    {" Auto Video Bitrate enabled: %6000%", kHigher, " Video bitrate: %-b 3000%"}},
        BuilderCase{"AutoAt1440",
                    kCustomProfile,
                    true,
                    false,
                    "1440",
                    "9000",
                    2000,
                    5000,
                    "-b 5000",
                    {" Auto Video Bitrate enabled: %5000%", " Video bitrate: %-b 5000%"}},
        BuilderCase{"AutoNarrowKeepsSpin",
                    kCustomProfile,
                    true,
                    false,
                    "200",
                    "9000",
                    2200,
                    2200,
                    "-b 2200",
                    {" Auto Video Bitrate enabled: %2200%", " Video bitrate: %-b 2200%"}},
        BuilderCase{"OriginalRate",
                    kCustomProfile,
                    false,
                    true,
                    "1920",
                    "1500",
                    2000,
                    1500,
                    "-b 1500",
                    {kOriginal}},
        BuilderCase{"OriginalBelowSpinRange",
                    kCustomProfile,
                    false,
                    true,
                    "320",
                    "500",
                    2000,
                    700,
                    "-b 500",
                    {kOriginal}},
        BuilderCase{"OriginalNotANumberKeepsSpin",
                    kCustomProfile,
                    false,
                    true,
                    "1920",
                    "",
                    2000,
                    2000,
                    "-b 2000",
                    {kOriginal}},
        BuilderCase{"UnknownRateCapsAt2500",
                    kCustomProfile,
                    false,
                    false,
                    "1920",
                    "",
                    4000,
                    2500,
                    "-b 2500",
                    {kHigher, " Video bitrate: %-b 2500%"}},
        BuilderCase{"ManualBelowSource",
                    kCustomProfile,
                    false,
                    false,
                    "1920",
                    "8000",
                    4000,
                    4000,
                    "-b 4000",
                    {" Video bitrate: %-b 4000%"}},
        BuilderCase{
            "NormalUsesConstantQuality",
            0,
            true,
            false,
            "1280",
            "3000",
            2000,
            3000,
            "",
            {" Auto Video Bitrate enabled: %4000%", kHigher, " Video bitrate: %3000%", kQuality}},
        BuilderCase{"NormalOriginal",
                    0,
                    false,
                    true,
                    "1280",
                    "3000",
                    2000,
                    3000,
                    "",
                    {kOriginal, kQuality}}),
    [](const auto& info) { return std::string(info.param.name); });

// The value and the result expected from both roundBitrate and the round button.
struct RoundCase {
    int value;
    int rounded;
};

class Rounding : public ::testing::TestWithParam<RoundCase> {};

TEST_P(Rounding, NearestMultipleHalvesToEven) {
    // Rounds to two significant digits, with ties going to even: 2345 gives 2300, 2350 gives 2400
    // (23.5 to 24) but 2250 gives 2200 (22.5 to 22), and 9950 gives 10000 (99.5 to 100).
    const RoundCase c = GetParam();
    EXPECT_EQ(roundBitrate(c.value), c.rounded);

    PanelModel panel;
    // This range covers every case, so the spin never clamps what the button writes; 300000, at
    // the top, stays as it is.
    panel.VBitrateSpin.setRange(700, 300000);
    panel.VBitrateSpin.setValue(c.value);
    roundBitrateClick(panel);
    EXPECT_EQ(panel.VBitrateSpin.value(), c.rounded);
}

INSTANTIATE_TEST_SUITE_P(Values, Rounding,
                         ::testing::Values(RoundCase{2345, 2300}, RoundCase{2350, 2400},
                                           RoundCase{2250, 2200}, RoundCase{12345, 12000},
                                           RoundCase{123456, 120000}, RoundCase{950, 1000},
                                           RoundCase{750, 800}, RoundCase{850, 800},
                                           RoundCase{9950, 10000}, RoundCase{15000, 15000},
                                           RoundCase{125000, 120000}, RoundCase{135000, 140000},
                                           RoundCase{2000, 2000}, RoundCase{300000, 300000}));

} // namespace
} // namespace kv
