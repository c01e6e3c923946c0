/*
 * Checks the media-information window built over a report form on a test context: the report it
 * shows, opening another file, saving, copying and the send panel. Both file dialogs are replaced
 * by lambdas that hand back whatever the test has put in the fixture's answer fields. The fixture
 * loads the library into the context, creates the form, then builds the window on it. Each test
 * calls report(), which sets the job's current source and builds the report, and building the
 * report is what shows the window. Of the last two tests, one starts the whole program from a
 * temporary folder and answers its real file dialogs with a polling timer; the other calls the
 * main window's click handler on a bare context.
 */
#include "ui/MediaInfoWindow.h"
#include "analysis/MediaInfoLibrary.h"
#include "analysis/report/MediaInfoForm.h"
#include "analysis/report/ReportText.h"
#include "app/SettingsKeys.h"
#include "program/Korvalin.h"
#include "tests/support/Clips.h"
#include "tests/support/TestContext.h"
#include "ui/GuiRun.h"
#include "ui/MainWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace kv {
namespace {

// The window over the report logic of a test program folder; the dialogs
// answer what the test puts in `openAnswer` and `saveAnswer`.
class MediaInfoWindowTest : public ::testing::Test {
protected:
    // Members are built in declaration order, so t exists before form takes its context. The
    // library is loaded from the folder the support code installs into the test's application
    // folder, and it is set on the context before formCreate runs.
    MediaInfoWindowTest() : form(t.ctx) {
        library.load(test::installMediaInfoLibrary(t.job.AppFolder));
        t.ctx.mediaInfo = &library;
        form.formCreate();
        // Both lambdas capture this and read the answer fields only when a dialog would open, so a
        // test can change them between clicks. An empty list or string stands for a cancelled
        // dialog. The save lambda first records the name the window suggests.
        window = std::make_unique<MediaInfoWindow>(
            form, MediaInfoWindow::Dialogs{[this] { return openAnswer; },
                                           [this](const QString& suggested) {
                                               suggestedName = suggested;
                                               return saveAnswer;
                                           }});
        // The test folder gets two clips: film from the default spec, and second with two audio
        // streams, so its report has an Audio #2 section. The extra dot in second.file.mp4 shows
        // that the suggested save name keeps all but the last suffix: second.file_mediainfo.txt.
        film = test::copyAs(test::clip({}), t.dir.path(), "film.mkv");
        ClipSpec clipSpec;
        clipSpec.audio = {{}, {}};
        second = test::copyAs(test::clip(clipSpec), t.dir.path(), "second.file.mp4");
    }
    // The window is destroyed in the destructor body, before any member, while the form it was
    // built on and the fields its lambdas read still exist.
    ~MediaInfoWindowTest() override { window.reset(); }

    using ClipSpec = test::ClipSpec;

    // Uses EXPECT rather than ASSERT because gtest's ASSERT macros only compile in functions
    // returning void. A missing child is reported under its name, and null comes back.
    template <typename W> W* find(const char* name) {
        W* w = window->findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // Processing events after the click lets queued work from the button's handler run before the
    // test checks its effect.
    void click(const char* name) {
        QTest::mouseClick(find<QAbstractButton>(name), Qt::LeftButton);
        QApplication::processEvents();
    }
    // Screenshots stay beside the test for a person to look at.
    void screenshot(const QString& name) {
        QDir().mkpath("screenshots");
        EXPECT_TRUE(window->grab().save("screenshots/" + name + ".png"));
    }
    // The job's current source is set first, because the form builds its report for that source.
    // The events processed afterwards let the window appear before the test looks at it.
    void report(const QString& path) {
        t.job.CurrentSource = path;
        form.buildMediaReport();
        QApplication::processEvents();
    }

    test::TestContext t;
    MediaInfoLibrary library;
    MediaInfoForm form;
    std::unique_ptr<MediaInfoWindow> window;
    QString film;
    QString second;
    QStringList openAnswer;
    QString saveAnswer;
    QString suggestedName;
};

TEST_F(MediaInfoWindowTest, ShowsTheReportWithItsCaptionFontAndCaret) {
    ASSERT_TRUE(library.loaded());
    // The window stays hidden until a report is built.
    EXPECT_FALSE(window->isVisible());
    report(film);
    ASSERT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isModal());
    EXPECT_EQ(window->windowTitle(), "MediaInfo - film.mkv");
    auto* memo = find<QPlainTextEdit>("MediaInfoMemo");
    EXPECT_EQ(memo->toPlainText(), form.memoText());
    // The memo keeps the form's text with its tabs: a section name line, then each field name,
    // tabs and a colon before the value, here the full path of the clip.
    EXPECT_TRUE(memo->toPlainText().startsWith("General\nComplete name\t\t: " + film));
    EXPECT_TRUE(memo->isReadOnly());
    EXPECT_TRUE(memo->font().bold());
    EXPECT_EQ(memo->font().pixelSize(), 13);
    // After the text is set, the caret sits at position 0.
    EXPECT_EQ(memo->textCursor().position(), 0);
    EXPECT_EQ(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    // The tool strip is a shade of the program's palette, like every window.
    EXPECT_EQ(find<QWidget>("Panel1")->palette().color(QPalette::Window),
              find<QWidget>("Panel1")->palette().color(QPalette::AlternateBase));
    EXPECT_EQ(find<QWidget>("OpenNewMediaInfoFile")->toolTip(),
              "Get detailed information of a media file");
    EXPECT_EQ(find<QWidget>("SaveMediaInformationBtn")->toolTip(), "Save Information");
    EXPECT_EQ(find<QWidget>("SendInfoToMeBtn")->toolTip(), "Send information to analyze");
    EXPECT_FALSE(find<QWidget>("SendInfoPnl")->isVisible());
    // The colons of the field lines line up in the memo's font.
    QList<int> colonX;
    // For each line holding a tab and colon, the x of its first ": " is collected in the memo's
    // own layout. Equal x on every such line means the tabs bring each colon to one column in this
    // font.
    for (QTextBlock block = memo->document()->begin(); block.isValid(); block = block.next()) {
        const int colon = block.text().indexOf("\t: ");
        if (colon < 0)
            continue;
        QTextCursor cursor(block);
        cursor.setPosition(block.position() + block.text().indexOf(": "));
        colonX.append(memo->cursorRect(cursor).left());
    }
    // More than ten field lines keeps the alignment check from passing on a near-empty report.
    ASSERT_GT(colonX.size(), 10);
    for (int x : colonX)
        EXPECT_EQ(x, colonX.first());
    screenshot("media-info-report");
}

TEST_F(MediaInfoWindowTest, OpeningAnotherFileReusesTheShownWindow) {
    report(film);
    // The open dialog may return several files and the window takes the first one, so second is
    // reported and film is ignored.
    openAnswer = {second, film};
    click("OpenNewMediaInfoFile");
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), "MediaInfo - second.file.mp4");
    EXPECT_EQ(t.job.CurrentSource, second);
    // Only second's report has an Audio #2 section, which shows that the memo was rebuilt; the
    // caret goes back to the start.
    EXPECT_TRUE(find<QPlainTextEdit>("MediaInfoMemo")->toPlainText().contains("\nAudio #2\n"));
    EXPECT_EQ(find<QPlainTextEdit>("MediaInfoMemo")->textCursor().position(), 0);

    // A cancelled dialog changes nothing.
    openAnswer = {};
    click("OpenNewMediaInfoFile");
    EXPECT_EQ(window->windowTitle(), "MediaInfo - second.file.mp4");

    // Hiding the window is enough for the form to count as not shown, and the next report() shows
    // it again.
    window->hide();
    EXPECT_FALSE(form.shown());
    report(film);
    EXPECT_TRUE(window->isVisible());
}

TEST_F(MediaInfoWindowTest, SavesTheAlignedTextUnderTheSuggestedName) {
    report(second);
    saveAnswer = t.path("saved.txt");
    click("SaveMediaInformationBtn");
    EXPECT_EQ(suggestedName, "second.file_mediainfo.txt");
    QFile file(saveAnswer);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The saved bytes equal the memo text passed through the report module's alignment and byte
    // conversion. Tabs become spaces that pad each name to one column, lines end in CRLF, and no
    // UTF-8 byte order mark is written.
    EXPECT_EQ(bytes, reportFileBytes(alignedReportLines(form.memoText())));
    // Width is padded with spaces so its colon falls in the same column as the longer field names.
    EXPECT_TRUE(bytes.contains("\r\nWidth                        : 320 pixels\r\n"));
    EXPECT_FALSE(bytes.contains('\t'));
    EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));

    // Cancelled: no file.
    saveAnswer.clear();
    // The file is removed before the cancelled click, so its absence afterwards shows that nothing
    // was written; no message box is raised either.
    QFile::remove(t.path("saved.txt"));
    click("SaveMediaInformationBtn");
    EXPECT_FALSE(QFile::exists(t.path("saved.txt")));
    EXPECT_TRUE(t.messages.shown.isEmpty());
}

TEST_F(MediaInfoWindowTest, CopyPutsTheReportOnTheClipboard) {
    report(film);
    click("CopyReportBtn");
    // The clipboard gets the form's copy text, which is already aligned with spaces like the saved
    // file.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), form.copyText());
    EXPECT_TRUE(form.copyText().contains("Format                       : Matroska"));
}

TEST_F(MediaInfoWindowTest, SendPanelOpensWithItsTextsAndCancelHidesIt) {
    report(film);
    click("SendInfoToMeBtn");
    auto* panel = find<QWidget>("SendInfoPnl");
    ASSERT_TRUE(panel->isVisible());
    // No server is set: the panel says so before Send.
    EXPECT_EQ(find<QLabel>("SendInfoLbl")->text(), sendingNotConfiguredMessage());
    EXPECT_EQ(find<QLineEdit>("EmailEdit")->text(), "Your email...");
    EXPECT_EQ(find<QPushButton>("SendInfoBtn")->text(), "Send");
    EXPECT_EQ(find<QPushButton>("CancelSendBtn")->text(), "Cancel");
    // The panel lies over the memo.
    EXPECT_TRUE(find<QWidget>("MediaInfoMemo")->geometry().contains(panel->geometry()));
    screenshot("media-info-send-panel");

    // Typing reaches the form; no server is set, so Send says so.
    find<QLineEdit>("EmailEdit")->clear();
    // Keys typed into the edit reach the form's email text.
    QTest::keyClicks(find<QLineEdit>("EmailEdit"), "me@ab.cd");
    EXPECT_EQ(form.emailText(), "me@ab.cd");
    click("SendInfoBtn");
    // Send with no host raises exactly one message, captured by the test context rather than
    // shown, and the panel stays open.
    EXPECT_EQ(t.messages.shown, QStringList{sendingNotConfiguredMessage()});
    EXPECT_TRUE(panel->isVisible());

    click("CancelSendBtn");
    EXPECT_FALSE(panel->isVisible());
    // The typed address stays.
    click("SendInfoToMeBtn");
    EXPECT_EQ(find<QLineEdit>("EmailEdit")->text(), "me@ab.cd");

    // With a server the panel says what Send will do, not that it is done.
    ASSERT_TRUE(t.settings.write(settingsSection(), "SendHost", "ftp.example.org"));
    click("CancelSendBtn");
    click("SendInfoToMeBtn");
    EXPECT_TRUE(find<QLabel>("SendInfoLbl")->text().startsWith("Send uploads this information"));
}

// Answers the next file dialog with `path`; what it suggested lands in
// `*suggested`.
void answerFileDialog(QTimer& timer, const QString& path, QString* suggested) {
    // Polls every 20 ms for a visible file dialog among the top-level widgets. The first one found
    // stops and disconnects the timer, so only one dialog is answered. Its name field is then
    // read, overwritten and confirmed with Return. The field is the one in Qt's built-in dialog,
    // so native dialogs must be off, and the timer must outlive the dialog because the lambda
    // holds it by reference.
    QObject::connect(&timer, &QTimer::timeout, [&timer, path, suggested] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QFileDialog*>(w);
            if (!dialog || !dialog->isVisible())
                continue;
            timer.stop();
            timer.disconnect();
            auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
            // A failed ASSERT here only leaves the lambda; the test is still marked failed.
            ASSERT_NE(name, nullptr);
            if (suggested)
                *suggested = name->text();
            name->setText(path);
            QTest::keyClick(name, Qt::Key_Return);
            return;
        }
    });
    timer.start(20);
}

TEST(MediaInfoSession, TheMainWindowsButtonOpensTheReportAndItsSaveDialog) {
    QTemporaryDir dir;
    // The temporary folder serves as the application folder, and each file of the built lib folder
    // is linked into its lib.
    ASSERT_TRUE(QDir(dir.path()).mkpath("lib"));
    const QDir lib(QStringLiteral(KORVALIN_BUILD_APP_DIR "/lib"));
    for (const QFileInfo& entry : lib.entryInfoList(QDir::Files | QDir::NoDotAndDotDot))
        ASSERT_TRUE(QFile::link(entry.absoluteFilePath(), dir.filePath("lib/" + entry.fileName())));
    const QString film = test::copyAs(test::clip({}), dir.path(), "film.mkv");
    // Qt's built-in dialogs are used instead of native ones, so answerFileDialog can find the name
    // field.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);

    GuiSession session(dir.path() + '/');
    ASSERT_TRUE(session.start({}));
    session.show();
    QApplication::processEvents();
    auto* window = session.window().findChild<MediaInfoWindow*>("MediaInfoForm");
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->isVisible());

    // The flag is set beforehand to show that the main window's button clears it.
    session.core().job().DiscJob = true;
    QTimer answer;
    answerFileDialog(answer, film, nullptr);
    // The click opens a modal file dialog whose own event loop runs the answering timer, so the
    // report is built by the time the click returns.
    QTest::mouseClick(session.window().findChild<QAbstractButton*>("MediaInfoBtn"), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_FALSE(session.core().job().DiscJob);
    ASSERT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), "MediaInfo - film.mkv");
    QDir().mkpath("screenshots");
    window->grab().save("screenshots/media-info-from-the-main-window.png");

    QString suggested;
    const QString saved = dir.filePath("report.txt");
    QTimer saveAnswer;
    answerFileDialog(saveAnswer, saved, &suggested);
    // The save dialog also blocks inside the click. The timer answers it from the dialog's event
    // loop and records the suggestion, film_mediainfo.txt.
    QTest::mouseClick(window->findChild<QAbstractButton*>("SaveMediaInformationBtn"),
                      Qt::LeftButton);
    EXPECT_EQ(suggested, "film_mediainfo.txt");
    QFile file(saved);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().startsWith(
        "General\r\nComplete name                : " + film.toUtf8() + "\r\n"));
    window->hide();
    session.shutDown();
}

TEST(MediaInfoButton, ClearsTheDiscJob) {
    test::TestContext t;
    t.job.DiscJob = true;
    // The click handler clears the disc job flag even on a bare context with no window built.
    mediaInfoBtnClick(t.ctx);
    EXPECT_FALSE(t.job.DiscJob);
}

} // namespace
} // namespace kv
