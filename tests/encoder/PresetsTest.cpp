/*
 * Checks how the preset step turns the panel's format and profile choices into command pieces, a
 * container extension and one log line. Each case fills a test context's panel with
 * fillEncoderPanel, sets the choices, runs buildPresetArgs on t.build() and reads t.job.pieces and
 * t.log. The container cases also call containerExtension directly, so the plain rule and the
 * builder must give the same answer. Other tests cover the custom profile, which fills its own
 * pieces, and no selection, which logs no preset line.
 */
#include "encoder/Presets.h"

#include "app/SettingsFile.h"
#include "tests/encoder/EncoderPanel.h"
#include "tests/support/TestContext.h"

#include <gtest/gtest.h>

#include <QFile>

namespace kv {
namespace {

// One row: a FormatGroupBox index, a PresetsBox index and the extension expected for that pair; a
// format of -1 means nothing is selected.
struct ContainerCase {
    int format;
    int profile;
    const char* extension;
};

class ContainerRule : public ::testing::TestWithParam<ContainerCase> {};

TEST_P(ContainerRule, ExtensionFollowsFormatAndProfile) {
    const ContainerCase c = GetParam();
    EXPECT_EQ(containerExtension(c.format, c.profile), QLatin1String(c.extension));

    test::TestContext t;
    test::fillEncoderPanel(t.panel);
    t.panel.FormatGroupBox.setItemIndex(c.format);
    t.panel.PresetsBox.setItemIndex(c.profile);
    buildPresetArgs(t.build());
    EXPECT_EQ(t.job.pieces.ContainerExt, QLatin1String(c.extension));
}

// Format 0 gives mkv for every profile tried, and no format selected does too; format 1 gives m4v
// only for profiles 7, 8 and 9, and mp4 for the other profiles listed.
INSTANTIATE_TEST_SUITE_P(Cases, ContainerRule,
                         ::testing::Values(ContainerCase{1, 7, "m4v"}, ContainerCase{1, 8, "m4v"},
                                           ContainerCase{1, 9, "m4v"}, ContainerCase{0, 8, "mkv"},
                                           ContainerCase{1, 10, "mp4"}, ContainerCase{1, 0, "mp4"},
                                           ContainerCase{1, 6, "mp4"}, ContainerCase{0, 10, "mkv"},
                                           ContainerCase{1, 14, "mp4"},
                                           ContainerCase{-1, 7, "mkv"}));

struct PresetCase {
    int profile;
    const char* presetArgs;
    const char* logLine;
};

class PresetTable : public ::testing::TestWithParam<PresetCase> {};

TEST_P(PresetTable, PresetOptionAndLogLine) {
    const PresetCase c = GetParam();
    test::TestContext t;
    test::fillEncoderPanel(t.panel);
    t.panel.PresetsBox.setItemIndex(c.profile);
    // Filled before the build so the test can see that a preset profile empties it.
    t.job.pieces.DetelecineArgs = QStringLiteral("--detelecine");
    buildPresetArgs(t.build());
    const CommandPieces& p = t.job.pieces;
    EXPECT_EQ(p.PresetArgs, QString::fromUtf8(c.presetArgs));
    EXPECT_EQ(p.VerboseArgs, QStringLiteral("--verbose=0"));
    // A preset profile leaves the encoder, title, anamorphic, frame-rate and detelecine pieces
    // empty and keeps only the verbosity option.
    EXPECT_TRUE(p.VideoEncoderArgs.isEmpty());
    EXPECT_TRUE(p.TitleArgs.isEmpty());
    EXPECT_TRUE(p.AnamorphicArgs.isEmpty());
    EXPECT_TRUE(p.VfrArgs.isEmpty());
    EXPECT_TRUE(p.DetelecineArgs.isEmpty());
    EXPECT_EQ(t.log.lines(), QStringList{QString::fromUtf8(c.logLine)});
}

// The logged name need not match the preset passed: profiles 11 and 12 use the same preset as
// profile 0, and 13 the same as profile 1, each with a log line of its own.
INSTANTIATE_TEST_SUITE_P(
    Profiles, PresetTable,
    ::testing::Values(PresetCase{0, R"(--preset="Normal")", " Preset: Normal"},
                      PresetCase{1, R"(--preset="High Profile")", " Preset: High"},
                      PresetCase{2, R"(--preset="iPod")", " Preset: iPod"},
                      PresetCase{3, R"(--preset="iPhone & iPod Touch")", " Preset: iPod touch"},
                      PresetCase{4, R"(--preset="iPad")", " Preset: iPad"},
                      PresetCase{5, R"(--preset="Android")", " Preset: Android"},
                      PresetCase{6, R"(--preset="Android Tablet")", " Preset: Android Tablet"},
                      PresetCase{7, R"(--preset="AppleTV")", " Preset: Apple TV"},
                      PresetCase{8, R"(--preset="AppleTV 2")", " Preset: Apple TV 2"},
                      PresetCase{9, R"(--preset="AppleTV 3")", " Preset: Apple TV 3"},
                      PresetCase{11, R"(--preset="Normal")", " Preset: 480p"},
                      PresetCase{12, R"(--preset="Normal")", " Preset: 576p"},
                      PresetCase{13, R"(--preset="High Profile")", " Preset: 720p"},
                      PresetCase{14, R"(--preset="Windows Phone 8")", " Preset: Windows Phone 8"}));

TEST(BuildPresetArgs, CustomProfileUsesItsOwnPieces) {
    test::TestContext t;
    test::fillEncoderPanel(t.panel);
    t.panel.PresetsBox.setItemIndex(kCustomProfile);
    // The custom profile must empty this piece rather than keep it, as the first expectation below
    // checks.
    t.job.pieces.PresetArgs = QStringLiteral(R"(--preset="Normal")"); // from the previous job
    buildPresetArgs(t.build());
    const CommandPieces& p = t.job.pieces;
    EXPECT_TRUE(p.PresetArgs.isEmpty());
    EXPECT_EQ(p.VideoEncoderArgs, QStringLiteral("-e x264"));
    EXPECT_EQ(p.TitleArgs, QStringLiteral("-t 1 --angle 1 -c 1-16"));
    EXPECT_EQ(p.VerboseArgs, QStringLiteral("-x b-adapt=2:rc-lookahead=50 --verbose=0"));
    EXPECT_EQ(p.AnamorphicArgs, QStringLiteral("--loose-anamorphic --modulus 16"));
    EXPECT_EQ(p.VfrArgs, QStringLiteral("--vfr"));
    EXPECT_EQ(t.log.lines(), QStringList{QStringLiteral(" Preset: Custom")});
}

TEST(BuildPresetArgs, NoSelectionLogsNothing) {
    test::TestContext t;
    test::fillEncoderPanel(t.panel);
    // An index of -1 means nothing is selected; the step then logs no preset line but still sets
    // the mkv extension.
    t.panel.PresetsBox.setItemIndex(-1);
    buildPresetArgs(t.build());
    EXPECT_TRUE(t.log.lines().isEmpty());
    EXPECT_EQ(t.job.pieces.ContainerExt, QStringLiteral("mkv"));
}

} // namespace
} // namespace kv
