/*
 * Checks how encoder console lines become the progress label, in three layers: a table of lines
 * run through encoderProgressText, then cpRead against a PanelModel, then a real ProcessRunner
 * feeding cpRead from the fake tool. The table's results separate three outcomes. A line without
 * the exact rate text " fps, avg " is no progress (nullopt). A line with that text yields the
 * slice from its first comma through the next percent sign. If that slice cannot be formed, the
 * result is an empty string.
 */
#include "jobs/runner/EncoderProgress.h"
#include "jobs/runner/ProcessRunner.h"
#include "state/PanelModel.h"
#include "state/rules/EncoderOutputView.h"
#include "tests/runner/PrintReports.h"
#include "tests/runner/QtTestApp.h"
#include "tests/support/TestContext.h"

#include <gtest/gtest.h>

namespace kv {
namespace {

// One table row. name becomes the test's suffix; text is nullopt when the line must not count as
// progress, and an empty QString when it counts but has no percent sign after its first comma.
struct LabelCase {
    const char* name;
    const char* line;
    std::optional<QString> text;
};

// Worked case from the first row: the slice starts just after the comma that follows "task 1 of 1"
// and ends at the '%', so the leading blank stays and the result is " 57.73 %". The log row holds
// a second "10 %" further on, but only the first percent after the comma is taken.
const LabelCase kLabelCases[] = {
    {"EncoderProgress",
     "Encoding: task 1 of 1, 57.73 % (107.94 fps, avg 104.06 fps, ETA 00h00m03s)",
     QStringLiteral(" 57.73 %")},
    {"SecondTaskFullPercentTakenAsItIs",
     "Encoding: task 2 of 2, 100.00 % (30.00 fps, avg 29.97 fps, ETA 00h00m00s)",
     QStringLiteral(" 100.00 %")},
    // HandBrakeCLI 1.6.1 writes this during the first seconds of an encode.
    {"EarlyLineWithoutRatesIsNoProgress", "Encoding: task 1 of 1, 54.80 %", std::nullopt},
    {"MuxingIsNoProgress", "Muxing: this may take awhile...", std::nullopt},
    {"NeedsTheExactRateText", "Encoding: task 1 of 1, 5.00 % (1.00 fps,avg 1.00 fps)",
     std::nullopt},
    {"PercentBeforeCommaGivesEmpty", "50% done, (1.00 fps, avg 2.00 fps)", QString()},
    {"NoPercentGivesEmpty", "Encoding: task 1 of 1 (1.00 fps, avg 2.00 fps)", QString()},
    {"PercentRightAfterComma", "x,% (1 fps, avg 1 fps)", QStringLiteral("%")},
    {"LogWrittenOnTheProgressLine",
     "Encoding: task 1 of 1, 90.60 % (9.1 fps, avg 9.0 fps, ETA 00h00m01s)[12:00:01] reader: "
     "done, 10 %",
     QStringLiteral(" 90.60 %")},
    {"DownloaderLineIsNoProgress", "[download]  42.0% of 1.00MiB at 1.00MiB/s ETA 00:00",
     std::nullopt},
};

class EncoderProgressText : public ::testing::TestWithParam<LabelCase> {};

TEST_P(EncoderProgressText, TakesCommaToPercent) {
    // Both sides are std::optional<QString>, so nullopt, an empty string and a text are three
    // distinct expectations here.
    EXPECT_EQ(encoderProgressText(QString::fromUtf8(GetParam().line)), GetParam().text);
}

// Each instance is named after its row, so a failure reads as
// Lines/EncoderProgressText.TakesCommaToPercent/<name>.
INSTANTIATE_TEST_SUITE_P(Lines, EncoderProgressText, ::testing::ValuesIn(kLabelCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A complete progress line whose expected label is " 57.73 %"; the cpRead tests reuse it.
const QString kProgress =
    QStringLiteral("Encoding: task 1 of 1, 57.73 % (107.94 fps, avg 104.06 fps, ETA 00h00m03s)");

class CpReadTest : public ::testing::Test {
protected:
    // Seeds a known label and a two-row list, so each test can tell whether cpRead touched the
    // label, replaced the last row or appended.
    void SetUp() override {
        panel().ConvertProgressLbl.setCaption(QStringLiteral("Wait..."));
        panel().ProcessListBox.setItems({QStringLiteral("older"), QStringLiteral("current")});
    }
    PanelModel& panel() { return t.panel; }
    QString label() { return panel().ConvertProgressLbl.caption(); }

    test::TestContext t;
};

TEST_F(CpReadTest, FirstReportOfAnArrivalShowsItsProgressAndReplacesTheLastRow) {
    // With startsOnNewLine false, the report is expected to overwrite the "current" row rather
    // than add a third one, and the label to take its slice.
    cpRead(t.ctx, kProgress, false);
    EXPECT_EQ(label(), QStringLiteral(" 57.73 %"));
    EXPECT_EQ(panel().ProcessListBox.items(), (QStringList{QStringLiteral("older"), kProgress}));
}

TEST_F(CpReadTest, ReportBehindALineFeedChangesNothing) {
    // The same line flagged as following a line feed is expected to leave both the label and the
    // list exactly as SetUp left them.
    cpRead(t.ctx, kProgress, true);
    EXPECT_EQ(label(), QStringLiteral("Wait..."));
    EXPECT_EQ(panel().ProcessListBox.items(),
              (QStringList{QStringLiteral("older"), QStringLiteral("current")}));
}

TEST_F(CpReadTest, OtherLinesGoToTheListButLeaveTheLabel) {
    // This line lacks the rate text, so encoderProgressText gives nullopt. The list still takes it
    // as its last row, but the label keeps "Wait...".
    cpRead(t.ctx, QStringLiteral("Encoding: task 1 of 1, 54.80 %"), false);
    EXPECT_EQ(label(), QStringLiteral("Wait..."));
    EXPECT_EQ(panel().ProcessListBox.items().last(),
              QStringLiteral("Encoding: task 1 of 1, 54.80 %"));
}

TEST_F(CpReadTest, FormFeedEmptiesTheListOnly) {
    cpRead(t.ctx, kProgress, false);
    // A lone form feed is expected to empty the list while the label keeps the last progress. The
    // report after it must then become the only row, since there is no row left to replace.
    cpRead(t.ctx, QStringLiteral("\f"), false);
    EXPECT_EQ(panel().ProcessListBox.count(), 0);
    EXPECT_EQ(label(), QStringLiteral(" 57.73 %"));
    cpRead(t.ctx, QStringLiteral("next"), false);
    EXPECT_EQ(panel().ProcessListBox.items(), QStringList{QStringLiteral("next")});
}

TEST_F(CpReadTest, PercentBeforeCommaEmptiesTheLabel) {
    // Here encoderProgressText gives an empty string rather than nullopt, so the label is expected
    // to be overwritten with nothing instead of being left alone.
    cpRead(t.ctx, QStringLiteral("50% done, (1.00 fps, avg 2.00 fps)"), false);
    EXPECT_EQ(label(), QString());
}

TEST_F(CpReadTest, EachProgressReplacesTheLabel) {
    // Two successive progress lines: each is expected to overwrite the label, not to be appended
    // to it.
    cpRead(t.ctx, QStringLiteral("Encoding: task 1 of 1, 5.00 % (1.00 fps, avg 1.00 fps)"), false);
    EXPECT_EQ(label(), QStringLiteral(" 5.00 %"));
    cpRead(t.ctx, QStringLiteral("Encoding: task 1 of 1, 10.00 % (1.00 fps, avg 1.00 fps)"), false);
    EXPECT_EQ(label(), QStringLiteral(" 10.00 %"));
}

// The runner and the read handler together, over the fake encoder.
TEST(EncoderProgressThroughRunner, LabelShowsTheLastProgress) {
    // The fake tool's "progress" mode writes rewrites of one line and is expected to finish at
    // 99.80 %. The label must show that last value once the end event has arrived.
    test::TestContext t;
    ProcessRunner runner;
    bool ended = false;
    // Read events go straight into cpRead with the runner's own startsOnNewLine flag, so the label
    // reflects exactly the reports the runner produced.
    runner.setEvents(
        {[&](const QString& line, bool startsOnNewLine) { cpRead(t.ctx, line, startsOnNewLine); },
         [&](int) { ended = true; }});
    ASSERT_TRUE(runner.start(QStringLiteral(KORVALIN_FAKE_TOOL), {QStringLiteral("progress")}, {}));
    // Only the end handler sets ended, so reaching it within 5000 ms means every read event was
    // already delivered.
    ASSERT_TRUE(test::runEventsUntil([&] { return ended; }, 5000));
    EXPECT_EQ(t.panel.ConvertProgressLbl.caption(), QStringLiteral(" 99.80 %"));
}

} // namespace
} // namespace kv
