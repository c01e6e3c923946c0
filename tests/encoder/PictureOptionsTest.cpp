/*
 * Checks the picture step and its helpers. rebuildResizeList fills ResizeBox with the standard
 * widths up to the source width, and pictureStep turns the ResizeBox choice, the profile and the
 * source size into width and height pieces, plus the crop, decomb and tune pieces and their detail
 * lines. frameRateOption maps a frame-rate text to its option. PictureFixture fills the panel,
 * picks a profile and rebuilds the resize list, as the analysis would.
 */
#include "encoder/PictureOptions.h"
#include "encoder/EncoderSteps.h"
#include "encoder/Presets.h"

#include "app/SettingsFile.h"
#include "state/rules/PictureRules.h"
#include "tests/encoder/EncoderPanel.h"
#include "tests/support/TestContext.h"

#include <gtest/gtest.h>

namespace kv {
namespace {

// A context whose ResizeBox was rebuilt for the source width, as the
// analysis leaves it.
struct PictureFixture {
    explicit PictureFixture(const char* width, const char* height = "", int profile = 0) {
        test::fillEncoderPanel(t.panel);
        t.panel.PresetsBox.setItemIndex(profile);
        t.job.facts.SourceWidth = QString::fromUtf8(width);
        t.job.facts.SourceHeight = QString::fromUtf8(height);
        rebuildResizeList(t.build());
    }
    test::TestContext t;
};

struct SizeCase {
    int profile;
    const char* width;
    const char* height;
    const char* chosen; // ResizeBox item text, "" for "Original"
    const char* widthArgs;
    const char* heightArgs;
};

class WidthAndHeight : public ::testing::TestWithParam<SizeCase> {};

// With profile 0, the choice is used, and "Original" means the source width. Some fixed-size
// profiles take over: 480p on 1920×1080 gives "-w 720", 576p ignores "640 px", and a source
// matching the profile's size exactly also gets "-l".
TEST_P(WidthAndHeight, FollowTheResizeChoiceAndTheProfile) {
    const SizeCase c = GetParam();
    PictureFixture f(c.width, c.height, c.profile);
    if (*c.chosen)
        f.t.panel.ResizeBox.setText(QString::fromUtf8(c.chosen));
    pictureStep(f.t.build());
    EXPECT_EQ(f.t.job.pieces.WidthArgs, QString::fromUtf8(c.widthArgs));
    EXPECT_EQ(f.t.job.pieces.HeightArgs, QString::fromUtf8(c.heightArgs));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WidthAndHeight,
    ::testing::Values(SizeCase{0, "1280", "720", "", "-w 1280", ""},
                      SizeCase{0, "1280", "720", "720 px", "-w 720", ""},
                      SizeCase{0, "1920", "1080", "1920 px", "-w 1920", ""},
                      SizeCase{kProfile480p, "1920", "1080", "", "-w 720", ""},
                      SizeCase{kProfile480p, "720", "480", "", "-w 720", "-l 480"},
                      SizeCase{kProfile480p, "640", "480", "", "-w 640", ""},
                      SizeCase{kProfile576p, "720", "576", "", "-w 720", "-l 576"},
                      SizeCase{kProfile576p, "1024", "576", "640 px", "-w 720", "-l 576"},
                      SizeCase{kProfile720p, "1280", "720", "", "-w 1280", "-l 720"},
                      SizeCase{kProfile720p, "1920", "1080", "", "-w 1280", ""},
                      SizeCase{kProfile720p, "720", "720", "", "-w 720", ""}));

// The source is narrower than the hand-kept choice, so no rule matches and the earlier "-w 1920"
// stays.
TEST(PictureStep, WidthCarriesOverWhenNoRuleApplies) {
    // A list kept by hand from a wider source offers more than this source has.
    PictureFixture f("1920", "1080");
    f.t.session.ResizeChosen = true;
    f.t.panel.ResizeBox.setText(QStringLiteral("1280 px"));
    f.t.job.facts.SourceWidth = QStringLiteral("640");
    f.t.job.pieces.WidthArgs = QStringLiteral("-w 1920");
    pictureStep(f.t.build());
    EXPECT_EQ(f.t.job.pieces.WidthArgs, QStringLiteral("-w 1920"));
}

// A width of "0" empties the width piece, and the detail line reads "None".
TEST(PictureStep, ZeroWidthEmptiesTheWidthAndLogsNone) {
    PictureFixture f("1280");
    f.t.job.LogDetails = true;
    f.t.job.facts.SourceWidth = QStringLiteral("0");
    f.t.job.pieces.WidthArgs = QStringLiteral("-w 1280");
    pictureStep(f.t.build());
    EXPECT_TRUE(f.t.job.pieces.WidthArgs.isEmpty());
    EXPECT_EQ(f.t.log.lines().last(), QStringLiteral(" Width string: None"));
}

struct DetailCase {
    bool noCrop;
    bool decomb;
    const char* standard;
    int tune;
    QStringList lines;
    const char* crop;
    const char* decombArgs;
    const char* tuneArgs;
};

class PictureDetails : public ::testing::TestWithParam<DetailCase> {};

// NoCrop gives "--crop 0:0:0:0", and an NTSC source logs the detelecine option. Tune index 1 is
// film and index 2 is animation.
TEST_P(PictureDetails, PiecesAndDetailLines) {
    const DetailCase c = GetParam();
    PictureFixture f("1280");
    f.t.job.LogDetails = true;
    {
        HandlerBlock block(f.t.panel);
        f.t.panel.NoCropBox.setChecked(c.noCrop);
        f.t.panel.DecombBox.setChecked(c.decomb);
        f.t.panel.TuneBox.setItemIndex(c.tune);
    }
    f.t.job.facts.SourceStandard = QString::fromUtf8(c.standard);
    pictureStep(f.t.build());
    QStringList expected = c.lines;
    expected.append(QStringLiteral(" Width string: -w 1280"));
    EXPECT_EQ(f.t.log.lines(), expected);
    EXPECT_EQ(f.t.job.pieces.CropArgs, QString::fromUtf8(c.crop));
    EXPECT_EQ(f.t.job.pieces.DecombArgs, QString::fromUtf8(c.decombArgs));
    EXPECT_EQ(f.t.job.pieces.TuneArgs, QString::fromUtf8(c.tuneArgs));

    // The command line never carries the detelecine option.
    buildPresetArgs(f.t.build());
    EXPECT_TRUE(f.t.job.pieces.DetelecineArgs.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PictureDetails,
    ::testing::Values(DetailCase{false,
                                 false,
                                 "PAL",
                                 0,
                                 {" Crop: Auto", " Decomb: None", " Detelecine: %%"},
                                 "",
                                 "",
                                 ""},
                      DetailCase{true,
                                 true,
                                 "NTSC",
                                 2,
                                 {" Crop: --crop 0:0:0:0", " Decomb: --decomb",
                                  " Detelecine: %--detelecine%"},
                                 "--crop 0:0:0:0",
                                 "--decomb",
                                 "--x264-tune animation"},
                      DetailCase{false,
                                 true,
                                 "",
                                 1,
                                 {" Crop: Auto", " Decomb: --decomb", " Detelecine: %%"},
                                 "",
                                 "--decomb",
                                 "--x264-tune film"}));

TEST(PictureStep, NoDetailLinesWithoutLogDetails) {
    PictureFixture f("1280");
    pictureStep(f.t.build());
    EXPECT_TRUE(f.t.log.lines().isEmpty());
}

struct ResizeCase {
    const char* width;
    QStringList items;
};

class ResizeList : public ::testing::TestWithParam<ResizeCase> {};

// Only widths up to the source width are offered, after "Original": 200 offers no width, and 240
// includes "240 px" itself. The box is enabled again with index 0 selected.
TEST_P(ResizeList, OffersTheWidthsUpToTheSource) {
    const ResizeCase c = GetParam();
    test::TestContext t;
    t.panel.ResizeBox.setEnabled(false);
    t.job.facts.SourceWidth = QString::fromUtf8(c.width);
    rebuildResizeList(t.build());
    EXPECT_EQ(t.panel.ResizeBox.items(), c.items);
    EXPECT_EQ(t.panel.ResizeBox.itemIndex(), 0);
    EXPECT_TRUE(t.panel.ResizeBox.enabled());
}

INSTANTIATE_TEST_SUITE_P(
    Widths, ResizeList,
    ::testing::Values(ResizeCase{"200", {"Original"}}, ResizeCase{"240", {"Original", "240 px"}},
                      ResizeCase{"1920",
                                 {"Original", "240 px", "320 px", "640 px", "720 px", "1280 px",
                                  "1920 px"}},
                      ResizeCase{"8000",
                                 {"Original", "240 px", "320 px", "640 px", "720 px", "1280 px",
                                  "1920 px", "2048 px", "3840 px", "4096 px", "7680 px"}}));

// After a choice made by hand sets ResizeChosen, a rebuild for a 320-pixel source keeps all 7
// entries and the "720 px" text.
TEST(ResizeList, ChoiceByHandKeepsTheListUntilTheNextRebuild) {
    test::TestContext t;
    t.job.facts.SourceWidth = QStringLiteral("1920");
    rebuildResizeList(t.build());
    t.panel.ResizeBox.setHandler([&] { resizeBoxChange(t.ctx); });
    t.panel.ResizeBox.userSelect(4); // "720 px"
    ASSERT_TRUE(t.session.ResizeChosen);

    t.job.facts.SourceWidth = QStringLiteral("320");
    rebuildResizeList(t.build());
    EXPECT_EQ(t.panel.ResizeBox.count(), 7);
    EXPECT_EQ(t.panel.ResizeBox.text(), QStringLiteral("720 px"));
}

struct RateCase {
    const char* text;
    const char* option;
};

class FrameRate : public ::testing::TestWithParam<RateCase> {};

// The text must match a table entry exactly. "29.97" and "25" lack the three decimals and give "",
// and the option drops trailing zeros, so "29.970" gives "-r 29.97".
TEST_P(FrameRate, MatchesTheTableExactly) {
    EXPECT_EQ(frameRateOption(QString::fromUtf8(GetParam().text)),
              QString::fromUtf8(GetParam().option));
}

INSTANTIATE_TEST_SUITE_P(
    Rates, FrameRate,
    ::testing::Values(RateCase{"25.000", "-r 25"}, RateCase{"23.976", "-r 23.976"},
                      RateCase{"29.970", "-r 29.97"}, RateCase{"15.001", "-r 15"},
                      RateCase{"59.940", "-r 59.94"}, RateCase{"5.000", "-r 5"},
                      RateCase{"29.97", ""}, RateCase{"25", ""}, RateCase{"", ""}));

} // namespace
} // namespace kv
