// The real window on a private X display (Xvfb), driven through its states;
// a screenshot of each goes to build/screenshots/ in the source tree.
#include "jobs/QueueDriver.h"
#include "program/Korvalin.h"
#include "state/PanelModel.h"
#include "tests/support/Clips.h"
#include "ui/GuiRun.h"
#include "ui/MainWindow.h"
#include "ui/shell/ShellGeometry.h"
#include "ui/shell/WindowPlacement.h"
#include "ui/widgets/CaptionUnderPicture.h"
#include "ui/widgets/EmptyListHint.h"
#include "ui/widgets/ListEntryDelegate.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QCursor>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMimeData>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSet>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace kv {
namespace {

// The same tests run at 1x on 1280 x 800 and at 2x on 2560 x 1440.
#ifndef KORVALIN_SCREEN_SCALE
#define KORVALIN_SCREEN_SCALE 1
#endif
// Set at build time; the scale is 1 unless the build defines another.
constexpr int kScale = KORVALIN_SCREEN_SCALE;
// Xvfb's screen spec (width x height x depth), chosen to match the scale.
const char* const kScreen = kScale == 1 ? "1280x800x24" : "2560x1440x24";
// Shots taken at 2x get a prefix, so both runs can write to one folder without overwriting each
// other.
const QString kShotPrefix = kScale == 1 ? QString() : QStringLiteral("2x-");

// Starts Xvfb on a free display number of its own, so that tests running
// side by side never share one, then the application on it.
class PrivateDisplay : public ::testing::Environment {
public:
    void SetUp() override {
        // Numbers far from the usual :0 and :99, different per process; a
        // number in use makes Xvfb exit, and the next one is tried.
        const int first = 300 + int(getpid() % 400);
        std::string number;
        // Worked example: a pid of 12345 gives 12345 % 400 = 345. Displays 645 to 684 are then
        // tried in order, and the loop stops at the first one for which startXvfb returns a
        // number.
        for (int display = first; display < first + 40 && number.empty(); ++display)
            number = startXvfb(display);
        ASSERT_FALSE(number.empty()) << "Xvfb did not start";
        // DISPLAY, the platform and the scale factor are put in the environment before the
        // QApplication is created, since the xcb platform reads them and connects when the
        // application starts.
        qputenv("DISPLAY", QByteArray(":") + QByteArray::fromStdString(number));
        qputenv("QT_QPA_PLATFORM", "xcb");
        if (kScale != 1)
            qputenv("QT_SCALE_FACTOR", QByteArray::number(kScale));
        // QApplication keeps references to argc and argv for its whole life, so they are static
        // rather than locals of SetUp.
        static int argc = 1;
        static char name[] = "ui_screens_test";
        static char* argv[] = {name, nullptr};
        // One application serves the whole test program; every test in this file runs on it and on
        // this display.
        app_ = new QApplication(argc, argv);
    }
    void TearDown() override {
        // The application is deleted first, while its X server still runs. Xvfb is then sent
        // SIGTERM and waited for, so no zombie process stays behind.
        delete app_;
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }

private:
    // The display number once Xvfb listens on `display`, empty when it
    // could not take it.
    std::string startXvfb(int display) {
        // With -displayfd, Xvfb writes the display number it took, then a newline, to the pipe
        // once it is ready. That is how the parent learns it started.
        int fds[2];
        if (pipe(fds) != 0)
            return {};
        pid_ = fork();
        // In the child, only the write end is kept and the process becomes Xvfb; exit code 127
        // marks a failed exec.
        if (pid_ == 0) {
            close(fds[0]);
            const std::string name = ":" + std::to_string(display);
            const std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", name.c_str(), "-displayfd", fd.c_str(), "-screen", "0", kScreen,
                   "-nolisten", "tcp", static_cast<char*>(nullptr));
            _exit(127);
        }
        // The parent closes its copy of the write end. If Xvfb exits without writing, read then
        // sees end of file instead of blocking.
        close(fds[1]);
        std::string number;
        char c = 0;
        // Reads one byte at a time up to the newline; a failed fork leaves pid_ at -1 and skips
        // the read.
        while (pid_ > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        // Nothing read means Xvfb exited, for instance because the display was taken. The child is
        // reaped and pid_ cleared before the next number is tried.
        if (number.empty() && pid_ > 0) {
            waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
        return number;
    }

    // The running Xvfb, or -1; TearDown only signals a positive pid.
    pid_t pid_ = -1;
    QApplication* app_ = nullptr;
};

// Registered during static initialisation, before the tests run. gtest owns the environment and
// calls its SetUp once before the first test.
[[maybe_unused]] const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new PrivateDisplay);

// Shots go to a folder in the source tree, fixed when the build is configured.
const QString kShots = QStringLiteral(KORVALIN_SOURCE_DIR "/build/screenshots");

// Runs the event loop until `done` holds or `ms` have passed; whether it
// holds. (QtTest's QTRY macros would end a gtest test silently.)
bool waitUntil(const std::function<bool()>& done, int ms = 5000) {
    // The condition is checked once more after the deadline, so one that becomes true during the
    // last wait still counts.
    const QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired())
        QTest::qWait(10);
    return done();
}

// Relative luminance and the contrast ratio of two colours, as the web's
// accessibility guidelines define them.
double luminance(QRgb colour) {
    // Turns an sRGB channel into linear light: values at or below 0.03928 scale linearly, higher
    // ones follow the 2.4 power curve.
    const auto channel = [](int value) {
        const double c = value / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    // A weighted sum of the linear channels, giving 1 for white and 0 for black.
    return 0.2126 * channel(qRed(colour)) + 0.7152 * channel(qGreen(colour)) +
           0.0722 * channel(qBlue(colour));
}
double contrast(QRgb a, QRgb b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    // The ratio runs from 1 for equal colours to 21 for black on white: (1 + 0.05) / (0 + 0.05) =
    // 21.
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

// Where a widget draws its text (its borders and check marks left out),
// empty when it shows none a person must read.
QRect textArea(QWidget* w) {
    if (!w->isEnabled())
        return {}; // inactive controls need not stand out
    if (auto* label = qobject_cast<QLabel*>(w)) {
        // A label showing a picture, or no text, has nothing to read.
        if (label->text().isEmpty() || !label->pixmap().isNull())
            return {};
        return label->contentsRect();
    }
    if (qobject_cast<QToolButton*>(w) && static_cast<QToolButton*>(w)->text().isEmpty())
        return {};
    if (auto* check = qobject_cast<QCheckBox*>(w)) {
        if (check->text().isEmpty())
            return {};
        // The text starts after the indicator and the gap to its label, both taken from the style,
        // so the box's own mark is not measured as text.
        const int skip = w->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, w) +
                         w->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, w);
        return w->rect().adjusted(skip, 0, 0, 0);
    }
    if (auto* radio = qobject_cast<QRadioButton*>(w)) {
        if (radio->text().isEmpty())
            return {};
        const int skip = w->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, w) +
                         w->style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, w);
        return w->rect().adjusted(skip, 0, 0, 0);
    }
    // Buttons carrying a caption under a picture. A button taller than 30 px gets a band starting
    // 15 px above its bottom: a 60 px button gives rows 45 to 57. A lower button gets its right
    // part, from 10 px left of its middle.
    if (w->findChild<CaptionUnderPicture*>(QString(), Qt::FindDirectChildrenOnly)) {
        // The caption's line: under the picture, or beside it on a low button.
        if (w->height() > 30)
            return w->rect().adjusted(3, w->height() - 15, -3, -2);
        return w->rect().adjusted(w->width() / 2 - 10, 2, -3, -2);
    }
    if (auto* button = qobject_cast<QAbstractButton*>(w))
        return button->text().isEmpty() ? QRect() : w->rect().adjusted(3, 3, -3, -3);
    if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        // An empty edit has nothing to read, and an edit inside a combo box is checked through the
        // combo itself.
        if (edit->text().isEmpty() || qobject_cast<QComboBox*>(w->parentWidget()))
            return {};
        return w->rect().adjusted(3, 3, -3, -3);
    }
    if (auto* memo = qobject_cast<QPlainTextEdit*>(w))
        return memo->toPlainText().isEmpty() ? QRect() : memo->viewport()->geometry();
    if (auto* box = qobject_cast<QComboBox*>(w))
        return box->currentText().isEmpty() ? QRect() : w->rect().adjusted(3, 3, -22, -3);
    // Any other widget, containers included, is not measured.
    return {};
}

// Every text shown in `top` stands out from the background around it by
// 4.5:1 at least: the background is the area's commonest colour, the text
// its colour of the highest contrast to that.
void expectReadable(QWidget* top, const QImage& image, int scale, const QString& state) {
    // Counts the areas actually measured, so a window where nothing qualified fails instead of
    // passing empty.
    int checked = 0;
    for (QWidget* w : top->findChildren<QWidget*>()) {
        // Widgets belonging to another top-level window, such as an open dialog, are skipped; that
        // window's own shot checks them.
        if (!w->isVisible() || w->window() != top)
            continue;
        const QRect area = textArea(w);
        // Areas under 4 px on a side are not measured.
        if (area.width() < 4 || area.height() < 4)
            continue;
        const QRect at(w->mapTo(top, area.topLeft()), area.size());
        QWidget* over = top->childAt(at.center());
        // When the area's centre lies outside the window, or an unrelated widget is topmost there,
        // the pixels at that place are not this widget's.
        if (!top->rect().contains(at.center()) ||
            (over && over != w && !w->isAncestorOf(over) && !over->isAncestorOf(w)))
            continue; // covered: another widget's text is checked there
        QHash<QRgb, int> counts;
        // The image is in device pixels, so widget coordinates are multiplied by scale, and both
        // loops stop at the image's edge.
        for (int y = at.top() * scale; y < (at.bottom() + 1) * scale && y < image.height(); ++y) {
            for (int x = at.left() * scale; x < (at.right() + 1) * scale && x < image.width(); ++x)
                ++counts[image.pixel(x, y)];
        }
        // The commonest colour is taken as the background; among equal counts, the first met in
        // the hash's order wins.
        QRgb background = 0;
        int most = -1;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
            if (it.value() > most) {
                most = it.value();
                background = it.key();
            }
        }
        // The start of 1 is the contrast of a colour with itself, so an area of a single colour
        // ends at 1 and fails the 4.5 check.
        double best = 1;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            best = qMax(best, contrast(background, it.key()));
        ++checked;
        // A failure names the state, the class, the object name and, for labels and buttons, the
        // text.
        EXPECT_GE(best, 4.5) << state.toStdString() << ": " << w->metaObject()->className() << " "
                             << w->objectName().toStdString() << " \""
                             << (qobject_cast<QLabel*>(w) ? qobject_cast<QLabel*>(w)->text()
                                 : qobject_cast<QAbstractButton*>(w)
                                     ? qobject_cast<QAbstractButton*>(w)->text()
                                     : QString())
                                    .toStdString()
                             << "\" contrast " << best;
    }
    EXPECT_GT(checked, 0) << state.toStdString() << ": no text checked";
}

class Screens : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // The temporary folder serves as the application folder, and each file in the built lib
        // folder is linked into its lib.
        ASSERT_TRUE(QDir(dir.path()).mkpath("lib"));
        const QDir lib(QStringLiteral(KORVALIN_BUILD_APP_DIR "/lib"));
        for (const QFileInfo& entry : lib.entryInfoList(QDir::Files | QDir::NoDotAndDotDot))
            ASSERT_TRUE(
                QFile::link(entry.absoluteFilePath(), dir.filePath("lib/" + entry.fileName())));
        // holiday.mkv (12 s, 640 x 360) is the clip converted while a percentage is awaited;
        // short.mkv is the one converted to the end.
        test::ClipSpec longer;
        longer.seconds = 12;
        longer.width = 640;
        longer.height = 360;
        film = test::copyAs(test::clip(longer), dir.path(), "holiday.mkv");
        shortClip = test::copyAs(test::clip({}), dir.path(), "short.mkv");
        ASSERT_FALSE(film.isEmpty());
        // Every 20 ms the watch answers the active modal window. A test's onModal handler goes
        // first. If it declines, a message box is accepted and its text kept in boxes, and a file
        // dialog is rejected.
        QObject::connect(&boxWatch, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            // answering blocks a nested call: a handler that takes a shot waits with qWait, which
            // runs this timer again while the handler is still inside.
            if (onModal && modal && !answering) {
                answering = true;
                const bool answered = onModal(modal);
                answering = false;
                if (answered)
                    return;
            }
            if (answering)
                return; // the answer in progress (a shot) waits for its window
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                boxes.append(box->text());
                box->accept();
            } else if (auto* files = qobject_cast<QFileDialog*>(modal)) {
                files->reject(); // no test waits on an unanswered file dialog
            }
        });
        // The watch starts before the session, so a modal window raised during start-up is
        // answered too.
        boxWatch.start(20);
        ASSERT_TRUE(QDir().mkpath(kShots));
        session = std::make_unique<GuiSession>(dir.path() + '/');
        ASSERT_TRUE(session->start({}));
        session->show();
        // Waits until the X server has exposed the window, so the first shot has something on it.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window()));
    }
    void TearDown() override {
        // SetUp may have failed before the session was created.
        if (!session)
            return;
        // A conversion a test left running gets up to two minutes to end before the session shuts
        // down.
        const QDeadlineTimer deadline(120000);
        while (session->core().queue().passRunning() && !deadline.hasExpired())
            QTest::qWait(20);
        session->shutDown();
    }

    MainWindow& window() { return session->window(); }
    PanelModel& panel() { return session->core().panel(); }
    QWidget* widget(const QString& name) { return window().findChild<QWidget*>(name); }

    void click(const char* name) {
        auto* button = qobject_cast<QAbstractButton*>(widget(QString::fromLatin1(name)));
        ASSERT_NE(button, nullptr) << name;
        // No events are processed here. Callers follow with waitForSlides, waitUntil or a shot,
        // each of which runs the event loop.
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // How long the last slide took, in ms.
    qint64 waitForSlides() {
        // Measured from the call, so it covers the slide the last click began. The loop gives up
        // after 5 s, and the expectation below reports a slide still running.
        QElapsedTimer took;
        took.start();
        const QDeadlineTimer deadline(5000);
        while (window().shell().animating() && !deadline.hasExpired())
            QTest::qWait(5);
        const qint64 ms = took.elapsed();
        EXPECT_FALSE(window().shell().animating());
        QTest::qWait(60); // the last frame painted
        return ms;
    }

    // The window as the X server shows it, saved under `name`.
    QImage shoot(const char* name, bool keep = true) { return shootWindow(&window(), name, keep); }
    QImage shootWindow(QWidget* top, const char* name, bool keep = true) {
        EXPECT_TRUE(QTest::qWaitForWindowExposed(top)) << name;
        QApplication::processEvents();
        QTest::qWait(80);
        // grabWindow reads the window back from the X server, so the shot shows what is on screen
        // rather than a fresh render of the widgets.
        const QPixmap shot = top->screen()->grabWindow(top->winId());
        // Converted to RGB32 so pixel values compare the same way across shots and checks.
        QImage image = shot.toImage().convertToFormat(QImage::Format_RGB32);
        if (keep) {
            EXPECT_TRUE(image.save(kShots + '/' + kShotPrefix + QString::fromLatin1(name) + ".png"))
                << name;
        }
        return image;
    }

    // The screenshot is the window: its size, and a picture, not a blank
    // or black frame.
    void expectAWindow(const QImage& image, const char* state) {
        // At 2x the image holds twice the window's logical size in each direction.
        EXPECT_EQ(image.size(), window().size() * kScale) << state;
        QSet<QRgb> colours;
        qsizetype dark = 0;
        // Every second pixel in each direction is sampled. The closed 423 x 509 window gives 211 x
        // 254 = 53594 samples, and it counts as mostly black once 13399 or more of them are near
        // black.
        for (int y = 0; y < image.height(); y += 2) {
            for (int x = 0; x < image.width(); x += 2) {
                const QRgb p = image.pixel(x, y);
                colours.insert(p);
                dark += qGray(p) < 8;
            }
        }
        const qsizetype samples = qsizetype(image.width() / 2) * (image.height() / 2);
        // More than 200 distinct sampled colours tells a drawn window from a blank or flat frame.
        EXPECT_GT(colours.size(), 200) << state;
        EXPECT_LT(dark * 4, samples) << state << ": mostly black";
        expectReadable(&window(), image, kScale, QString::fromLatin1(state));
    }

    // Each named control is shown, lies wholly inside the window, and its
    // place on the screenshot is drawn (more than one colour).
    void expectShown(const QImage& image, const QStringList& names, const char* state) {
        const QRect client = window().rect();
        for (const QString& name : names) {
            QWidget* w = widget(name);
            ASSERT_NE(w, nullptr) << name.toStdString();
            EXPECT_TRUE(w->isVisible()) << state << ": " << name.toStdString();
            // Each control's rectangle is mapped into the window's coordinates, the same as
            // client.
            const QRect at(w->mapTo(&window(), QPoint(0, 0)), w->size());
            EXPECT_TRUE(client.contains(at))
                << state << ": " << name.toStdString() << " lies outside the window";
            // The control, or one of its children, must be topmost at its centre; otherwise
            // another widget covers it.
            QWidget* top = window().childAt(at.center());
            EXPECT_TRUE(top == w || w->isAncestorOf(top))
                << state << ": " << name.toStdString() << " is covered";
            QSet<QRgb> colours;
            const QRect inside = at.intersected(client);
            // Scaled to device pixels as in expectReadable; more than one colour inside means
            // something was drawn there.
            for (int y = inside.top() * kScale; y < (inside.bottom() + 1) * kScale; ++y) {
                for (int x = inside.left() * kScale; x < (inside.right() + 1) * kScale; ++x)
                    colours.insert(image.pixel(x, y));
            }
            EXPECT_GT(colours.size(), 1) << state << ": " << name.toStdString() << " is blank";
        }
    }
    void expectHidden(const QStringList& names, const char* state) {
        const QRect client = window().rect();
        for (const QString& name : names) {
            QWidget* w = widget(name);
            ASSERT_NE(w, nullptr) << name.toStdString();
            const QRect at(w->mapTo(&window(), QPoint(0, 0)), w->size());
            const QPoint middle = at.center();
            QWidget* top = client.contains(middle) ? window().childAt(middle) : nullptr;
            // A widget counts as hidden when it is not visible, when its middle lies outside the
            // window, or when a widget not inside it covers that middle.
            const bool covered = !top || (top != w && !w->isAncestorOf(top));
            EXPECT_TRUE(!w->isVisible() || covered)
                << state << ": " << name.toStdString() << " should not show";
        }
    }

    // Sends an enter and then a drop straight to the window at the target's centre, with no move
    // or leave between them. The point is in window coordinates because the events go to the
    // window.
    void dropOn(const QString& path, QWidget* onto) {
        const QPoint at = onto->mapTo(&window(), onto->rect().center());
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(path)});
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&window(), &enter);
        QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&window(), &drop);
    }

    QTemporaryDir dir;
    QString film;
    QString shortClip;
    QTimer boxWatch;
    // Texts of the message boxes the watch accepted; tests that expect none check that it is
    // empty.
    QStringList boxes;
    // Answers a modal window before the watch accepts it; true when it did.
    std::function<bool(QWidget*)> onModal;
    // True while onModal runs; the watch reads it to avoid calling the handler again.
    bool answering = false;
    std::unique_ptr<GuiSession> session;
};

// Controls of the closed window's face.
const QStringList kFace = {"ConvertBtn",  "CloseBtn",    "MinimizeBtn", "SetBtn",
                           "ASetBtn",     "FileListBtn", "DownloadBtn", "HomeBtn",
                           "FacebookBtn", "VersionLbl"};
// Buttons shown with the face during the first 8 s, and again when the pointer brings them.
const QStringList kHoverButtons = {"MainControlBoard", "MakeSampleBtn", "MediaInfoBtn",
                                   "ConvertAudioCDBtn", "ConvertADiskFolderBtn"};
// Controls the open video settings panel must show.
const QStringList kVideoPanel = {"ProfilesLbl",
                                 "PresetsBox",
                                 "ContainerLbl",
                                 "FormatGroupBox",
                                 "VideoBitrateLbl",
                                 "VBitrateSpin",
                                 "RoundBitrate",
                                 "AutoBitrateBox",
                                 "OriginalBitrateBox",
                                 "ResizeLbl",
                                 "ResizeBox",
                                 "DecombBox",
                                 "NoCropBox",
                                 "TuneLbl",
                                 "TuneBox",
                                 "AlwaysMakeASampleBox",
                                 "DefACodecLbl",
                                 "AudioCodecBox",
                                 "ABitrateLbl",
                                 "ABitrateBox",
                                 "MixdownLbl",
                                 "MixdownBox",
                                 "GainLbl",
                                 "GainSpin",
                                 "DefALangLbl",
                                 "AudioLang",
                                 "KeepAllAudioBox",
                                 "DefSubLang",
                                 "SubtitleLang",
                                 "SubtitleGroup",
                                 "MakeItDefaultBox",
                                 "BurnDefaultSubBox",
                                 "ExternalSubEdit",
                                 "BrowseExternalSubBtn",
                                 "OutPutFolderLbl",
                                 "OutPutFolderBtn",
                                 "DontConvertOnlineBox",
                                 "ConvertAllVideoFilesBox",
                                 "MakeAnArchiveChk",
                                 "SplitLbl",
                                 "SplitBox",
                                 "PasswordBtn",
                                 "DonateBtn"};
// Controls the open audio panel must show.
const QStringList kAudioPanel = {"AABitrateLbl",    "AABitrateBox",     "FullCDRippingModeLbl",
                                 "ARippingModeBox", "AOutPutFolderBtn", "HomeBtn2",
                                 "FacebookBtn2",    "DonateBtn"};
// Controls the raised file list must show.
const QStringList kListPanel = {"FileListImg",
                                "CListLbl",
                                "lbVideoFiles",
                                "AddFileBtn",
                                "DeleteFileFromTheListBtn",
                                "DeleteAllFileFromTheListBtn",
                                "btFirst",
                                "btUp",
                                "btDown",
                                "btLast",
                                "FileListBtn"};

TEST_F(Screens, TheWindowAndItsPanelsFitTheScreen) {
    using namespace shell;
    // The screen geometry is in logical pixels, so it is multiplied back by the scale before
    // comparing with the Xvfb screen.
    const QRect screen = window().screen()->geometry();
    EXPECT_EQ(screen.size() * kScale, kScale == 1 ? QSize(1280, 800) : QSize(2560, 1440));
    // The frame, title bar included, must lie on the screen in each state.
    EXPECT_TRUE(screen.contains(window().frameGeometry()));
    // Shots are kept only at 2x; at 1x, TheWindowThroughItsStates saves its own.
    QImage image = shoot("closed", kScale != 1);
    expectAWindow(image, "closed");
    expectShown(image, kFace, "closed");

    click("SetBtn");
    waitForSlides();
    EXPECT_TRUE(screen.contains(window().frameGeometry()));
    image = shoot("video-panel", kScale != 1);
    expectAWindow(image, "video panel");
    expectShown(image, kVideoPanel, "video panel");
    click("SetBtn");
    waitForSlides();

    click("ASetBtn");
    waitForSlides();
    EXPECT_TRUE(screen.contains(window().frameGeometry()));
    image = shoot("audio-panel", kScale != 1);
    expectAWindow(image, "audio panel");
    expectShown(image, kAudioPanel, "audio panel");
    click("ASetBtn");
    waitForSlides();
    // After both panels close, the window is back at its closed size.
    EXPECT_EQ(window().size(), QSize(423, 509));
}

TEST_F(Screens, TheBackgroundMovesTheWindow) {
    if (kScale != 1)
        GTEST_SKIP() << "once is enough";
    const QPoint start = window().pos();
    // The point (300, 380) must be bare background with no child under it, so the press reaches
    // the window itself.
    QWidget* under = window().childAt(300, 380);
    ASSERT_EQ(under, nullptr) << "not the background";
    QTest::mousePress(&window(), Qt::LeftButton, {}, QPoint(300, 380));
    QTest::mouseMove(&window(), QPoint(340, 410));
    QTest::mouseRelease(&window(), Qt::LeftButton, {}, QPoint(340, 410));
    QTest::qWait(50);
    // The window moves by the same 40 x 30 the pointer moved.
    EXPECT_EQ(window().pos(), start + QPoint(40, 30));
}

TEST_F(Screens, ThePointerBringsTheHoverButtonsAndLeavingStartsTheirTimer) {
    if (kScale != 1)
        GTEST_SKIP() << "once is enough";
    // Calling the timer's handler directly hides the board without waiting for the real timer.
    window().shell().timer5Fired(); // the start's 8 s are over
    ASSERT_FALSE(panel().MakeSampleBtn.visible());
    QWidget* convert = widget("ConvertBtn");
    // QCursor::setPos moves the real pointer on the X display. The enter and leave events come
    // from the server, hence the waits that follow.
    QCursor::setPos(convert->mapToGlobal(convert->rect().center()));
    ASSERT_TRUE(waitUntil([&] { return panel().MakeSampleBtn.visible(); }, 3000))
        << "panel().MakeSampleBtn.visible()";
    EXPECT_TRUE(widget("MainControlBoard")->isVisible());
    // The hiding timer does not run while the pointer is on the face.
    EXPECT_FALSE(window().shell().running(shell::Timer::T5));
    // Moving onto the bare background leaves the buttons, which starts the timer.
    QCursor::setPos(window().mapToGlobal(QPoint(300, 380)));
    ASSERT_TRUE(waitUntil([&] { return window().shell().running(shell::Timer::T5); }, 3000))
        << "window().shell().running(shell::Timer::T5)";
    EXPECT_TRUE(panel().MakeSampleBtn.visible()); // for 8 s more

    // On a button of the board the 8 s stop; they start again on leaving it.
    QWidget* sample = widget("MakeSampleBtn");
    QCursor::setPos(sample->mapToGlobal(sample->rect().center()));
    ASSERT_TRUE(waitUntil([&] { return !window().shell().running(shell::Timer::T5); }, 3000))
        << "!window().shell().running(shell::Timer::T5)";
    EXPECT_TRUE(widget("MainControlBoard")->isVisible());
    QCursor::setPos(window().mapToGlobal(QPoint(300, 380)));
    ASSERT_TRUE(waitUntil([&] { return window().shell().running(shell::Timer::T5); }, 3000))
        << "window().shell().running(shell::Timer::T5)";
}

// Opening and closing a panel brings the window back exactly where it was,
// also when the last step and the stop fall in one frame (here every step
// runs at once, before the window could be resized).
TEST_F(Screens, AClosedWindowReturnsWhereItWas) {
    if (kScale != 1)
        GTEST_SKIP() << "once is enough";
    using shell::Timer;
    const QPoint start = window().pos();
    // Clicks a button, then steps each running slide timer in turn until none is running. None of
    // this returns to the event loop, so no resize or move is processed between steps.
    const auto slideAtOnce = [this](const char* button) {
        click(button);
        bool any = true;
        while (any) {
            any = false;
            for (Timer t : {Timer::T1, Timer::T2, Timer::T6, Timer::T7}) {
                if (window().shell().running(t)) {
                    window().shell().step(t);
                    any = true;
                }
            }
        }
        QTest::qWait(50);
    };
    // SetBtn, then ASetBtn, then SetBtn again, so a panel is reopened after the other one has been
    // used.
    for (const char* button : {"SetBtn", "ASetBtn", "SetBtn"}) {
        slideAtOnce(button);
        // While a panel is open, the window is centred on the screen's work area by the shell's
        // own function.
        EXPECT_EQ(window().pos(),
                  shell::centreOnWorkArea(window().screen()->availableGeometry(), window().size()))
            << button << " open";
        // 423 is the closed width; an open panel widens the window.
        EXPECT_NE(window().width(), 423) << button;
        slideAtOnce(button);
        EXPECT_EQ(window().width(), 423) << button;
        EXPECT_EQ(window().pos(), start) << button << " closed";
    }
}

TEST_F(Screens, TheWindowThroughItsStates) {
    using namespace shell;
    if (kScale != 1)
        GTEST_SKIP() << "the states are shot at 1x";
    // Closed: the face, with the hover buttons of the first 8 s.
    EXPECT_EQ(window().size(), QSize(423, 509));
    QImage image = shoot("1-closed");
    expectAWindow(image, "closed");
    expectShown(image, kFace + kHoverButtons, "closed");
    expectHidden(
        {"ConvertStopBtn", "CPanel", "DonateBtn", "AudioPanel", "PresetsBox", "lbVideoFiles"},
        "closed");
    // Every pictured button of the face says in a word what it does.
    const QList<std::pair<const char*, const char*>> captions = {{"DownloadBtn", "Download"},
                                                                 {"SetBtn", "Video"},
                                                                 {"ASetBtn", "Audio"},
                                                                 {"MakeSampleBtn", "Sample"},
                                                                 {"MediaInfoBtn", "Media info"},
                                                                 {"ConvertADiskFolderBtn", "Disc"},
                                                                 {"ConvertAudioCDBtn", "Audio CD"},
                                                                 {"FileListBtn", "List"}};
    // Each picture button's caption widget is a direct child of that button.
    for (const auto& [name, caption] : captions) {
        auto* face = widget(QString::fromLatin1(name))
                         ->findChild<CaptionUnderPicture*>(QString(), Qt::FindDirectChildrenOnly);
        ASSERT_NE(face, nullptr) << name;
        EXPECT_EQ(face->caption(), QString::fromLatin1(caption)) << name;
    }

    // The video settings panel: 150 steps of 3 ms, about half a second.
    click("SetBtn");
    // Opening the video panel hides the audio button at once, before the slide ends.
    EXPECT_FALSE(panel().ASetBtn.visible());
    const qint64 slide = waitForSlides();
    // The slide's length goes into gtest's XML output as well as being checked.
    RecordProperty("video_slide_ms", int(slide));
    EXPECT_GE(slide, 400);
    EXPECT_LE(slide, 2000);
    EXPECT_EQ(window().width(), clientWidth(kVideoWidth));
    image = shoot("2-video-panel");
    expectAWindow(image, "video panel");
    expectShown(image, kVideoPanel + QStringList{"CloseBtn", "MinimizeBtn", "SetBtn"},
                "video panel");
    // The close button moves to its place for the video width.
    EXPECT_EQ(widget("CloseBtn")->x(), kCloseLeftVideo);
    expectHidden({"ASetBtn", "AudioPanel"}, "video panel");
    // The chosen radio button shows the program's green dot; the others none.
    int checkedRadios = 0;
    // For each visible, enabled radio button, the leftmost 18 px of its rows are scanned for green
    // pixels (green above 150, red below 150, blue below 80). The chosen one needs more than 8
    // such pixels, the others none.
    for (QRadioButton* radio : window().findChildren<QRadioButton*>()) {
        if (!radio->isVisible() || !radio->isEnabled())
            continue;
        const QPoint at = radio->mapTo(&window(), QPoint(0, 0));
        int green = 0;
        for (int y = at.y(); y < at.y() + radio->height(); ++y) {
            for (int x = at.x(); x < at.x() + 18; ++x) {
                const QRgb p = image.pixel(x, y);
                green += qGreen(p) > 150 && qRed(p) < 150 && qBlue(p) < 80;
            }
        }
        checkedRadios += radio->isChecked();
        if (radio->isChecked())
            EXPECT_GT(green, 8) << radio->text().toStdString();
        else
            EXPECT_EQ(green, 0) << radio->text().toStdString();
    }
    // At least one chosen radio, so the loop really checked a green dot.
    EXPECT_GT(checkedRadios, 0);
    // "Width:" names the widths' drop-down, in front of it on its row.
    EXPECT_LT(widget("WidthLbl")->x(), widget("ResizeBox")->x());
    EXPECT_EQ(widget("WidthLbl")->geometry().center().y(),
              widget("ResizeBox")->geometry().center().y());
    // Rounding and the step follow the bit rate spin: a fixed profile locks
    // all three, the custom one frees them.
    const int profile = panel().PresetsBox.itemIndex();
    // Item 10 frees the spin, while items 0 and 1 lock it; the profile chosen before the loop is
    // restored afterwards.
    for (const int item : {0, 10, 1}) {
        panel().PresetsBox.userSelect(item);
        const bool free = widget("VBitrateSpin")->isEnabled();
        EXPECT_EQ(free, item == 10) << item;
        EXPECT_EQ(widget("RoundBitrate")->isEnabled(), free) << item;
        EXPECT_EQ(widget("PlusLbl")->isEnabled(), free) << item;
    }
    panel().PresetsBox.userSelect(profile);
    QTest::keyClick(&window(), Qt::Key_Escape); // Escape closes it
    waitForSlides();
    EXPECT_EQ(window().width(), 423);

    // The audio panel.
    click("ASetBtn");
    waitForSlides();
    EXPECT_EQ(window().width(), clientWidth(kAudioWidth));
    image = shoot("3-audio-panel");
    expectAWindow(image, "audio panel");
    expectShown(image, kAudioPanel + QStringList{"CloseBtn", "MinimizeBtn", "ASetBtn"},
                "audio panel");
    EXPECT_EQ(widget("DonateBtn")->x(), kDonateLeftAudio);
    expectHidden({"SetBtn", "PresetsBox"}, "audio panel");
    click("ASetBtn");
    waitForSlides();
    EXPECT_EQ(window().width(), 423);

    // The list, with one entry.
    dropOn(film, widget("lbVideoFiles"));
    click("FileListBtn");
    waitForSlides();
    // With the list open, the list panel and its handle sit at their shown positions.
    EXPECT_EQ(widget("FileListPanel")->y(), kListShownTop);
    EXPECT_EQ(widget("FileListBtn")->y(), kHandleShownTop);
    image = shoot("4-list");
    expectAWindow(image, "list");
    // The list leaves the face's buttons to reach.
    expectShown(image, kListPanel + QStringList{"ConvertBtn", "DownloadBtn", "SetBtn", "ASetBtn"},
                "list");
    click("FileListBtn");
    waitForSlides();
    EXPECT_EQ(widget("FileListPanel")->y(), kListHiddenTop);

    // A conversion with its percentage: Enter on the convert button.
    widget("ConvertBtn")->setFocus();
    QTest::keyClick(widget("ConvertBtn"), Qt::Key_Return);
    // The pass starts as soon as Return is handled.
    ASSERT_TRUE(session->core().queue().passRunning());
    const QDeadlineTimer deadline(90000);
    auto* percent = qobject_cast<QLabel*>(widget("ConvertProgressLbl"));
    // Waits up to 90 s for a percentage in the progress label, stopping early if the pass ends
    // first.
    while (!percent->text().contains('%') && !deadline.hasExpired() &&
           session->core().queue().passRunning())
        QTest::qWait(5);
    ASSERT_TRUE(percent->text().contains('%')) << percent->text().toStdString();
    image = shoot("5-converting");
    expectAWindow(image, "converting");
    expectShown(image, {"ConvertStopBtn", "CPanel", "ConvertProgressLbl", "ConvertProgressBar"},
                "converting");
    expectHidden({"ConvertBtn", "MainControlBoard"}, "converting");
    click("ConvertStopBtn");
    // Stopping may take time, and the next step needs the queue idle.
    const QDeadlineTimer stopped(60000);
    while (session->core().queue().passRunning() && !stopped.hasExpired())
        QTest::qWait(20);

    // A pass that converts says so in one line, with the folder.
    dropOn(shortClip, widget("ConvertBtn"));
    const QDeadlineTimer converted(90000);
    while (session->core().queue().passRunning() && !converted.hasExpired())
        QTest::qWait(20);
    auto* summary = qobject_cast<QLabel*>(widget("PassSummaryLbl"));
    EXPECT_TRUE(summary->isVisible());
    // One line, whole in its hint.
    EXPECT_EQ(summary->toolTip(),
              "1 file converted \u2014 in " + QDir::toNativeSeparators(dir.path()))
        << summary->toolTip().toStdString();
    // The label's preferred width fits within its width, so its single line is not cut.
    EXPECT_LE(summary->sizeHint().width(), summary->width());
    // The folder by its own name, whole.
    EXPECT_EQ(summary->text(), "1 file converted \u2014 in " + QFileInfo(dir.path()).fileName());
    EXPECT_TRUE(widget("PassSummaryOpenBtn")->isVisible());
    image = shoot("6-pass-summary");
    expectAWindow(image, "summary");
    expectShown(image, {"PassSummaryLbl", "PassSummaryOpenBtn", "ConvertBtn"}, "summary");
    // The risen list leaves it in sight.
    window().shell().timer5Fired();
    click("FileListBtn");
    waitForSlides();
    image = shoot("6b-pass-summary-over-list");
    expectAWindow(image, "summary over the list");
    expectShown(image, {"PassSummaryLbl", "PassSummaryOpenBtn", "lbVideoFiles"},
                "summary over the list");
    click("FileListBtn");
    waitForSlides();
    // Any message box the watch accepted during these states would show up here.
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
}

// The message boxes, file dialogs and secondary windows wear the window's
// colours: each is shot and its texts are measured.
TEST_F(Screens, EveryDialogIsReadable) {
    QStringList shotDialogs;
    // Each dialog is shot, saved and checked for readable text on its own image; its name is then
    // listed as done.
    const auto shootDialog = [&](QWidget* top, const char* name) {
        const QImage image = shootWindow(top, name);
        expectReadable(top, image, kScale, QString::fromLatin1(name));
        shotDialogs.append(QString::fromLatin1(name));
    };
    // The media information's file dialog: shot, then answered with the film.
    onModal = [&](QWidget* modal) {
        auto* files = qobject_cast<QFileDialog*>(modal);
        // Only the first file dialog is shot and answered; any later one falls through to the
        // watch, which rejects it.
        if (!files || shotDialogs.contains("dialog-open-file"))
            return false;
        shootDialog(files, "dialog-open-file");
        // Typed into its name field and accepted, as a person does.
        files->setDirectory(QFileInfo(film).absolutePath());
        if (auto* name = files->findChild<QLineEdit*>("fileNameEdit"))
            name->setText(QFileInfo(film).fileName());
        // accept is called directly rather than through Return, so the dialog closes inside this
        // handler.
        QMetaObject::invokeMethod(files, "accept", Qt::DirectConnection);
        return true;
    };
    click("MediaInfoBtn");
    ASSERT_TRUE(waitUntil([&] { return shotDialogs.contains("dialog-open-file"); }, 20000))
        << "shotDialogs.contains(\"dialog-open-file\")";
    // The report window is found by its object name and cast to QDialog.
    auto* report = qobject_cast<QWidget*>(window().findChild<QDialog*>("MediaInfoForm"));
    ASSERT_NE(report, nullptr);
    ASSERT_TRUE(waitUntil([&] { return report->isVisible(); }, 20000)) << "report->isVisible()";
    shootDialog(report, "dialog-media-info");

    // Its send panel, and the message that sending is not set up.
    QTest::mouseClick(report->findChild<QToolButton*>("SendInfoToMeBtn"), Qt::LeftButton);
    // The send panel is awaited with the default 5 s limit.
    ASSERT_TRUE(waitUntil([&] { return report->findChild<QWidget*>("SendInfoPnl")->isVisible(); }));
    shootDialog(report, "dialog-send-panel");
    // With no server set, Send raises a message box, which this handler shoots, records and
    // accepts.
    onModal = [&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box)
            return false;
        shootDialog(box, "dialog-message");
        boxes.append(box->text());
        box->accept();
        return true;
    };
    QTest::mouseClick(report->findChild<QPushButton*>("SendInfoBtn"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return shotDialogs.contains("dialog-message"); }, 20000))
        << "shotDialogs.contains(\"dialog-message\")";
    // Exactly that one message appeared.
    ASSERT_EQ(boxes.size(), 1);
    boxes.clear();
    report->close();

    // The archive settings window, from the video panel.
    onModal = [&](QWidget* modal) {
        auto* dialog = qobject_cast<QDialog*>(modal);
        if (!dialog || qobject_cast<QMessageBox*>(modal))
            return false;
        shootDialog(dialog, "dialog-archive-settings");
        dialog->reject();
        return true;
    };
    click("SetBtn");
    waitForSlides();
    click("MakeAnArchiveChk"); // the archive's settings are open to an archive
    ASSERT_TRUE(widget("PasswordBtn")->isEnabled());
    click("PasswordBtn");
    ASSERT_TRUE(waitUntil([&] { return shotDialogs.contains("dialog-archive-settings"); }, 20000))
        << "shotDialogs.contains(\"dialog-archive-settings\")";
    // The handlers hold this test's locals by reference, and the watch keeps firing into TearDown,
    // so the handler is cleared before those locals go out of scope.
    onModal = nullptr;
}

// The hints say what a click does in the present state; the hint line
// tells what the last click did.
TEST_F(Screens, HintsAndNoticesFollowTheState) {
    if (kScale != 1)
        GTEST_SKIP() << "the states are shot at 1x";
    auto* hintLine = qobject_cast<QLabel*>(widget("HintLine"));
    ASSERT_NE(hintLine, nullptr);
    // With an empty list, the hint line and the convert button's tooltip say the same thing.
    EXPECT_EQ(hintLine->text(), "Open a file and convert!");
    EXPECT_EQ(widget("ConvertBtn")->toolTip(), "Open a file and convert!");
    EXPECT_EQ(widget("FileListBtn")->toolTip(), "Open Conversion List");

    dropOn(film, widget("lbVideoFiles"));
    EXPECT_EQ(widget("ConvertBtn")->toolTip(), "Convert the file in the list!");
    EXPECT_EQ(hintLine->text(), "Convert the file in the list!");
    // A file the list holds already is refused with a word.
    dropOn(film, widget("lbVideoFiles"));
    // The notice names the refused file by its file name only.
    EXPECT_EQ(hintLine->text(), "Already in the list: holiday.mkv");
    QImage image = shoot("7-notice");
    expectAWindow(image, "notice");
    expectShown(image, {"HintLine"}, "notice");

    click("FileListBtn");
    waitForSlides();
    EXPECT_EQ(widget("FileListBtn")->toolTip(), "Close Conversion List");
    click("FileListBtn");
    waitForSlides();
    EXPECT_EQ(widget("FileListBtn")->toolTip(), "Open Conversion List");

    // The download button says what it did with the clipboard.
    QGuiApplication::clipboard()->setText(QString());
    click("DownloadBtn");
    EXPECT_EQ(hintLine->text(), "No video address on the clipboard");
    QGuiApplication::clipboard()->setText("https://www.youtube.com/watch?v=korvalin");
    // The wait lasts until the application reads the new clipboard text back, before the button
    // reads it.
    ASSERT_TRUE(waitUntil([] {
        return QGuiApplication::clipboard()->text() == "https://www.youtube.com/watch?v=korvalin";
    }));
    click("DownloadBtn");
    EXPECT_EQ(hintLine->text(), "Added: press Convert to download");
    // The download becomes the list's second entry, after holiday.mkv.
    EXPECT_EQ(widget("ConvertBtn")->toolTip(), "Convert the 2 files in the list!");
    image = shoot("8-download-notice");
    expectAWindow(image, "download notice");

    // The list reads name first, folder after; Delete removes the selected
    // entry.
    window().shell().timer5Fired();
    click("FileListBtn");
    waitForSlides();
    auto* list = qobject_cast<QListWidget*>(widget("lbVideoFiles"));
    ASSERT_NE(list, nullptr);
    // The list's entries are drawn by the program's own delegate.
    EXPECT_NE(qobject_cast<ListEntryDelegate*>(list->itemDelegate()), nullptr);
    image = shoot("8b-list-two-entries");
    expectAWindow(image, "list with two entries");
    list->setFocus();
    const int before = panel().lbVideoFiles.count();
    // Delete on the focused list removes one entry from the model.
    QTest::keyClick(list, Qt::Key_Delete);
    EXPECT_EQ(panel().lbVideoFiles.count(), before - 1);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
}

// Files dragged over the window light up what takes them: the list when
// over it, the convert button anywhere else; the empty list says what to do.
TEST_F(Screens, DraggedFilesLightUpWhereTheyWillGo) {
    if (kScale != 1)
        GTEST_SKIP() << "the states are shot at 1x";
    window().shell().timer5Fired();
    click("FileListBtn");
    waitForSlides();
    QWidget* list = widget("lbVideoFiles");
    QWidget* convert = widget("ConvertBtn");
    auto* hint = list->findChild<EmptyListHint*>();
    ASSERT_NE(hint, nullptr);
    // The empty list carries a hint child telling how to add files.
    EXPECT_EQ(hint->text(), "Drop files here or press +");
    QImage image = shoot("4a-empty-list");
    expectAWindow(image, "empty list");

    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(film)});
    // A widget counts as lit when its dropTarget property is true.
    const auto lit = [](QWidget* w) { return w->property("dropTarget").toBool(); };
    const QPoint onConvert = convert->mapTo(&window(), convert->rect().center());
    // Entering over the convert button lights that button alone. A move over the list then shifts
    // the light, and leaving clears both.
    QDragEnterEvent enter(onConvert, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window(), &enter);
    EXPECT_TRUE(lit(convert));
    EXPECT_FALSE(lit(list));
    image = shoot("4b-drag-over-convert");
    expectAWindow(image, "drag over convert");

    const QPoint onList = list->mapTo(&window(), list->rect().center());
    QDragMoveEvent move(onList, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window(), &move);
    EXPECT_TRUE(lit(list));
    EXPECT_FALSE(lit(convert));
    image = shoot("4c-drag-over-list");
    expectAWindow(image, "drag over list");

    QDragLeaveEvent leave;
    QApplication::sendEvent(&window(), &leave);
    EXPECT_FALSE(lit(list));
    EXPECT_FALSE(lit(convert));
}

// The CD button's chooser, cancelled, does nothing; the rip's panel shows
// its button whole.
TEST_F(Screens, TheRipChooserAndItsPanel) {
    bool cancelled = false;
    // Any dialog except a message box is taken for the chooser and rejected; cancelled tells the
    // wait that this happened.
    onModal = [&](QWidget* modal) {
        auto* dialog = qobject_cast<QDialog*>(modal);
        if (!dialog || qobject_cast<QMessageBox*>(modal))
            return false;
        dialog->reject();
        cancelled = true;
        return true;
    };
    click("ConvertAudioCDBtn");
    ASSERT_TRUE(waitUntil([&] { return cancelled; }, 20000)) << "cancelled";
    // A short pause lets any message box the cancel would cause reach the watch.
    QTest::qWait(100);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
    // Cleared before cancelled goes out of scope, since the watch keeps running.
    onModal = nullptr;

    // The rip panel is set up through the model without a disc: made visible, with a track caption
    // and a percentage.
    panel().AProgressPnl.setVisible(true);
    panel().RipAInfoLbl.setCaption("Track 1 of 12");
    panel().AProgressLbl.setCaption("35%");
    panel().RipStopBtn.setVisible(true);
    const QImage image = shoot("9-rip-panel");
    expectAWindow(image, "rip panel");
    expectShown(image, {"AProgressPnl", "RipStopBtn", "RipAInfoLbl", "AProgressLbl"}, "rip panel");
    QWidget* stop = widget("RipStopBtn");
    // The stop button is at least its size hint in both directions, so no part of it is cut.
    EXPECT_GE(stop->height(), stop->sizeHint().height());
    EXPECT_GE(stop->width(), stop->sizeHint().width());
    panel().AProgressPnl.setVisible(false);
}

} // namespace
} // namespace kv
