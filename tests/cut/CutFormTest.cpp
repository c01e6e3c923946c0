/*
 * Unit tests of the cut window's logic, CutForm, run against a FakePlayer that records each
 * request and reports whatever position and duration the test scripts. Every case in kRules runs
 * its lambda on a freshly built Rig, so no case sees another's state. The parameterized suite
 * names each instance after its case. Rig wires the context, a one-entry list, a recording message
 * sink and the form, then calls formCreate before setTimerSwitch and setCutFile. refreshAt stands
 * in for the real timer, so every position the form sees is exact. Two plain tests cover creation
 * without a Rig and closing without storing.
 */
#include "cut/CutForm.h"
#include "cut/CutPlayer.h"
#include "list/ConversionList.h"
#include "list/TData.h"
#include "tests/support/TestContext.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace kv {
namespace {

// Records what the window asks of the player; the test sets what it reports.
class FakePlayer : public CutPlayer {
public:
    // Opening rewinds to 0, so a fresh start always begins at the file's start, as a real player
    // would.
    void open(const QString& file) override {
        calls.append("open");
        opened = file;
        position = 0;
    }
    void play() override {
        calls.append("play");
        playing = true;
    }
    void pause() override {
        calls.append("pause");
        playing = false;
    }
    void resume() override {
        calls.append("resume");
        playing = true;
    }
    void stop() override {
        calls.append("stop");
        playing = false;
    }
    bool isPlaying() const override { return playing; }
    qint64 positionMs() const override { return position; }
    qint64 durationMs() const override { return duration; }
    // Every seek is appended in order, so a test can compare the exact sequence; position follows
    // so later reads and refreshes see it.
    void setPositionMs(qint64 ms) override {
        seeks.append(ms);
        position = ms;
    }
    // Exposes the inherited reportProblem so a test can make the player report an error on demand.
    void fail(const QString& text) { reportProblem(text); }

    // Public on purpose: tests assert on these and also set position and duration directly.
    QStringList calls;
    QString opened;
    QList<qint64> seeks;
    qint64 position = 0;
    // Zero until a test sets it; Rig uses 200000 ms, which is 3 min 20 s and matches the "0:3:20"
    // duration text.
    qint64 duration = 0;
    bool playing = false;
};

// The cut window's logic over one list entry that the analysis has just
// looked at: start "00:00:00", end the source's duration.
struct Rig {
    // The list must be in the context before the entry is appended. selectOnly(0) matters because
    // Ok stores into the selected entry. The panel edits hold what the analysis left, and
    // formCreate runs before setCutFile.
    Rig() {
        t.ctx.list = &list;
        list.append(film, newRecord(film));
        list.selectOnly(0);
        t.job.CurrentSource = film;
        // Deliberately unpadded; the Ok cases expect it back as "00:03:20".
        t.job.facts.CutStopText = "0:3:20"; // the analysis' duration text
        t.panel.StartEdit.setText("00:00:00");
        t.panel.StopEdit.setText("0:3:20");
        player.duration = 200000;
        form.formCreate();
        // Counts switch requests; the Start cases expect one per fresh start and none for a
        // resume.
        form.setTimerSwitch([this] { ++timerSwitches; });
        form.setCutFile(film);
    }
    // The player is at `ms` when Timer1 fires.
    void refreshAt(qint64 ms) {
        // Sets the position first, then calls the timer handler by hand, so the form reads exactly
        // `ms`.
        player.position = ms;
        form.timer1Timer();
    }
    const TData& entry() const { return list.record(0); }

    const QString film = "/films/holiday trip.mkv";
    test::TestContext t;
    // Members are built in declaration order: t must exist before the list, which takes its list
    // widget. The form is declared after the player and message sink it takes.
    ConversionList list{t.panel.lbVideoFiles};
    FakePlayer player;
    test::RecordingMessages refusals;
    CutForm form{t.ctx, player, refusals};
    int timerSwitches = 0;
};

// One named rule; the name doubles as the gtest instance name.
struct RuleCase {
    const char* name;
    std::function<void(Rig&)> run;
};

const RuleCase kRules[] = {
    {"FreshStartPlaysTheFileAndSwitchesTheTimerOn",
     [](Rig& r) {
         EXPECT_FALSE(r.form.timerOn());
         r.form.btStartClick();
         EXPECT_EQ(r.player.calls, (QStringList{"open", "play"}));
         EXPECT_EQ(r.player.opened, r.film);
         EXPECT_TRUE(r.form.timerOn());
         EXPECT_EQ(r.timerSwitches, 1);
         EXPECT_EQ(r.form.SelFileLabel.caption(), "holiday trip.mkv");
     }},
    {"RefreshMovesUnlockedFieldsAndLeavesLockedOnes",
     [](Rig& r) {
         r.form.btStartClick();
         // 65000 ms is 1 min 5 s. Neither field is locked yet, so both follow the position.
         r.refreshAt(65000);
         EXPECT_EQ(r.form.StartEdit.text(), "00:01:05");
         EXPECT_EQ(r.form.StopEdit.text(), "00:01:05");
         r.form.startImgClick();
         EXPECT_TRUE(r.form.startLocked());
         EXPECT_FALSE(r.form.StartEdit.enabled());
         EXPECT_TRUE(r.form.StartImg.checked());
         // 150400 ms shows as 00:02:30: the 400 ms remainder is dropped, not rounded. The locked
         // start keeps 00:01:05.
         r.refreshAt(150400);
         EXPECT_EQ(r.form.StartEdit.text(), "00:01:05");
         EXPECT_EQ(r.form.StopEdit.text(), "00:02:30");
         r.form.stopImgClick();
         r.refreshAt(170000);
         EXPECT_EQ(r.form.StopEdit.text(), "00:02:30");
         // Unlocked again, the field follows from the next refresh on.
         r.form.startImgClick();
         // Unlocking alone does not rewrite the field; only the next refresh does.
         EXPECT_EQ(r.form.StartEdit.text(), "00:01:05");
         r.refreshAt(171000);
         EXPECT_EQ(r.form.StartEdit.text(), "00:02:51");
     }},
    {"AFreshStartUnlocksBoth",
     [](Rig& r) {
         r.form.startImgClick();
         r.form.stopImgClick();
         ASSERT_TRUE(r.form.startLocked() && r.form.stopLocked());
         r.form.btStartClick(); // the start field holds only zeros
         EXPECT_FALSE(r.form.startLocked());
         EXPECT_FALSE(r.form.stopLocked());
         EXPECT_FALSE(r.form.StartImg.checked());
         // A fresh start reopens and plays even when both locks were set.
         EXPECT_EQ(r.player.calls, (QStringList{"open", "play"}));
     }},
    {"StartAfterPauseResumes",
     [](Rig& r) {
         r.form.btStartClick();
         r.refreshAt(3000);
         r.form.btPauseClick();
         // A start after pause resumes without reopening. The position stays at 3000, and the
         // timer switch is not asked for a second time.
         r.form.btStartClick();
         EXPECT_EQ(r.player.calls, (QStringList{"open", "play", "pause", "resume"}));
         EXPECT_EQ(r.player.position, 3000);
         EXPECT_EQ(r.timerSwitches, 1);
     }},
    {"TrackBarCountsWholeSecondsRounded",
     [](Rig& r) {
         // 2 h 5 min is 7500 s, so the bar's maximum is 7500. 1499 ms rounds to 1 and 1500 ms to
         // 2. A 10600 ms duration, 10.6 s, gives a maximum of 11.
         r.player.duration = (2 * 3600 + 5 * 60) * 1000; // 2 h 5 min
         r.form.btStartClick();
         r.refreshAt(1499);
         EXPECT_EQ(r.form.tbTimeline.maximum(), 7500);
         EXPECT_EQ(r.form.tbTimeline.value(), 1);
         r.refreshAt(1500);
         EXPECT_EQ(r.form.tbTimeline.value(), 2);
         r.player.duration = 10600;
         r.refreshAt(2000);
         EXPECT_EQ(r.form.tbTimeline.maximum(), 11);
     }},
    {"MovingTheBarSeeksButTheRefreshDoesNot",
     [](Rig& r) {
         r.form.btStartClick();
         r.refreshAt(4000);
         r.refreshAt(9000);
         EXPECT_EQ(r.form.tbTimeline.value(), 9);
         // Refreshes set the bar's value without seeking; only a value change from outside seeks,
         // at value × 1000 ms.
         EXPECT_TRUE(r.player.seeks.isEmpty());
         r.form.tbTimeline.setValue(42); // the user drags the bar
         EXPECT_EQ(r.player.seeks, QList<qint64>{42000});
     }},
    {"OkStoresTwoDigitTimesIntoTheSelectedEntry",
     [](Rig& r) {
         r.form.btStartClick();
         r.refreshAt(65000);
         r.form.startImgClick();
         r.refreshAt(150000);
         r.form.stopImgClick();
         r.refreshAt(160000);
         // Ok returns true when accepted and stops the player. Start was locked at 65 s and end at
         // 150 s, so the later 160 s refresh is ignored.
         EXPECT_TRUE(r.form.okBtnClick());
         EXPECT_EQ(r.player.calls.last(), "stop");
         EXPECT_EQ(r.t.session.CutStartTime, "00:01:05");
         EXPECT_EQ(r.t.session.CutStopTime, "00:02:30");
         EXPECT_EQ(r.entry().StartTime, "00:01:05");
         EXPECT_EQ(r.entry().StopTime, "00:02:30");
         EXPECT_TRUE(r.refusals.shown.isEmpty());
     }},
    {"OkWithoutPlaybackStoresTheDurationAsEnd",
     [](Rig& r) {
         r.list.record(0).StartTime = "00:00:07"; // from an earlier cut
         EXPECT_TRUE(r.form.okBtnClick());
         // Nothing played, so the end comes from the stop field's "0:3:20", stored padded as
         // 00:03:20.
         EXPECT_EQ(r.t.session.CutStartTime, "00:00:00");
         EXPECT_EQ(r.t.session.CutStopTime, "00:03:20");
         // "00:00:00" is not taken over: the entry keeps its start.
         EXPECT_EQ(r.entry().StartTime, "00:00:07");
         EXPECT_EQ(r.entry().StopTime, "00:03:20");
     }},
    {"OkWithZerosStoresNoTime",
     [](Rig& r) {
         // With zeros in both fields, the entry's times stay at 00:00:00.
         r.form.StopEdit.setText("00:00:00");
         EXPECT_TRUE(r.form.okBtnClick());
         EXPECT_EQ(r.entry().StartTime, "00:00:00");
         EXPECT_EQ(r.entry().StopTime, "00:00:00");
     }},
    {"TypedTimesCount",
     [](Rig& r) {
         // Blank digit places read as zero where they stand. Hours "  " become 00 and minutes " 1"
         // become 01, while seconds "3 " become 30, not 03. " 1:  :  " becomes 01:00:00.
         r.form.StartEdit.setText("  : 1:3 "); // typed 00:01:3_
         r.form.StopEdit.setText(" 1:  :  ");
         EXPECT_TRUE(r.form.okBtnClick());
         EXPECT_EQ(r.entry().StartTime, "00:01:30");
         EXPECT_EQ(r.entry().StopTime, "01:00:00");
     }},
    {"EndBeforeStartIsRefusedAndNothingStored",
     [](Rig& r) {
         r.form.btStartClick();
         r.form.StartEdit.setText("00:02:00");
         r.form.StopEdit.setText("00:01:00");
         // The refusal names both times, nothing reaches the session or the entry, and the player
         // keeps playing.
         EXPECT_FALSE(r.form.okBtnClick());
         ASSERT_EQ(r.refusals.shown.size(), 1);
         EXPECT_TRUE(r.refusals.shown[0].contains("00:02:00"));
         EXPECT_TRUE(r.refusals.shown[0].contains("00:01:00"));
         EXPECT_EQ(r.t.session.CutStartTime, "00:00:00");
         EXPECT_EQ(r.entry().StopTime, "00:00:00");
         EXPECT_TRUE(r.player.playing); // still open, still playing
     }},
    {"EndEqualToALockedStartIsRefused",
     [](Rig& r) {
         // Start is locked only after both fields read 00:01:00, and an end equal to the start is
         // refused like an earlier one.
         r.form.StartEdit.setText("00:01:00");
         r.form.StopEdit.setText("00:01:00");
         r.form.startImgClick();
         EXPECT_FALSE(r.form.okBtnClick());
         EXPECT_EQ(r.refusals.shown.size(), 1);
     }},
    {"OkWithBothFieldsFollowingOneTimeStoresNothingAndCloses",
     [](Rig& r) {
         r.form.btStartClick();
         r.refreshAt(65000);
         // Both unlocked fields followed the same 65 s. Ok is still accepted without a refusal,
         // but no times are stored and the entry keeps newRecord's start.
         EXPECT_TRUE(r.form.okBtnClick());
         EXPECT_TRUE(r.refusals.shown.isEmpty());
         EXPECT_EQ(r.player.calls.last(), "stop");
         EXPECT_EQ(r.t.session.CutStartTime, "00:00:00");
         EXPECT_EQ(r.t.session.CutStopTime, "00:00:00");
         EXPECT_EQ(r.entry().StartTime, newRecord(r.film).StartTime);
     }},
    {"SetHereLocksTheFieldAtThePosition",
     [](Rig& r) {
         r.form.btStartClick();
         r.refreshAt(65000);
         // The label shows the position and the duration, both padded.
         EXPECT_EQ(r.form.PositionLbl.caption(), "00:01:05 / 00:03:20");
         // Set start here locks the field and writes the current position into it, just as locking
         // after a refresh would.
         r.form.btSetStart.click();
         EXPECT_TRUE(r.form.startLocked());
         EXPECT_EQ(r.form.StartEdit.text(), "00:01:05");
         r.refreshAt(150000);
         r.form.btSetEnd.click();
         EXPECT_TRUE(r.form.stopLocked());
         EXPECT_EQ(r.form.StopEdit.text(), "00:02:30");
         EXPECT_EQ(r.form.PositionLbl.caption(), "00:02:30 / 00:03:20");
         EXPECT_TRUE(r.form.okBtnClick());
         EXPECT_EQ(r.entry().StartTime, "00:01:05");
         EXPECT_EQ(r.entry().StopTime, "00:02:30");
     }},
    {"StartBeyondTheDurationIsRefused",
     [](Rig& r) {
         // A start equal to the 3 min 20 s duration is refused even with a zero end. One second
         // earlier is accepted and stored.
         r.form.StartEdit.setText("00:03:20");
         r.form.StopEdit.setText("00:00:00");
         EXPECT_FALSE(r.form.okBtnClick());
         ASSERT_EQ(r.refusals.shown.size(), 1);
         EXPECT_TRUE(r.refusals.shown[0].contains("00:03:20"));
         EXPECT_TRUE(r.refusals.shown[0].contains("00:00:00"));
         r.form.StartEdit.setText("00:03:19");
         EXPECT_TRUE(r.form.okBtnClick());
         EXPECT_EQ(r.entry().StartTime, "00:03:19");
     }},
    {"AProblemOfThePlayerShowsANoticeUntilTheNextStart",
     [](Rig& r) {
         EXPECT_FALSE(r.form.PlayerNotice.visible());
         r.form.btStartClick();
         // The notice must be one line and carry the player's own text.
         r.player.fail("This file cannot be played here (missing plug-in).");
         EXPECT_TRUE(r.form.PlayerNotice.visible());
         EXPECT_TRUE(r.form.PlayerNotice.caption().contains("missing plug-in"));
         EXPECT_FALSE(r.form.PlayerNotice.caption().contains('\n'));
         // Putting the start back to zeros makes the next start a fresh one, which hides the
         // notice.
         r.form.StartEdit.setText("00:00:00");
         r.form.btStartClick();
         EXPECT_FALSE(r.form.PlayerNotice.visible());
     }},
    {"KeysPlayPauseAndSeek",
     [](Rig& r) {
         r.form.playOrPause();
         EXPECT_TRUE(r.player.playing);
         r.player.position = 10000;
         // Seeks are in seconds and clamped to the file. 10000 + 5000 gives 15000, and 15000 −
         // 20000 is held at 0. seekToEnd gives 200000, a further +5 stays at 200000, and
         // seekToStart gives 0.
         r.form.seekBy(5);
         r.form.seekBy(-20);
         r.form.seekToEnd();
         r.form.seekBy(5);
         r.form.seekToStart();
         EXPECT_EQ(r.player.seeks, (QList<qint64>{15000, 0, 200000, 200000, 0}));
         r.form.playOrPause();
         EXPECT_FALSE(r.player.playing);
     }},
    {"TheLockHintSaysWhatAClickDoes",
     [](Rig& r) {
         // The hint names what the next click does, so it flips with each lock toggle.
         EXPECT_EQ(r.form.StartImg.hint(), "Lock the start time");
         r.form.startImgClick();
         EXPECT_EQ(r.form.StartImg.hint(), "Unlock the start time");
         EXPECT_EQ(r.form.StopImg.hint(), "Lock the end time");
         r.form.stopImgClick();
         EXPECT_EQ(r.form.StopImg.hint(), "Unlock the end time");
         r.form.startImgClick();
         EXPECT_EQ(r.form.StartImg.hint(), "Lock the start time");
     }},
    {"LocksStayFromOneOpeningToTheNext",
     [](Rig& r) {
         r.form.btStartClick();
         r.refreshAt(5000);
         r.form.startImgClick();
         // A new cut file updates the label but keeps the lock state.
         r.form.setCutFile("/films/other.mkv");
         EXPECT_TRUE(r.form.startLocked());
         EXPECT_EQ(r.form.SelFileLabel.caption(), "other.mkv");
     }},
};

// Found by argument-dependent lookup, so gtest prints a case by its name rather than its raw
// bytes.
void PrintTo(const RuleCase& c, std::ostream* os) {
    *os << c.name;
}

class CutRules : public ::testing::TestWithParam<RuleCase> {};

TEST_P(CutRules, Hold) {
    Rig rig;
    GetParam().run(rig);
}

// Instance names come from the case names, which gtest requires to be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, CutRules, ::testing::ValuesIn(kRules),
                         [](const auto& info) { return std::string(info.param.name); });

// Without a Rig or selected entry: formCreate resets both session cut times to 00:00:00 (even a
// stale 00:00:09) and shows that no file is chosen.
TEST(CutFormCreate, SetsCaptionLabelAndTimes) {
    test::TestContext t;
    t.session.CutStartTime = "00:00:09";
    FakePlayer player;
    CutForm form(t.ctx, player, t.messages);
    form.formCreate();
    EXPECT_EQ(form.caption(), "Set start and end time");
    EXPECT_EQ(form.SelFileLabel.caption(), "No file selected");
    EXPECT_EQ(t.session.CutStartTime, "00:00:00");
    EXPECT_EQ(t.session.CutStopTime, "00:00:00");
}

TEST(CutFormClose, StopsThePlaybackAndStoresNothing) {
    Rig rig;
    rig.form.btStartClick();
    rig.t.panel.StartEdit.setText("00:00:12");
    // Closing stops playback, and the typed 00:00:12 reaches neither the session nor the entry.
    rig.form.closeWithoutStoring();
    EXPECT_FALSE(rig.player.isPlaying());
    EXPECT_EQ(rig.player.calls.last(), "stop");
    EXPECT_EQ(rig.t.session.CutStartTime, "00:00:00");
    EXPECT_EQ(rig.entry().StartTime, newRecord(rig.film).StartTime);
}

} // namespace
} // namespace kv
