// The rip in the window: the image chosen in the file dialog (no drive on a
// build machine), the rip panel with its bar and caption while it runs, and
// its cancel button. A screenshot of the panel is kept.

#include "audio/CdRip.h"
#include "tests/audio/CdImage.h"
#include "ui/GuiRun.h"
#include "ui/MainWindow.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace kv {
namespace {

// Polls with qWait, which keeps processing events, and checks done() once more after the loop so
// that a condition met right at the deadline still counts.
bool waitFor(const std::function<bool()>& done, int ms = 60000) {
    const QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired())
        QTest::qWait(10);
    return done();
}

TEST(RipWindow, RipsTheChosenImageAndCancels) {
    QTemporaryDir dir;
    // Links the built lib folder into the session folder, so the session finds lame under lib/.
    ASSERT_TRUE(QFile::link(QStringLiteral(KORVALIN_BUILD_APP_DIR "/lib"), dir.filePath("lib")));
    test::CdImageLayout layout;
    // Three 15 s tracks, long enough for progress to show before the rip ends.
    layout.tracks = {{15, 440, {}, {}}, {15, 1000, {}, {}}, {15, 2500, {}, {}}};
    const QString cue = test::writeCdImage(dir.path(), QStringLiteral("disc"), layout);

    GuiSession session(dir.path() + QLatin1Char('/'));
    ASSERT_TRUE(session.start({}));
    // One encoder at a time keeps the rip running for a while after the first progress.
    session.rip().listDrives = [] { return QStringList(); };
    session.rip().maxEncoders = 1;
    session.show();
    QApplication::processEvents();
    MainWindow& window = session.window();
    QStringList boxes;
    // Every 20 ms: accepts any modal message box and records its text, and types the cue path into
    // any visible file dialog, confirming it with Return.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            boxes.append(box->text());
            box->accept();
        }
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QFileDialog*>(w);
            if (!dialog || !dialog->isVisible())
                continue;
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            name->setText(cue);
            QTest::keyClick(name, Qt::Key_Return);
        }
    });
    answer.start(20);

    bool ended = false;
    RipResult result;
    QObject::connect(&session.rip(), &CdRip::ripFinished, [&](const RipResult& r) {
        result = r;
        ended = true;
    });
    auto* ripButton = window.findChild<QWidget*>(QStringLiteral("ConvertAudioCDBtn"));
    ASSERT_NE(ripButton, nullptr);
    QTest::mouseClick(ripButton, Qt::LeftButton);
    // The rip must already be running when the click returns; any message texts are printed if it
    // is not.
    ASSERT_TRUE(session.rip().ripping()) << boxes.join(u'\n').toStdString();

    auto* bar = window.findChild<QProgressBar*>(QStringLiteral("AProgress"));
    auto* caption = window.findChild<QLabel*>(QStringLiteral("AProgressLbl"));
    auto* panel = window.findChild<QWidget*>(QStringLiteral("AProgressPnl"));
    auto* stop = window.findChild<QWidget*>(QStringLiteral("RipStopBtn"));
    ASSERT_TRUE(bar && caption && panel && stop);
    EXPECT_TRUE(panel->isVisible());
    // Waits for the first progress or the end; the rip must not have ended, so the cancel lands
    // mid-rip.
    ASSERT_TRUE(waitFor([&] { return bar->value() > 0 || ended; }));
    EXPECT_FALSE(ended);
    EXPECT_TRUE(caption->text().contains(QStringLiteral("% - "))) << caption->text().toStdString();
    QDir().mkpath(QStringLiteral(KORVALIN_SCREENSHOTS));
    window.grab().save(QStringLiteral(KORVALIN_SCREENSHOTS "/rip-panel.png"));

    QTest::mouseClick(stop, Qt::LeftButton);
    // The panel must be gone at once, before the rip has ended.
    EXPECT_FALSE(panel->isVisible());
    ASSERT_TRUE(waitFor([&] { return ended; }));
    EXPECT_TRUE(result.cancelled);
    const QStringList left =
        QDir(dir.filePath(QStringLiteral("downloads"))).entryList({QStringLiteral("*.mp3")});
    // The mp3 files left in downloads must equal, in number, the files the rip reported as
    // written.
    EXPECT_EQ(left.size(), result.written.size());
    EXPECT_TRUE(ripButton->isEnabled());
    // No message box may have appeared at any point in the run.
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
    session.shutDown();
}

} // namespace
} // namespace kv
