// The real window on a private X display (Xvfb), driven through its states;
// a screenshot of each goes to build/screenshots/ in the source tree.
#include "jobs/QueueDriver.h"
#include "program/Korvalin.h"
#include "state/PanelModel.h"
#include "tests/support/Clips.h"
#include "ui/GuiRun.h"
#include "ui/MainWindow.h"
#include "ui/shell/ShellGeometry.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QPixmap>
#include <QProgressBar>
#include <QScreen>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace kv {
namespace {

// The same tests run at 1x on 1280 x 800 and at 2x on 2560 x 1440.
#ifndef KORVALIN_SCREEN_SCALE
#define KORVALIN_SCREEN_SCALE 1
#endif
constexpr int kScale = KORVALIN_SCREEN_SCALE;
const char* const kScreen = kScale == 1 ? "1280x800x24" : "2560x1440x24";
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
        for (int display = first; display < first + 40 && number.empty(); ++display)
            number = startXvfb(display);
        ASSERT_FALSE(number.empty()) << "Xvfb did not start";
        qputenv("DISPLAY", QByteArray(":") + QByteArray::fromStdString(number));
        qputenv("QT_QPA_PLATFORM", "xcb");
        if (kScale != 1)
            qputenv("QT_SCALE_FACTOR", QByteArray::number(kScale));
        static int argc = 1;
        static char name[] = "ui_screens_test";
        static char* argv[] = {name, nullptr};
        app_ = new QApplication(argc, argv);
    }
    void TearDown() override {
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
        int fds[2];
        if (pipe(fds) != 0)
            return {};
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            const std::string name = ":" + std::to_string(display);
            const std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", name.c_str(), "-displayfd", fd.c_str(), "-screen", "0", kScreen,
                   "-nolisten", "tcp", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        std::string number;
        char c = 0;
        while (pid_ > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        if (number.empty() && pid_ > 0) {
            waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
        return number;
    }

    pid_t pid_ = -1;
    QApplication* app_ = nullptr;
};

[[maybe_unused]] const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new PrivateDisplay);

const QString kShots = QStringLiteral(KORVALIN_SOURCE_DIR "/build/screenshots");

class Screens : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir(dir.path()).mkpath("lib"));
        const QDir lib(QStringLiteral(KORVALIN_BUILD_APP_DIR "/lib"));
        for (const QFileInfo& entry : lib.entryInfoList(QDir::Files | QDir::NoDotAndDotDot))
            ASSERT_TRUE(
                QFile::link(entry.absoluteFilePath(), dir.filePath("lib/" + entry.fileName())));
        test::ClipSpec longer;
        longer.seconds = 12;
        longer.width = 640;
        longer.height = 360;
        film = test::copyAs(test::clip(longer), dir.path(), "holiday.mkv");
        shortClip = test::copyAs(test::clip({}), dir.path(), "short.mkv");
        ASSERT_FALSE(film.isEmpty());
        QObject::connect(&boxWatch, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                boxes.append(box->text());
                box->accept();
            }
        });
        boxWatch.start(20);
        ASSERT_TRUE(QDir().mkpath(kShots));
        session = std::make_unique<GuiSession>(dir.path() + '/');
        ASSERT_TRUE(session->start({}));
        session->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window()));
    }
    void TearDown() override {
        if (!session)
            return;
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
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // How long the last slide took, in ms.
    qint64 waitForSlides() {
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
    QImage shoot(const char* name, bool keep = true) {
        QApplication::processEvents();
        QTest::qWait(80);
        const QPixmap shot = window().screen()->grabWindow(window().winId());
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
        EXPECT_EQ(image.size(), window().size() * kScale) << state;
        QSet<QRgb> colours;
        qsizetype dark = 0;
        for (int y = 0; y < image.height(); y += 2) {
            for (int x = 0; x < image.width(); x += 2) {
                const QRgb p = image.pixel(x, y);
                colours.insert(p);
                dark += qGray(p) < 8;
            }
        }
        const qsizetype samples = qsizetype(image.width() / 2) * (image.height() / 2);
        EXPECT_GT(colours.size(), 200) << state;
        EXPECT_LT(dark * 4, samples) << state << ": mostly black";
    }

    // Each named control is shown, lies wholly inside the window, and its
    // place on the screenshot is drawn (more than one colour).
    void expectShown(const QImage& image, const QStringList& names, const char* state) {
        const QRect client = window().rect();
        for (const QString& name : names) {
            QWidget* w = widget(name);
            ASSERT_NE(w, nullptr) << name.toStdString();
            EXPECT_TRUE(w->isVisible()) << state << ": " << name.toStdString();
            const QRect at(w->mapTo(&window(), QPoint(0, 0)), w->size());
            EXPECT_TRUE(client.contains(at))
                << state << ": " << name.toStdString() << " lies outside the window";
            QWidget* top = window().childAt(at.center());
            EXPECT_TRUE(top == w || w->isAncestorOf(top))
                << state << ": " << name.toStdString() << " is covered";
            QSet<QRgb> colours;
            const QRect inside = at.intersected(client);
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
            const bool covered = !top || (top != w && !w->isAncestorOf(top));
            EXPECT_TRUE(!w->isVisible() || covered)
                << state << ": " << name.toStdString() << " should not show";
        }
    }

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
    QStringList boxes;
    std::unique_ptr<GuiSession> session;
};

const QStringList kFace = {"ConvertBtn",  "CloseBtn",    "MinimizeBtn", "SetBtn",
                           "ASetBtn",     "FileListBtn", "DownloadBtn", "HomeBtn",
                           "FacebookBtn", "VersionLbl"};
const QStringList kHoverButtons = {"MainControlBoard", "MakeSampleBtn", "MediaInfoBtn",
                                   "ConvertAudioCDBtn", "ConvertADiskFolderBtn"};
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
const QStringList kAudioPanel = {"AABitrateLbl",    "AABitrateBox",     "FullCDRippingModeLbl",
                                 "ARippingModeBox", "AOutPutFolderBtn", "HomeBtn2",
                                 "FacebookBtn2",    "DonateBtn"};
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
    const QRect screen = window().screen()->geometry();
    EXPECT_EQ(screen.size() * kScale, kScale == 1 ? QSize(1280, 800) : QSize(2560, 1440));
    EXPECT_TRUE(screen.contains(window().frameGeometry()));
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
    expectShown(image, kAudioPanel, "audio panel");
    click("ASetBtn");
    waitForSlides();
    EXPECT_EQ(window().size(), QSize(423, 509));
}

TEST_F(Screens, TheBackgroundMovesTheWindow) {
    if (kScale != 1)
        GTEST_SKIP() << "once is enough";
    const QPoint start = window().pos();
    QWidget* under = window().childAt(300, 380);
    ASSERT_EQ(under, nullptr) << "not the background";
    QTest::mousePress(&window(), Qt::LeftButton, {}, QPoint(300, 380));
    QTest::mouseMove(&window(), QPoint(340, 410));
    QTest::mouseRelease(&window(), Qt::LeftButton, {}, QPoint(340, 410));
    QTest::qWait(50);
    EXPECT_EQ(window().pos(), start + QPoint(40, 30));
}

TEST_F(Screens, ThePointerBringsTheHoverButtonsAndLeavingStartsTheirTimer) {
    if (kScale != 1)
        GTEST_SKIP() << "once is enough";
    window().shell().timer5Fired(); // the start's 8 s are over
    ASSERT_FALSE(panel().MakeSampleBtn.visible());
    QWidget* convert = widget("ConvertBtn");
    QCursor::setPos(convert->mapToGlobal(convert->rect().center()));
    QTRY_VERIFY_WITH_TIMEOUT(panel().MakeSampleBtn.visible(), 3000);
    EXPECT_TRUE(widget("MainControlBoard")->isVisible());
    EXPECT_FALSE(window().shell().running(shell::Timer::T5));
    QCursor::setPos(window().mapToGlobal(QPoint(300, 380)));
    QTRY_VERIFY_WITH_TIMEOUT(window().shell().running(shell::Timer::T5), 3000);
    EXPECT_TRUE(panel().MakeSampleBtn.visible()); // for 8 s more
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

    // The video settings panel: 150 steps of 3 ms, about half a second.
    click("SetBtn");
    EXPECT_FALSE(panel().ASetBtn.visible());
    const qint64 slide = waitForSlides();
    RecordProperty("video_slide_ms", int(slide));
    EXPECT_GE(slide, 400);
    EXPECT_LE(slide, 2000);
    EXPECT_EQ(window().width(), clientWidth(kVideoWidth));
    image = shoot("2-video-panel");
    expectAWindow(image, "video panel");
    expectShown(image, kVideoPanel + QStringList{"CloseBtn", "MinimizeBtn", "SetBtn"},
                "video panel");
    EXPECT_EQ(widget("CloseBtn")->x(), kCloseLeftVideo);
    expectHidden({"ASetBtn", "AudioPanel"}, "video panel");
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
    ASSERT_TRUE(session->core().queue().passRunning());
    const QDeadlineTimer deadline(90000);
    auto* percent = qobject_cast<QLabel*>(widget("ConvertProgressLbl"));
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
    EXPECT_LE(summary->sizeHint().width(), summary->width());
    EXPECT_TRUE(widget("PassSummaryOpenBtn")->isVisible());
    image = shoot("6-pass-summary");
    expectAWindow(image, "summary");
    expectShown(image, {"PassSummaryLbl", "PassSummaryOpenBtn", "ConvertBtn"}, "summary");
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
}

} // namespace
} // namespace kv
