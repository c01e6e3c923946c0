/*
 * Tests the window shell's slide animations, its hover-button timer, and the free helpers for
 * placement, step timing, progress text, pass summaries and list entry text. The Shell fixture
 * owns a PanelModel and a WindowShell built on it. It also records the shell's centre and
 * timerSwitched callbacks so tests can count them. No clock drives the animations: a test starts
 * one with a click, then calls step on its timer until running reports it stopped, reading
 * geometry and control visibility between ticks. Each parameterised suite takes its expected
 * numbers from a case table and names each test after the case's name field.
 */
#include "ui/shell/WindowShell.h"
#include "state/PanelModel.h"
#include "ui/shell/WindowPlacement.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace kv::shell {
namespace {

// Runs a timer tick by tick until it stops; counts the ticks that moved the
// window or the list.
struct SlideRun {
    int moves = 0;
    int ticks = 0;
};

// Stops after 1000 ticks, so a timer that never stops fails the assertions instead of hanging the
// test. A tick counts as a move only when width or listTop changed, so the last tick, which
// switches the timer off without moving anything, is not counted.
SlideRun runOut(WindowShell& shell, Timer t) {
    SlideRun run;
    while (shell.running(t) && run.ticks < 1000) {
        const ShellGeometry before = shell.geometry();
        shell.step(t);
        ++run.ticks;
        if (shell.geometry().width != before.width || shell.geometry().listTop != before.listTop)
            ++run.moves;
    }
    return run;
}

class Shell : public ::testing::Test {
protected:
    Shell() {
        // Both hooks are set in the constructor, so every callback the shell makes, from the first
        // click on, is recorded.
        shell.centre = [this] { ++centred; };
        shell.timerSwitched = [this](Timer t, bool on) { switches.push_back({t, on}); };
    }
    PanelModel panel;
    WindowShell shell{panel};
    int centred = 0;
    std::vector<std::pair<Timer, bool>> switches;
};

// ---- Width slides ---------------------------------------------------------------

struct SlideCase {
    const char* name;
    std::function<void(WindowShell&)> click;
    Timer widen;
    Timer narrow;
    int openWidth;
    int steps;
    int closeLeft;
    int minimizeLeft;
    int donateLeft;
    // Pointer to the other panel's button in PanelModel, read through panel.*otherButton, so one
    // test body checks either panel.
    Control PanelModel::*otherButton;
};

class Slides : public Shell, public ::testing::WithParamInterface<SlideCase> {};

TEST_P(Slides, OpenAndCloseInExactStepsOfFour) {
    const SlideCase& c = GetParam();
    c.click(shell);
    ASSERT_TRUE(shell.running(c.widen));
    EXPECT_FALSE((panel.*c.otherButton).visible()) << "the other panel's button hides";

    // Midway: the window buttons hide, and another click does nothing.
    shell.step(c.widen);
    EXPECT_FALSE(panel.CloseBtn.visible());
    EXPECT_FALSE(panel.MinimizeBtn.visible());
    c.click(shell);
    EXPECT_TRUE(shell.running(c.widen));
    EXPECT_FALSE(shell.running(c.narrow));

    // Runs the rest of the widening. Together with the single step above, c.steps ticks moved the
    // window.
    const SlideRun open = runOut(shell, c.widen);
    EXPECT_EQ(open.moves + 1, c.steps); // one step ran above
    EXPECT_EQ(shell.geometry().width, c.openWidth);
    EXPECT_EQ(shell.geometry().closeLeft, c.closeLeft);
    EXPECT_EQ(shell.geometry().minimizeLeft, c.minimizeLeft);
    EXPECT_EQ(shell.geometry().donateLeft, c.donateLeft);
    EXPECT_TRUE(panel.CloseBtn.visible());
    EXPECT_TRUE(panel.MinimizeBtn.visible());
    EXPECT_FALSE((panel.*c.otherButton).visible()) << "stays hidden while open";
    // centre has run once per finished slide here: 1 after opening, 2 after closing.
    EXPECT_EQ(centred, 1);

    c.click(shell);
    ASSERT_TRUE(shell.running(c.narrow));
    shell.step(c.narrow);
    c.click(shell); // during the narrowing: nothing
    EXPECT_FALSE(shell.running(c.widen));
    const SlideRun close = runOut(shell, c.narrow);
    EXPECT_EQ(close.moves + 1, c.steps);
    EXPECT_EQ(shell.geometry().width, kClosedWidth);
    EXPECT_EQ(clientWidth(shell.geometry().width), 423);
    EXPECT_EQ(shell.geometry().closeLeft, kCloseLeftClosed);
    EXPECT_EQ(shell.geometry().minimizeLeft, kMinimizeLeftClosed);
    EXPECT_EQ(shell.geometry().donateLeft, kDonateLeftAway);
    EXPECT_TRUE((panel.*c.otherButton).visible());
    EXPECT_TRUE(panel.CloseBtn.visible());
    EXPECT_EQ(centred, 2);
    EXPECT_FALSE(shell.animating());
}

// If each tick moves the width by four, both rows agree on one closed outer width: 1029 − 4·150
// and 661 − 4·58 both give 429.
const SlideCase kSlides[] = {
    {"Video", [](WindowShell& s) { s.setBtnClick(); }, Timer::T1, Timer::T2, 1029, 150, 996, 969,
     698, &PanelModel::ASetBtn},
    {"Audio", [](WindowShell& s) { s.aSetBtnClick(); }, Timer::T7, Timer::T6, 661, 58, 626, 599,
     570, &PanelModel::SetBtn},
};
INSTANTIATE_TEST_SUITE_P(Cases, Slides, ::testing::ValuesIn(kSlides),
                         [](const auto& info) { return std::string(info.param.name); });

// audioPanelShown is set by the audio click and stays set after narrowing. Only the video click
// clears it, in the same call that starts its widening.
TEST_F(Shell, TheAudioButtonShowsItsPanelAndTheVideoButtonHidesIt) {
    shell.aSetBtnClick();
    EXPECT_TRUE(shell.geometry().audioPanelShown);
    runOut(shell, Timer::T7);
    shell.aSetBtnClick();
    runOut(shell, Timer::T6);
    EXPECT_TRUE(shell.geometry().audioPanelShown); // still there, behind the edge
    shell.setBtnClick();
    EXPECT_FALSE(shell.geometry().audioPanelShown);
    EXPECT_TRUE(shell.running(Timer::T1));
}

TEST_F(Shell, ClickingBothButtonsAtOnceOpensOnlyOne) {
    shell.setBtnClick();
    shell.step(Timer::T1);
    shell.aSetBtnClick(); // not at a known width: nothing starts
    EXPECT_FALSE(shell.running(Timer::T7));
    runOut(shell, Timer::T1);
    EXPECT_EQ(shell.geometry().width, kVideoWidth);
}

// ---- The list ---------------------------------------------------------------------

TEST_F(Shell, TheListRisesAndSinksIn52StepsItsHandleIn51) {
    EXPECT_EQ(shell.geometry().listTop, kListHiddenTop);
    EXPECT_EQ(shell.geometry().handleTop, kHandleHiddenTop);
    struct Leg {
        Timer timer;
        int listTop;
        int handleTop;
    };
    for (const Leg& leg : {Leg{Timer::T4, 305, 286}, Leg{Timer::T3, 513, 490}}) {
        shell.fileListBtnClick();
        ASSERT_TRUE(shell.running(leg.timer));
        int handleMoves = 0;
        int ticks = 0;
        while (shell.running(leg.timer)) {
            const int handle = shell.geometry().handleTop;
            shell.step(leg.timer);
            // Counts only the ticks that moved the handle: of the 53 ticks, two leave it where it
            // was.
            handleMoves += shell.geometry().handleTop != handle;
            ++ticks;
            // The tenth tick falls midway through either leg, and a click there must not start the
            // opposite timer.
            if (ticks == 10) {
                shell.fileListBtnClick(); // midway: nothing
                EXPECT_FALSE(shell.running(leg.timer == Timer::T3 ? Timer::T4 : Timer::T3));
            }
        }
        EXPECT_EQ(ticks, 53); // 52 moves and the tick that stops
        EXPECT_EQ(handleMoves, 51);
        EXPECT_EQ(shell.geometry().listTop, leg.listTop);
        EXPECT_EQ(shell.geometry().handleTop, leg.handleTop);
    }
    EXPECT_EQ(shell.geometry().width, kClosedWidth); // independent of the width
}

// The list timer is run to its end before the width timer, so both slides were in progress
// together after two clicks in a row.
TEST_F(Shell, TheListSlidesWhileAPanelIsOpen) {
    shell.setBtnClick();
    shell.fileListBtnClick();
    runOut(shell, Timer::T4);
    runOut(shell, Timer::T1);
    EXPECT_EQ(shell.geometry().listTop, kListShownTop);
    EXPECT_EQ(shell.geometry().width, kVideoWidth);
}

TEST_F(Shell, EveryClickTakesTheFocusAway) {
    int dropped = 0;
    // Counted once per click handler, whatever the click starts or ignores.
    shell.dropFocus = [&] { ++dropped; };
    shell.setBtnClick();
    shell.aSetBtnClick();
    shell.fileListBtnClick();
    EXPECT_EQ(dropped, 3);
}

// ---- Hover buttons ------------------------------------------------------------------

const std::initializer_list<Control PanelModel::*> kHover = {
    &PanelModel::MakeSampleBtn, &PanelModel::MediaInfoBtn, &PanelModel::ConvertAudioCDBtn,
    &PanelModel::ConvertADiskFolderBtn, &PanelModel::MainControlBoard};

// True only when every hover control's visibility equals shown; a single mismatch returns false.
bool hoverShown(PanelModel& p, bool shown) {
    for (auto member : kHover) {
        if ((p.*member).visible() != shown)
            return false;
    }
    return true;
}

// T5 is running as soon as the shell is built, with the hover controls shown. One firing hides
// them and switches T5 off, and switches holds exactly that one call.
TEST_F(Shell, Timer5IsOnAtStartAndFiresOnce) {
    EXPECT_TRUE(shell.running(Timer::T5));
    EXPECT_TRUE(hoverShown(panel, true));
    shell.timer5Fired();
    EXPECT_TRUE(hoverShown(panel, false));
    EXPECT_FALSE(shell.running(Timer::T5));
    EXPECT_EQ(switches, (std::vector<std::pair<Timer, bool>>{{Timer::T5, false}}));
}

struct HoverCase {
    const char* name;
    // E enter, L leave (the convert button), B enter, b leave (the board),
    // F Timer5 fires
    std::vector<char> events;
    // shownAtEnd is the hover controls' visibility after the events, timerOnAtEnd is whether T5 is
    // running then, and timerStarts is how often the shell switched T5 on during the events.
    bool shownAtEnd;
    bool timerOnAtEnd;
    int timerStarts;
};

class Hover : public Shell, public ::testing::WithParamInterface<HoverCase> {};

TEST_P(Hover, FollowsThePointer) {
    shell.timer5Fired(); // the start's 8 s are over
    // Cleared after the initial firing, so only switches caused by the listed events are counted.
    switches.clear();
    for (char e : GetParam().events) {
        if (e == 'E')
            shell.convertBtnMouseEnter();
        else if (e == 'L')
            shell.convertBtnMouseLeave();
        else if (e == 'B')
            shell.boardMouseEnter();
        else if (e == 'b')
            shell.boardMouseLeave();
        else
            shell.timer5Fired();
    }
    EXPECT_TRUE(hoverShown(panel, GetParam().shownAtEnd));
    EXPECT_EQ(shell.running(Timer::T5), GetParam().timerOnAtEnd);
    int starts = 0;
    for (const auto& s : switches)
        starts += s.first == Timer::T5 && s.second;
    EXPECT_EQ(starts, GetParam().timerStarts);
}

// In AHiddenBoardIsNoTarget the board is entered after the timer hid it, so leaving it starts
// nothing and the count stays at 1.
const HoverCase kHoverCases[] = {
    {"EnterShows", {'E'}, true, false, 0},
    {"LeaveStartsTheTimer", {'E', 'L'}, true, true, 1},
    {"TheTimerHides", {'E', 'L', 'F'}, false, false, 1},
    // The 8 s count from the last leave: coming back stops them, leaving
    // again starts them afresh.
    {"ReEnterStops", {'E', 'L', 'E'}, true, false, 1},
    {"ReEnterAndLeaveRestarts", {'E', 'L', 'E', 'L'}, true, true, 2},
    {"ANewLeaveAfterFiringStartsAgain", {'E', 'L', 'F', 'E', 'L'}, true, true, 2},
    // The pointer resting on the board keeps it.
    {"FromTheButtonOntoTheBoard", {'E', 'L', 'B'}, true, false, 1},
    {"LeavingTheBoardRestarts", {'E', 'L', 'B', 'b'}, true, true, 2},
    {"HiddenEightSecondsAfterTheBoard", {'E', 'L', 'B', 'b', 'F'}, false, false, 2},
    {"AHiddenBoardIsNoTarget", {'E', 'L', 'F', 'B', 'b'}, false, false, 1},
};
INSTANTIATE_TEST_SUITE_P(Cases, Hover, ::testing::ValuesIn(kHoverCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Placement ------------------------------------------------------------------------

struct PlaceCase {
    const char* name;
    QRect workArea;
    QSize window;
    QPoint topLeft;
};

class Placement : public ::testing::TestWithParam<PlaceCase> {};

// centreOnWorkArea adds half the spare room, rounded down, to the area's corner and never places
// the window left of or above that corner. For Closed this gives (1920 − 423) / 2 = 748 and (1040
// − 509) / 2 = 265. For NarrowScreenGivesLeft0, 1000 − 1023 is negative, so left is 0 while top is
// (700 − 509) / 2 = 95.
TEST_P(Placement, CentresOnTheWorkArea) {
    EXPECT_EQ(centreOnWorkArea(GetParam().workArea, GetParam().window), GetParam().topLeft);
}

// WorkAreaBesideAPanel adds the area's own offset: 64 + (1856 − 1023) / 2 = 480 and 30 + (1050 −
// 509) / 2 = 300.
const PlaceCase kPlaces[] = {
    {"Closed", {0, 0, 1920, 1040}, {423, 509}, {748, 265}},
    {"OddSizesRoundDown", {0, 0, 1001, 601}, {424, 510}, {288, 45}},
    {"WorkAreaBesideAPanel", {64, 30, 1856, 1050}, {1023, 509}, {480, 300}},
    {"NarrowScreenGivesLeft0", {0, 0, 1000, 700}, {1023, 509}, {0, 95}},
    {"LowScreenGivesTop0", {0, 0, 800, 480}, {423, 509}, {188, 0}},
    {"NarrowScreenAtAnOffset", {1920, 0, 800, 600}, {1023, 509}, {1920, 45}},
};
INSTANTIATE_TEST_SUITE_P(Cases, Placement, ::testing::ValuesIn(kPlaces),
                         [](const auto& info) { return std::string(info.param.name); });

// centreOffset halves the first argument minus the second and truncates: 323 / 2 gives 161, and −3
// / 2 gives −1 rather than −2.
TEST(CentreOffset, RoundsTowardZero) {
    EXPECT_EQ(centreOffset(423, 100), 161);
    EXPECT_EQ(centreOffset(100, 103), -1);
    EXPECT_EQ(centreOffset(100, 100), 0);
}

// stepsDue is the whole periods elapsed minus the steps done, floored at zero. At 3 ms a period,
// 100 ms is 33 periods, and with 5 done that leaves 28. 10 ms is 3 periods, fewer than the 9 done,
// so the result is 0 rather than negative.
TEST(StepClock, CatchesUpAndNeverRunsAhead) {
    struct Case {
        qint64 elapsed;
        int done;
        int due;
    };
    for (const Case& c : {Case{0, 0, 0}, Case{2, 0, 0}, Case{3, 0, 1}, Case{16, 0, 5},
                          Case{16, 5, 0}, Case{100, 5, 28}, Case{450, 149, 1}, Case{10, 9, 0}})
        EXPECT_EQ(stepsDue(c.elapsed, c.done, kStepPeriodMs), c.due) << c.elapsed << " " << c.done;
    // 150 steps take about half a second.
    EXPECT_EQ(150 * kStepPeriodMs, 450);
}

// The number before the percent sign is truncated ('57.73' gives 57, '0,5' gives 0) and capped at
// 100 ('250%' gives 100). The cases without a percent sign give −1.
TEST(ProgressPercent, ReadsTheNumberBeforeThePercentSign) {
    struct Case {
        const char* text;
        int percent;
    };
    for (const Case& c : {Case{" 57.73 %", 57}, Case{"12.3% of 4 MiB", 12}, Case{"100 %", 100},
                          Case{"Wait...", -1}, Case{"", -1}, Case{"0,5 %", 0}, Case{"250%", 100}})
        EXPECT_EQ(progressPercent(QString::fromUtf8(c.text)), c.percent) << c.text;
}

} // namespace
} // namespace kv::shell

#include "ui/shell/PassSummary.h"

namespace kv::shell {
namespace {

struct SummaryCase {
    const char* name;
    QList<EntryResult> results;
    QString line;
    QString folder;
};

class Summary : public ::testing::TestWithParam<SummaryCase> {};

TEST_P(Summary, SaysInOneLineWhatHappened) {
    // summarisePass reduces the entries to one line and the folder to offer, and the line must
    // hold no newline in any case.
    const PassSummary s = summarisePass(GetParam().results);
    EXPECT_EQ(s.line, GetParam().line);
    EXPECT_EQ(s.folder, GetParam().folder);
    EXPECT_FALSE(s.line.contains(QLatin1Char('\n')));
}

const QString kDash = QStringLiteral(" \u2014 in ");

// With several folders, the folder offered is that of the last successful entry, and the others
// are counted: three folders give /3 and 2 other folders.
const SummaryCase kSummaries[] = {
    {"Nothing", {}, {}, {}},
    {"OneConverted",
     {{"/v/out/a.mkv", true, false, {}}},
     "1 file converted" + kDash + "/v/out",
     "/v/out"},
    {"TwoConvertedOneFailed",
     {{"/v/out/a.mkv", true, false, {}},
      {{}, false, false, "no video stream"},
      {"/v/out/b.mp4", true, false, {}}},
     "2 files converted, 1 failed (no video stream)" + kDash + "/v/out",
     "/v/out"},
    {"AllFailed",
     {{{}, false, false, "a"}, {{}, false, false, "b"}},
     "Nothing converted: 2 files failed",
     {}},
    {"OneFailedWithItsReason",
     {{{}, false, false, "The downloader wrote no file."}},
     "Nothing converted: 1 file failed (The downloader wrote no file.)",
     {}},
    {"DownloadedOnly",
     {{"/d/clip.mp4", true, true, {}}},
     "1 video downloaded" + kDash + "/d",
     "/d"},
    {"TwoFoldersOfferTheLatest",
     {{"/v/a/x.mkv", true, false, {}}, {"/v/b/y.mkv", true, false, {}}},
     "2 files converted" + kDash + "/v/b and 1 other folder",
     "/v/b"},
    {"ThreeFolders",
     {{"/1/x.mkv", true, false, {}}, {"/2/y.mkv", true, false, {}}, {"/3/z.mkv", true, false, {}}},
     "3 files converted" + kDash + "/3 and 2 other folders",
     "/3"},
};
INSTANTIATE_TEST_SUITE_P(Cases, Summary, ::testing::ValuesIn(kSummaries),
                         [](const auto& info) { return std::string(info.param.name); });

// The window shows the folder by its own name, whole; the root and a line
// without a folder stay as they are.
TEST(Summary, ShowsTheFolderByItsName) {
    const struct {
        PassSummary summary;
        QString shown;
    } cases[] = {
        {{"1 file converted" + kDash + "/home/me/Videos/holiday", "/home/me/Videos/holiday"},
         "1 file converted" + kDash + "holiday"},
        {{"2 files converted" + kDash + "/v/b and 1 other folder", "/v/b"},
         "2 files converted" + kDash + "b and 1 other folder"},
        {{"1 file converted" + kDash + "/", "/"}, "1 file converted" + kDash + "/"},
        {{"Nothing converted: 2 files failed", {}}, "Nothing converted: 2 files failed"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shownSummaryLine(c.summary), c.shown) << c.summary.line.toStdString();
}

} // namespace
} // namespace kv::shell

#include "ui/shell/ListEntryText.h"

namespace kv::shell {
namespace {

// listEntryText splits at the last slash. A file at the root keeps '/' as its folder, while a URL
// or a bare name stays whole with an empty folder.
TEST(ListEntry, ReadsNameFirstThenFolder) {
    const struct {
        const char* line;
        const char* name;
        const char* folder;
    } cases[] = {
        {"/home/me/Videos/holiday.mkv", "holiday.mkv", "/home/me/Videos"},
        {"/clip.mp4", "clip.mp4", "/"},
        {"https://www.youtube.com/watch?v=x", "https://www.youtube.com/watch?v=x", ""},
        {"clip.mkv", "clip.mkv", ""},
    };
    for (const auto& c : cases) {
        const ListEntryText text = listEntryText(QString::fromUtf8(c.line));
        EXPECT_EQ(text.name, QString::fromUtf8(c.name)) << c.line;
        EXPECT_EQ(text.folder, QString::fromUtf8(c.folder)) << c.line;
    }
}

TEST(Scale, TheWindowFitsTheScreensAsked) {
    // At 2x the closed window and both open panels fit 2560 x 1440, and
    // closed at 1x it fits 1280 x 800.
    for (int outer : {kClosedWidth, kVideoWidth, kAudioWidth}) {
        EXPECT_LE(clientWidth(outer) * 2, 2560) << outer;
        EXPECT_LE(kClientHeight * 2, 1440);
    }
    EXPECT_LE(clientWidth(kClosedWidth), 1280);
    EXPECT_LE(kClientHeight, 800);
    // The panels fill the opened widths.
    EXPECT_GE(kPanelLeft + kVideoPanelWidth, clientWidth(kVideoWidth));
    EXPECT_GE(kPanelLeft + kAudioPanelWidth, clientWidth(kAudioWidth));
    // The same 423 that the slide test expects after closing.
    EXPECT_EQ(clientWidth(kClosedWidth), 423);
}

} // namespace
} // namespace kv::shell
