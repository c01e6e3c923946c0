/*
 * Drives MediaCutPlayer on generated clips, with a QVideoSink as its video output. The steps are
 * open, play, pause, seek and resume, checked in that order within one test. Each step is judged
 * by polling the player's duration, position and playing state through waitFor while Qt events
 * run. Every problem text the player reports is collected, so a test can require that none came or
 * that one did.
 */
#include "cut/widgets/MediaCutPlayer.h"
#include "tests/support/Clips.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QMediaPlayer>
#include <QTemporaryDir>
#include <QTest>
#include <QVideoSink>

#include <gtest/gtest.h>

#include <functional>

namespace kv {
namespace {

// Checks done every 20 ms while queued events run, until timeoutMs passes. The final call decides,
// so a condition met just as the deadline expires still counts.
bool waitFor(const std::function<bool()>& done, int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    while (!done() && !deadline.hasExpired())
        QTest::qWait(20);
    return done();
}

// The real player on generated clips, as the cut window drives it.
class RealPlayer : public ::testing::Test {
protected:
    void SetUp() override {
        player.setVideoOutput(&sink);
        // The listener appends rather than replaces, so every report during a test is kept for the
        // checks at its end.
        player.setProblemListener([this](const QString& text) { problems.append(text); });
    }
    void TearDown() override { player.stop(); }

    QVideoSink sink;
    MediaCutPlayer player;
    QStringList problems;
};

TEST_F(RealPlayer, PlaysSeeksAndPauses) {
    test::ClipSpec clipSpec;
    clipSpec.extension = "mp4";
    clipSpec.seconds = 6;
    clipSpec.audio = {test::AudioTrackSpec{}};
    const QString clip = test::clip(clipSpec);
    ASSERT_FALSE(clip.isEmpty());

    player.open(clip);
    player.play();
    // Its duration, then the position moving on while it plays.
    ASSERT_TRUE(waitFor([&] { return player.durationMs() > 0; }, 10000));
    EXPECT_NEAR(double(player.durationMs()), 6000.0, 100.0);
    ASSERT_TRUE(waitFor([&] { return player.positionMs() >= 500; }, 10000));
    EXPECT_TRUE(player.isPlaying());

    // Paused, the position holds.
    player.pause();
    // The first wait lets the pause take hold before the held position is read. The position may
    // then drift by at most 50 ms over the next 700 ms.
    QTest::qWait(300);
    const qint64 held = player.positionMs();
    QTest::qWait(700);
    EXPECT_FALSE(player.isPlaying());
    EXPECT_NEAR(double(player.positionMs()), double(held), 50.0);

    // A seek lands within a second of where it was sent, and holds there.
    player.setPositionMs(3000);
    // A seek need not land exactly, so any position within 1000 ms of 3000 counts. The second wait
    // checks that it stays there and does not run on.
    ASSERT_TRUE(waitFor([&] { return qAbs(player.positionMs() - 3000) < 1000; }, 5000))
        << player.positionMs();
    QTest::qWait(300);
    EXPECT_LT(qAbs(player.positionMs() - 3000), 1000);

    // Resumed, it goes on from there.
    const qint64 sought = player.positionMs();
    player.resume();
    ASSERT_TRUE(waitFor([&] { return player.positionMs() >= sought + 400; }, 5000));
    EXPECT_TRUE(player.isPlaying());
    EXPECT_TRUE(problems.isEmpty()) << problems.join('\n').toStdString();
}

TEST_F(RealPlayer, ANonMediaFileIsReported) {
    QTemporaryDir dir;
    const QString notes = test::textFileNamed(dir.path(), "notes.mkv");
    player.open(notes);
    player.play();
    ASSERT_TRUE(waitFor([&] { return !problems.isEmpty(); }, 10000));
    // The reported problem is a single line of text.
    EXPECT_FALSE(problems.first().contains('\n'));
    EXPECT_EQ(player.durationMs(), 0);
}

TEST_F(RealPlayer, ResumeWithNothingOpenedDoesNothing) {
    player.resume();
    QTest::qWait(100);
    EXPECT_FALSE(player.isPlaying());
    EXPECT_EQ(player.positionMs(), 0);
}

} // namespace
} // namespace kv
