/*
 * Drives the whole main window through a GuiSession started on a temporary program folder, and
 * checks one helper that turns a pattern list into a Qt file dialog filter. The fixture links the
 * built tool files into that folder, copies two clips and a text file into it, and starts a 20 ms
 * timer that records and accepts each modal message box so none blocks a test. Each window test
 * starts the session, shows it, feeds it files by command line, simulated drops, button clicks or
 * the add dialog, then compares the list widget, the conversion records and the queue's running
 * state, and expects no message boxes. TearDown waits for any running pass before shutting the
 * session down.
 */
#include "jobs/QueueDriver.h"
#include "list/ConversionList.h"
#include "list/SettingsSignature.h"
#include "list/SupportedFiles.h"
#include "program/Korvalin.h"
#include "tests/support/Clips.h"
#include "ui/GuiRun.h"
#include "ui/MainWindow.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>

namespace kv {
namespace {

TEST(FileDialogFilter, IsQtsFormWithTheUsablePatterns) {
    // The expected result drops the pattern that holds a U+2212 minus, the repeated *.avi and the
    // empty piece after the last ';', keeps *.dvr-ms, and puts the kept patterns in brackets
    // separated by spaces.
    EXPECT_EQ(qtFileDialogFilter(QStringLiteral("All supported files|*.avi;*.mkv;*.amr\u2212nb;"
                                                "*.dvr-ms;*.avi;")),
              "All supported files (*.avi *.mkv *.dvr-ms)");
    // The same conversion on the program's real pattern list, checked only at its start and end.
    const QString real =
        qtFileDialogFilter(QStringLiteral("All supported files") + supportedPatternText());
    EXPECT_TRUE(real.startsWith("All supported files (*.3g2 *.3gp ")) << real.toStdString();
    EXPECT_TRUE(real.endsWith(" *.xi *.aac *.ac3 *.dts *.eac3 *.opus *.oga *.mka *.wma *.wv *.ape "
                              "*.m4b *.caf *.tta)"))
        << real.toStdString();
    // No ';' is left, so every separator in the real list was replaced.
    EXPECT_FALSE(real.contains(';'));
}

// The whole window on a temporary program folder whose tool folder links to
// the built one. Message boxes are closed as they appear and recorded.
class WindowSession : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir(dir.path()).mkpath("lib"));
        const QDir lib(QStringLiteral(KORVALIN_BUILD_APP_DIR "/lib"));
        // Each built tool file is linked, not copied, into the temporary lib folder.
        for (const QFileInfo& entry : lib.entryInfoList(QDir::Files | QDir::NoDotAndDotDot))
            ASSERT_TRUE(
                QFile::link(entry.absoluteFilePath(), dir.filePath("lib/" + entry.fileName())));
        clip = test::copyAs(test::clip({}), dir.path(), "film.mkv");
        second = test::copyAs(test::clip({}), dir.path(), "second.mkv");
        unsupported = test::textFileNamed(dir.path(), "notes.xyz");
        // Only the first clip's copy is checked here.
        ASSERT_FALSE(clip.isEmpty());
        // Polls the active modal widget, so a box is closed at most about 20 ms after it opens,
        // even while a test waits inside a modal loop.
        QObject::connect(&boxWatch, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                boxes.append(box->text());
                box->accept();
            }
        });
        boxWatch.start(20);
        // The watch timer is already running when the session is built, so boxes raised during
        // construction are caught too.
        session = std::make_unique<GuiSession>(dir.path() + '/');
    }
    void TearDown() override {
        // The session is null when SetUp stopped before creating it.
        if (session) {
            // Lets a running pass finish before shutDown; the timeout result is ignored here.
            waitForPassEnd();
            session->shutDown();
        }
    }

    QListWidget* list() { return session->window().findChild<QListWidget*>("lbVideoFiles"); }
    QStringList shownLines() {
        QStringList lines;
        for (int i = 0; i < list()->count(); ++i)
            lines.append(list()->item(i)->text());
        return lines;
    }
    // Polls for up to 120 s; QTest::qWait keeps the event loop turning so the pass can progress.
    // Returns true only if the pass has stopped.
    bool waitForPassEnd() {
        const QDeadlineTimer deadline(120000);
        while (session->core().queue().passRunning() && !deadline.hasExpired())
            QTest::qWait(20);
        return !session->core().queue().passRunning();
    }
    // Both events go to the window at the target widget's centre, mapped into window coordinates,
    // so the window decides by position which widget got the drop.
    void drop(const QStringList& paths, QWidget* onto) {
        MainWindow& window = session->window();
        const QPoint at = onto->mapTo(&window, onto->rect().center());
        QMimeData mime;
        QList<QUrl> urls;
        for (const QString& p : paths)
            urls.append(QUrl::fromLocalFile(p));
        mime.setUrls(urls);
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&window, &enter);
        QDropEvent event(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&window, &event);
    }
    QPushButton* button(const char* name) {
        return session->window().findChild<QPushButton*>(QString::fromLatin1(name));
    }

    QTemporaryDir dir;
    QString clip;
    QString second;
    QString unsupported;
    QTimer boxWatch;
    QStringList boxes;
    std::unique_ptr<GuiSession> session;
};

// The unsupported file is skipped and only the clip is listed and converted at once.
TEST_F(WindowSession, CommandLineAddsTheSupportedFileAndConvertsIt) {
    ASSERT_TRUE(session->start({unsupported, clip}));
    session->show();
    EXPECT_EQ(shownLines(), QStringList{clip});
    EXPECT_TRUE(session->core().queue().passRunning());
    // The signature is read before the pass ends, because the finished entry leaves the list.
    const QString signature = convertParametersToString(session->core().list().record(0));
    ASSERT_TRUE(waitForPassEnd());
    EXPECT_EQ(list()->count(), 0);
    // The pass logs the entry's settings signature line exactly.
    QFile log(dir.filePath("log.txt"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray bytes = log.readAll();
    // The log uses CRLF line ends around the signature line.
    EXPECT_TRUE(bytes.contains(" -------------- PData Section --------------\r\n" +
                               signature.toUtf8() + "\r\n"))
        << signature.toStdString();
    EXPECT_TRUE(signature.startsWith(clip + ",Preset0,mkv,")) << signature.toStdString();
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
}

TEST_F(WindowSession, DropOnTheListAddsOnlyAndRefusesSilently) {
    ASSERT_TRUE(session->start({}));
    session->show();
    QApplication::processEvents();
    // The unsupported file and the path that does not exist are both left out, with no box shown.
    drop({clip, unsupported, dir.filePath("missing.mkv")}, list());
    drop({clip, dir.filePath("FILM.MKV")}, list()); // the same file again, in any case
    EXPECT_EQ(shownLines(), QStringList{clip});
    // A drop on the list only adds entries; no pass starts.
    EXPECT_FALSE(session->core().queue().passRunning());
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
}

TEST_F(WindowSession, DropBesideTheListStartsTheConversion) {
    ASSERT_TRUE(session->start({}));
    session->show();
    QApplication::processEvents();
    // A drop on the add button, outside the list, starts a pass.
    drop({clip}, button("AddFileBtn"));
    EXPECT_TRUE(session->core().queue().passRunning());
    ASSERT_TRUE(waitForPassEnd());
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
}

TEST_F(WindowSession, AddDialogAddsTheChosenFiles) {
    ASSERT_TRUE(session->start({}));
    session->show();
    QApplication::processEvents();
    // The widget dialog, whatever desktop the tests run on.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    QString filter;
    QTimer answer;
    // The add dialog runs modally inside mouseClick, so this timer answers it from within that
    // loop: it stops itself, saves the chosen filter, types the clip path and presses Return.
    QObject::connect(&answer, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QFileDialog*>(w);
            if (!dialog || !dialog->isVisible())
                continue;
            answer.stop();
            filter = dialog->selectedNameFilter();
            auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
            ASSERT_NE(name, nullptr);
            name->setText(clip);
            QTest::keyClick(name, Qt::Key_Return);
        }
    });
    answer.start(20);
    QTest::mouseClick(button("AddFileBtn"), Qt::LeftButton);
    // The spaces on both sides show *.mkv sits inside the pattern list, not at its ends.
    EXPECT_TRUE(filter.contains(" *.mkv ")) << filter.toStdString();
    EXPECT_EQ(shownLines(), QStringList{clip});
    EXPECT_FALSE(session->core().queue().passRunning());
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
}

TEST_F(WindowSession, EntriesMoveAndDeleteWithTheirRecords) {
    ASSERT_TRUE(session->start({}));
    session->show();
    QApplication::processEvents();
    drop({clip, second}, list());
    ASSERT_EQ(shownLines(), (QStringList{clip, second}));

    // Selects the second row before moving it.
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {},
                      list()->visualItemRect(list()->item(1)).center());
    QTest::mouseClick(button("btFirst"), Qt::LeftButton);
    // The move changes the records in the core list as well as the widget rows.
    EXPECT_EQ(shownLines(), (QStringList{second, clip}));
    const ConversionList& entries = session->core().list();
    EXPECT_EQ(entries.record(0).FileName, second);
    EXPECT_EQ(entries.record(1).FileName, clip);

    // Removes the moved entry, leaving only the clip in both the widget and the records.
    QTest::mouseClick(button("DeleteFileFromTheListBtn"), Qt::LeftButton);
    EXPECT_EQ(shownLines(), QStringList{clip});
    EXPECT_EQ(entries.record(0).FileName, clip);

    drop({second}, list());
    // Clears the widget and the records together.
    QTest::mouseClick(button("DeleteAllFileFromTheListBtn"), Qt::LeftButton);
    EXPECT_EQ(list()->count(), 0);
    EXPECT_TRUE(entries.isEmpty());
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
}

} // namespace
} // namespace kv
