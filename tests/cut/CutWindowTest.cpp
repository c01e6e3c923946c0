/*
 * Tests the real CutWindow and player on a generated 6 s mp4 clip with one audio track. SetUp
 * builds the same one-entry, selected-list context as the form tests, with "::6" as the analysis'
 * duration text. It then creates the window, calls formCreate before setCutFile and starts a watch
 * that records and accepts modal message boxes. The tests click, type and press keys on the
 * window's widgets by object name and check the list entry and session afterwards. Some save
 * screenshots beside the test program. TearDown destroys the window and then waits, so the
 * player's threads are gone by then.
 */
#include "cut/widgets/CutWindow.h"
#include "list/ConversionList.h"
#include "list/TData.h"
#include "tests/support/Clips.h"
#include "tests/support/TestContext.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVideoFrame>
#include <QVideoSink>
#include <QVideoWidget>

#include <gtest/gtest.h>

#include <functional>

namespace kv {
namespace {

bool waitFor(const std::function<bool()>& done, int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    while (!done() && !deadline.hasExpired())
        QTest::qWait(20);
    return done();
}

// Kept beside the test program for a person to look at. The picture shows
// in a native window of its own that grab() leaves black: the last frame the
// video widget received is drawn in its place.
void saveScreenshot(CutWindow& w, const QString& name, const QImage& frame = {}) {
    // Screenshots go to a folder beside the test program, which is created when needed.
    const QString folder = QCoreApplication::applicationDirPath() + "/screenshots";
    QDir().mkpath(folder);
    QPixmap shot = w.grab();
    if (!frame.isNull()) {
        QPainter p(&shot);
        const QRect area = w.videoWidget()->geometry();
        // The frame is scaled to fit the video area with its aspect ratio kept and drawn centred.
        // For example, a 320×240 frame in a 640×400 area is drawn at 533×400.
        const QSize size = frame.size().scaled(area.size(), Qt::KeepAspectRatio);
        p.drawImage(QRect(area.center() - QPoint(size.width() / 2, size.height() / 2), size),
                    frame);
    }
    EXPECT_TRUE(shot.save(folder + "/" + name + ".png"));
}

// The cut window over one list entry, with the real player.
class CutWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::ClipSpec clipSpec;
        clipSpec.extension = "mp4";
        clipSpec.seconds = 6;
        clipSpec.audio = {test::AudioTrackSpec{}};
        clip = test::clip(clipSpec);
        ASSERT_FALSE(clip.isEmpty());
        t.ctx.list = &list;
        list.append(clip, newRecord(clip));
        list.selectOnly(0);
        t.job.CurrentSource = clip;
        // Empty hours and minutes; the window is expected to show it as 00:00:06.
        t.job.facts.CutStopText = "::6";
        t.panel.StartEdit.setText("00:00:00");
        t.panel.StopEdit.setText("::6");
        window = std::make_unique<CutWindow>(t.ctx);
        window->form().formCreate();
        window->form().setCutFile(clip);
        QObject::connect(&boxWatch, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                boxes.append(box->text());
                box->accept();
            }
        });
        boxWatch.start(20);
    }
    void TearDown() override {
        // The player's threads end before the leak check looks at them.
        window.reset();
        QTest::qWait(300);
    }

    template <typename W> W* find(const char* name) {
        W* w = window->findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    void startAndWaitForSecond(int second) {
        QTest::mouseClick(find<QPushButton>("btStart"), Qt::LeftButton);
        // Waits up to 15 s for the timeline to reach the given second, because real playback takes
        // time to begin.
        ASSERT_TRUE(waitFor([&] { return find<QSlider>("tbTimeline")->value() >= second; }, 15000));
    }

    test::TestContext t;
    ConversionList list{t.panel.lbVideoFiles};
    QTemporaryDir dir;
    QString clip;
    std::unique_ptr<CutWindow> window;
    QTimer boxWatch;
    QStringList boxes;
};

TEST_F(CutWindowTest, LooksAsBuilt) {
    window->showModally();
    QApplication::processEvents();
    // The expected size is fixed, so a layout change shows up here.
    EXPECT_EQ(window->size(), QSize(738, 513));
    EXPECT_EQ(window->windowTitle(), "Set start and end time");
    EXPECT_TRUE(window->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(window->isModal());
    EXPECT_EQ(window->palette().color(QPalette::Window), QColor(Qt::black));
    EXPECT_TRUE(find<QSlider>("tbTimeline")->styleSheet().contains("rgb(255, 153, 0)"));
    EXPECT_EQ(find<QLabel>("SelFileLabel")->text(), QFileInfo(clip).fileName());
    EXPECT_EQ(find<QLineEdit>("StartEdit")->displayText(), "00:00:00");
    EXPECT_EQ(find<QLineEdit>("StopEdit")->displayText(), "00:00:06");
    EXPECT_EQ(find<QToolButton>("StartImg")->accessibleName(), "Lock start time");
    EXPECT_EQ(find<QToolButton>("StopImg")->accessibleName(), "Lock end time");
    EXPECT_TRUE(find<QToolButton>("StartImg")->isCheckable());
    for (const char* name : {"btStart", "btPause", "OkBtn", "CancelBtn", "btSetStart", "btSetEnd"})
        EXPECT_TRUE(find<QPushButton>(name)->isVisible()) << name;
    EXPECT_EQ(find<QPushButton>("btSetStart")->text(), "Set start here");
    EXPECT_EQ(find<QPushButton>("btSetEnd")->text(), "Set end here");
    EXPECT_EQ(find<QLabel>("PositionLbl")->text(), "00:00:00 / 00:00:00");
    // Cancel sits beside Ok.
    EXPECT_EQ(find<QPushButton>("CancelBtn")->y(), find<QPushButton>("OkBtn")->y());
    EXPECT_GT(find<QPushButton>("CancelBtn")->x(), find<QPushButton>("OkBtn")->x());
    EXPECT_FALSE(find<QLabel>("PlayerNotice")->isVisible());
    saveScreenshot(*window, "cut-window-idle");
}

TEST_F(CutWindowTest, PlaysLocksAndStoresTheTimes) {
    QImage frame;
    // Keeps the last valid frame the video sink hands over, since grab() cannot capture the native
    // video window.
    QObject::connect(window->videoWidget()->videoSink(), &QVideoSink::videoFrameChanged,
                     [&frame](const QVideoFrame& f) {
                         if (f.isValid())
                             frame = f.toImage();
                     });
    window->showModally();
    startAndWaitForSecond(1);
    EXPECT_NE(find<QLineEdit>("StartEdit")->displayText(), "00:00:00");
    QTest::mouseClick(find<QToolButton>("StartImg"), Qt::LeftButton);
    EXPECT_TRUE(find<QToolButton>("StartImg")->isChecked());
    EXPECT_FALSE(find<QLineEdit>("StartEdit")->isEnabled());
    const QString start = find<QLineEdit>("StartEdit")->displayText();
    ASSERT_TRUE(waitFor([&] { return find<QSlider>("tbTimeline")->value() >= 3; }, 10000));
    QTest::mouseClick(find<QToolButton>("StopImg"), Qt::LeftButton);
    const QString stop = find<QLineEdit>("StopEdit")->displayText();
    // The 6 s clip gives a timeline maximum of 6.
    EXPECT_EQ(find<QSlider>("tbTimeline")->maximum(), 6);
    ASSERT_TRUE(waitFor([&] { return !frame.isNull(); }, 5000)) << "no picture arrived";
    EXPECT_EQ(frame.size(), QSize(320, 240));
    saveScreenshot(*window, "cut-window-playing", frame);
    // Over a second of further playback must leave both locked fields unchanged.
    QTest::qWait(1100);
    EXPECT_EQ(find<QLineEdit>("StartEdit")->displayText(), start);
    EXPECT_EQ(find<QLineEdit>("StopEdit")->displayText(), stop);

    QTest::mouseClick(find<QPushButton>("OkBtn"), Qt::LeftButton);
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(window->player().isPlaying());
    EXPECT_EQ(list.record(0).StartTime, start);
    EXPECT_EQ(list.record(0).StopTime, stop);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
}

TEST_F(CutWindowTest, ClosingByTheTitleBarStoresNothingAndStopsPlaying) {
    window->showModally();
    startAndWaitForSecond(1);
    QTest::mouseClick(find<QToolButton>("StartImg"), Qt::LeftButton);
    window->close();
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(window->player().isPlaying());
    EXPECT_EQ(t.session.CutStartTime, "00:00:00");
    EXPECT_EQ(list.record(0).StartTime, "00:00:00");
    EXPECT_EQ(list.record(0).StopTime, "00:00:00");
}

TEST_F(CutWindowTest, CancelStoresNothingAndTheLockHintFollowsTheLock) {
    window->showModally();
    startAndWaitForSecond(1);
    EXPECT_EQ(find<QToolButton>("StartImg")->toolTip(), "Lock the start time");
    QTest::mouseClick(find<QToolButton>("StartImg"), Qt::LeftButton);
    EXPECT_EQ(find<QToolButton>("StartImg")->toolTip(), "Unlock the start time");
    QTest::mouseClick(find<QPushButton>("CancelBtn"), Qt::LeftButton);
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(window->player().isPlaying());
    EXPECT_EQ(t.session.CutStartTime, "00:00:00");
    EXPECT_EQ(list.record(0).StartTime, "00:00:00");
}

TEST_F(CutWindowTest, TypedTimesAndARefusedOk) {
    window->showModally();
    QApplication::processEvents();
    auto* start = find<QLineEdit>("StartEdit");
    auto* stop = find<QLineEdit>("StopEdit");
    start->setFocus();
    start->setCursorPosition(0);
    // Keys typed into the window's edit are expected to reach the context's panel edit, blanks
    // included.
    QTest::keyClicks(start, "000004");
    stop->setFocus();
    stop->setCursorPosition(0);
    QTest::keyClicks(stop, "000002");
    EXPECT_EQ(t.panel.StartEdit.text(), "  :  : 4");
    EXPECT_EQ(t.panel.StopEdit.text(), "  :  : 2");

    QTest::mouseClick(find<QPushButton>("OkBtn"), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !boxes.isEmpty(); }, 5000));
    // End before start is refused; the box names both times and the window stays open.
    EXPECT_TRUE(boxes[0].contains("00:00:04") && boxes[0].contains("00:00:02"))
        << boxes[0].toStdString();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(list.record(0).StopTime, "00:00:00");

    stop->setFocus();
    // Position 6 is where the seconds begin in "hh:mm:ss", so "05" replaces the 02 and the end
    // becomes 00:00:05.
    stop->setCursorPosition(6);
    QTest::keyClicks(stop, "05");
    EXPECT_EQ(stop->displayText(), "00:00:05");
    QTest::mouseClick(find<QPushButton>("OkBtn"), Qt::LeftButton);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(list.record(0).StartTime, "00:00:04");
    EXPECT_EQ(list.record(0).StopTime, "00:00:05");
}

TEST_F(CutWindowTest, AFileThePlayerCannotPlayGivesANoticeAndTypingStillWorks) {
    // A text file with a video name cannot be played. The notice must appear on one line, and a
    // typed end must still be stored.
    const QString notes = test::textFileNamed(dir.path(), "notes.mkv");
    window->form().setCutFile(notes);
    window->showModally();
    QTest::mouseClick(find<QPushButton>("btStart"), Qt::LeftButton);
    auto* notice = find<QLabel>("PlayerNotice");
    ASSERT_TRUE(waitFor([&] { return notice->isVisible(); }, 10000));
    EXPECT_FALSE(notice->text().contains('\n'));
    EXPECT_TRUE(notice->text().startsWith("This file cannot be played here"))
        << notice->text().toStdString();
    saveScreenshot(*window, "cut-window-cannot-play");

    auto* stop = find<QLineEdit>("StopEdit");
    stop->setFocus();
    stop->setCursorPosition(0);
    QTest::keyClicks(stop, "000003");
    QTest::mouseClick(find<QPushButton>("OkBtn"), Qt::LeftButton);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(list.record(0).StopTime, "00:00:03");
}

TEST_F(CutWindowTest, KeysPlayPauseAndSeek) {
    window->showModally();
    find<QPushButton>("btStart")->setFocus();
    QApplication::processEvents();
    // Space starts playing. Right must then carry the position to at least 5 s, Home back under 2
    // s, and a second Space pauses.
    QTest::keyClick(window.get(), Qt::Key_Space);
    ASSERT_TRUE(waitFor([&] { return window->player().positionMs() >= 300; }, 10000));
    QTest::keyClick(window.get(), Qt::Key_Right);
    ASSERT_TRUE(waitFor([&] { return window->player().positionMs() >= 5000; }, 5000));
    QTest::keyClick(window.get(), Qt::Key_Home);
    ASSERT_TRUE(waitFor([&] { return window->player().positionMs() < 2000; }, 5000));
    QTest::keyClick(window.get(), Qt::Key_Space);
    EXPECT_FALSE(window->player().isPlaying());
}

} // namespace
} // namespace kv
