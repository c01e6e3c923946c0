/*
 * End-to-end tests of the cut window inside the whole program, run on a temporary program folder.
 * SetUp links the built libraries into that folder's lib directory. It then starts a 20 ms watch
 * that records and accepts whatever QMessageBox is modal, so dialogs neither block the test nor go
 * unchecked, and finally starts and shows the GuiSession. Files reach the list by a simulated drag
 * and drop, and the cut window is opened by double-clicking a line. Conversions are checked
 * through the command lines written to log.txt. TearDown waits for a running queue pass to end
 * before shutting the session down.
 */
#include "cut/widgets/CutWindow.h"
#include "jobs/QueueDriver.h"
#include "list/ConversionList.h"
#include "list/ListOperations.h"
#include "program/Korvalin.h"
#include "tests/support/Clips.h"
#include "ui/GuiRun.h"
#include "ui/MainWindow.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTime>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>

namespace kv {
namespace {

// Turns "hh:mm:ss" into whole seconds, for example "00:01:05" into 65.
int seconds(const QString& shown) {
    return QTime::fromString(shown, "hh:mm:ss").msecsSinceStartOfDay() / 1000;
}

// Polls every 20 ms while qWait keeps events flowing. The final check lets a condition met right
// at the deadline still count.
bool waitFor(const std::function<bool()>& done, int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    while (!done() && !deadline.hasExpired())
        QTest::qWait(20);
    return done();
}

// The whole program's window on a temporary program folder; the cut window
// is opened as a person would: double-clicking a line of the list.
class CutSession : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir(dir.path()).mkpath("lib"));
        // The build's library folder comes from a compile-time path. Each file is linked, not
        // copied, into the temporary folder.
        const QDir lib(QStringLiteral(KORVALIN_BUILD_APP_DIR "/lib"));
        for (const QFileInfo& entry : lib.entryInfoList(QDir::Files | QDir::NoDotAndDotDot))
            ASSERT_TRUE(
                QFile::link(entry.absoluteFilePath(), dir.filePath("lib/" + entry.fileName())));
        // A modal box would block the event loop the test relies on; the watch records its text,
        // then accepts it.
        QObject::connect(&boxWatch, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                boxes.append(box->text());
                box->accept();
            }
        });
        boxWatch.start(20);
        // The program folder is given with a trailing slash.
        session = std::make_unique<GuiSession>(dir.path() + '/');
        ASSERT_TRUE(session->start({}));
        session->show();
        QApplication::processEvents();
    }
    void TearDown() override {
        if (!session)
            return;
        // Shutting down mid-conversion is avoided by waiting up to two minutes for the pass to
        // end.
        waitFor([this] { return !session->core().queue().passRunning(); }, 120000);
        session->shutDown();
    }

    QListWidget* list() { return session->window().findChild<QListWidget*>("lbVideoFiles"); }
    // Drops files on the list: they are only added.
    void addOnList(const QStringList& paths) {
        MainWindow& window = session->window();
        // The events go to the main window, so the list's centre is mapped into window
        // coordinates. The enter event precedes the drop so the drop is taken.
        const QPoint at = list()->mapTo(&window, list()->rect().center());
        QMimeData mime;
        QList<QUrl> urls;
        for (const QString& p : paths)
            urls.append(QUrl::fromLocalFile(p));
        mime.setUrls(urls);
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&window, &enter);
        QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&window, &drop);
    }
    void doubleClickLine(int row) {
        const QPoint at = list()->visualItemRect(list()->item(row)).center();
        // A single click first selects the line, then the double click opens it.
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list()->viewport(), Qt::LeftButton, {}, at);
    }
    // Looks a widget up by object name inside the cut window. A miss records a failure naming the
    // widget and returns nullptr.
    template <typename W> W* inCut(const char* name) {
        W* w = session->cutWindow().findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QString logText() {
        QFile log(dir.filePath("log.txt"));
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    }

    QTemporaryDir dir;
    QTimer boxWatch;
    QStringList boxes;
    std::unique_ptr<GuiSession> session;
};

TEST_F(CutSession, LockedTimesReachTheNextConversion) {
    test::ClipSpec clipSpec;
    clipSpec.seconds = 8;
    clipSpec.audio = {test::AudioTrackSpec{}};
    const QString film = test::copyAs(test::clip(clipSpec), dir.path(), "film.mkv");
    ASSERT_FALSE(film.isEmpty());
    addOnList({film});
    ASSERT_EQ(list()->count(), 1);

    doubleClickLine(0);
    CutWindow& cut = session->cutWindow();
    ASSERT_TRUE(waitFor([&] { return cut.isVisible(); }, 5000));
    // An 8 s clip, so the analysis' duration shows as the end.
    EXPECT_EQ(inCut<QLineEdit>("StopEdit")->displayText(), "00:00:08");

    QTest::mouseClick(inCut<QPushButton>("btStart"), Qt::LeftButton);
    auto* bar = inCut<QSlider>("tbTimeline");
    // Start is locked once playback reaches 1 s and end once it reaches 4 s, so end must be later
    // than start.
    ASSERT_TRUE(waitFor([&] { return bar->value() >= 1; }, 15000));
    QTest::mouseClick(inCut<QToolButton>("StartImg"), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return bar->value() >= 4; }, 15000));
    QTest::mouseClick(inCut<QToolButton>("StopImg"), Qt::LeftButton);
    const int start = seconds(inCut<QLineEdit>("StartEdit")->displayText());
    const int stop = seconds(inCut<QLineEdit>("StopEdit")->displayText());
    ASSERT_GT(stop, start);
    QTest::mouseClick(inCut<QPushButton>("OkBtn"), Qt::LeftButton);
    EXPECT_FALSE(cut.isVisible());
    EXPECT_EQ(session->core().list().record(0).StartTime,
              inCut<QLineEdit>("StartEdit")->displayText());

    session->core().panel().ConvertBtn.click();
    ASSERT_TRUE(waitFor([this] { return !session->core().queue().passRunning(); }, 120000));
    // The start is given in seconds and the stop as a length. For example, start 1 and stop 4 give
    // "--start-at duration:1 --stop-at duration:3".
    const QString expected = QStringLiteral(" --start-at duration:%1 --stop-at duration:%2 ")
                                 .arg(start)
                                 .arg(stop - start);
    EXPECT_TRUE(logText().contains(expected)) << expected.toStdString();
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
}

TEST_F(CutSession, NotWhileAConversionRuns) {
    test::ClipSpec clipSpec;
    clipSpec.seconds = 3;
    const QString first = test::copyAs(test::clip(clipSpec), dir.path(), "first.mkv");
    const QString second = test::copyAs(test::clip(clipSpec), dir.path(), "second.mkv");
    addOnList({first, second});
    ASSERT_EQ(list()->count(), 2);
    session->core().panel().ConvertBtn.click();
    // The pass must still be running when the line is double-clicked, or the refusal under test
    // would not occur.
    ASSERT_TRUE(session->core().queue().passRunning());
    doubleClickLine(1);
    ASSERT_TRUE(waitFor([&] { return !boxes.isEmpty(); }, 5000));
    EXPECT_EQ(boxes, QStringList{"The start and end of an entry can be set when the conversion "
                                 "has finished."});
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<CutWindow*>(w) && w->isVisible());
    // Both entries still convert as they were.
    ASSERT_TRUE(waitFor([this] { return !session->core().queue().passRunning(); }, 120000));
    const QString log = logText();
    // Each entry's conversion is counted by its HandBrakeCLI call, and neither may carry cut
    // options.
    EXPECT_EQ(log.count(QStringLiteral("HandBrakeCLI\" -i ")), 2) << log.toStdString();
    EXPECT_FALSE(log.contains("--start-at"));
}

TEST_F(CutSession, AnAudioEntryIsRefusedWithTheMessage) {
    test::ClipSpec clipSpec;
    clipSpec.extension = "mp3";
    clipSpec.video = false;
    clipSpec.audio = {test::AudioTrackSpec{"mp3", {}}};
    const QString song = test::copyAs(test::clip(clipSpec), dir.path(), "song.mp3");
    addOnList({song});
    ASSERT_EQ(list()->count(), 1);
    doubleClickLine(0);
    ASSERT_TRUE(waitFor([&] { return !boxes.isEmpty(); }, 5000));
    EXPECT_EQ(boxes, QStringList{"You can't edit this file, because it's an audio file or this "
                                 "file is corrupt"});
    // A short wait gives a late cut window time to appear before the check.
    QTest::qWait(100);
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<CutWindow*>(w) && w->isVisible());
}

TEST_F(CutSession, AWebAddressOpensNothing) {
    // The pending flag is set only for this addVideoFile call, which puts a web address on the
    // list.
    session->core().session().OnlinePending = true;
    ASSERT_TRUE(addVideoFile(session->core().context(), "https://video.example/watch?v=1"));
    session->core().session().OnlinePending = false;
    ASSERT_EQ(list()->count(), 1);
    doubleClickLine(0);
    QTest::qWait(200);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<CutWindow*>(w) && w->isVisible());
}

} // namespace
} // namespace kv
