// The program's core downloading clips served on 127.0.0.1 with the real
// yt-dlp behind our lib/youtube-dl, then converting them with the real tools.

#include "app/Desktop.h"
#include "app/Language.h"
#include "app/SettingsFile.h"
#include "download/Downloads.h"
#include "download/SiteLists.h"
#include "jobs/QueueDriver.h"
#include "list/ConversionList.h"
#include "program/Korvalin.h"
#include "state/PanelModel.h"
#include "tests/download/OnlineFolder.h"
#include "tests/support/Clips.h"
#include "tests/support/RecordingDesktop.h"
#include "tests/support/RecordingMessages.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace kv {
namespace {

// A one-second 160x120 mp4 with one audio track: the clip the local server hands out.
test::ClipSpec servedClip() {
    test::ClipSpec clipSpec;
    clipSpec.extension = QStringLiteral("mp4");
    clipSpec.seconds = 1;
    clipSpec.width = 160;
    clipSpec.height = 120;
    clipSpec.audio = {test::AudioTrackSpec{}};
    return clipSpec;
}

class DownloadRun : public ::testing::Test {
protected:
    // Creates one QCoreApplication for the suite if none exists, since the event loops and timers
    // below need one. argc and argv are static because the application keeps referring to them
    // while it lives.
    static void SetUpTestSuite() {
        if (!QCoreApplication::instance()) {
            static int argc = 1;
            static char name[] = "download_run_tests";
            static char* argv[] = {name, nullptr};
            new QCoreApplication(argc, argv);
        }
    }

    // Serves the clip from the srv folder and starts the program's core in the app folder, with
    // the recording message box and desktop. Each job outcome is then collected in the order it
    // arrives.
    void SetUp() override {
        ASSERT_TRUE(folder.dir.isValid());
        const QString clip = test::clip(servedClip());
        ASSERT_FALSE(clip.isEmpty());
        ASSERT_TRUE(QFile::copy(clip, folder.srv + QStringLiteral("clip.mp4")));
        server = std::make_unique<test::LocalServer>(folder.srv);
        ASSERT_TRUE(server->running());
        core = std::make_unique<Korvalin>(folder.app, messages, desktop);
        // startUp reports its failures as messages, so they are printed if it fails.
        ASSERT_TRUE(core->startUp({})) << messages.shown.join(u'\n').toStdString();
        core->setOutcomeSink([this](const JobOutcome& o) { outcomes.append(o); });
    }

    void TearDown() override {
        if (core)
            core->shutDown();
    }

    // The box reads the other way round: checked means online videos are not converted.
    void setConvertOnline(bool convert) { core->panel().DontConvertOnlineBox.setChecked(!convert); }

    // Copies the address and presses convert; the pass runs to its end.
    void convertAddress(const QString& address, int timeoutMs = 90000) {
        desktop.clipboard = address;
        ASSERT_TRUE(core->convertBtnClick());
        waitForPass(timeoutMs);
    }

    // Returns at once when no pass is running. Otherwise it runs a local event loop until
    // passFinished or the timeout; the timeout only quits the loop, and finished tells the two
    // cases apart.
    void waitForPass(int timeoutMs = 90000) {
        if (!core->queue().passRunning())
            return;
        QEventLoop loop;
        bool finished = false;
        const auto connection = QObject::connect(core.get(), &Korvalin::passFinished, &loop, [&] {
            finished = true;
            loop.quit();
        });
        QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
        loop.exec();
        QObject::disconnect(connection);
        ASSERT_TRUE(finished) << "the pass did not end within " << timeoutMs << " ms";
    }

    QString localSource(const QString& name) {
        const QString path = folder.src + name;
        EXPECT_TRUE(QFile::copy(folder.srv + QStringLiteral("clip.mp4"), path));
        return path;
    }

    QString downloads() const { return folder.app + QStringLiteral("downloads/"); }
    // The downloader's unfinished files, in the download's private folder.
    QStringList partialDownloads() const {
        QStringList parts;
        QDirIterator it(downloads(), {QStringLiteral("*.part")}, QDir::Files | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            parts.append(it.next());
        return parts;
    }
    // Language text n of the SPANEL section, as the program shows it.
    QString lang(int n) const { return core->context().lang.text(LangSection::SPANEL, n); }

    test::OnlineFolder folder;
    std::unique_ptr<test::LocalServer> server;
    test::RecordingMessages messages;
    test::RecordingDesktop desktop;
    std::unique_ptr<Korvalin> core;
    QList<JobOutcome> outcomes;
};

TEST_F(DownloadRun, AServedClipIsDownloadedMovedAndConverted) {
    setConvertOnline(true);
    const QString address = server->url(QStringLiteral("clip.mp4"));
    convertAddress(address);

    ASSERT_EQ(outcomes.size(), 1) << messages.shown.join(u'\n').toStdString();
    EXPECT_TRUE(outcomes[0].produced) << outcomes[0].reason.toStdString();
    EXPECT_EQ(outcomes[0].output, downloads() + QStringLiteral("clip-clip.mkv"));
    // The downloaded source is not kept after its conversion.
    EXPECT_EQ(test::OnlineFolder::filesIn(downloads()), QStringList{"clip-clip.mkv"});
    // Nothing is left in the tool folder either.
    EXPECT_FALSE(QFile::exists(folder.lib + QStringLiteral("clip-clip.mp4")));
    EXPECT_TRUE(desktop.clipboard.isEmpty());
    EXPECT_TRUE(core->list().isEmpty());
    const QString log = folder.logText();
    EXPECT_TRUE(log.contains(QStringLiteral(" URL: ") + address + QStringLiteral("\r\n")));
    EXPECT_TRUE(log.contains(QStringLiteral(" Downloaded file: clip-clip.mp4\r\n")));
    EXPECT_TRUE(log.contains(QStringLiteral(": DOWNLOAD FINISHED.\r\n")));
    EXPECT_TRUE(log.contains(QStringLiteral(": CONVERT FINISHED.")));
}

TEST_F(DownloadRun, WithConversionOffItOnlyDownloadsAndOpensTheFolder) {
    ASSERT_TRUE(core->panel().DontConvertOnlineBox.checked()) << "the shipped default";
    convertAddress(server->url(QStringLiteral("clip.mp4")));

    ASSERT_EQ(outcomes.size(), 1);
    EXPECT_TRUE(outcomes[0].produced && outcomes[0].downloadOnly);
    EXPECT_EQ(test::OnlineFolder::filesIn(downloads()), QStringList{"clip-clip.mp4"});
    // With conversion off, the downloads folder is opened instead.
    EXPECT_EQ(desktop.lastOpenedFolder, downloads());
    EXPECT_FALSE(folder.logText().contains(QStringLiteral("CONVERT FINISHED")));
}

TEST_F(DownloadRun, A404ShowsTheErrorLineAndTheListGoesOn) {
    setConvertOnline(true);
    desktop.clipboard = server->url(QStringLiteral("missing.mp4"));
    ASSERT_TRUE(core->convertBtnClick());
    // The local file is listed behind the address while the pass runs, so the pass goes on to it
    // after the download fails.
    core->addFilesChosen({localSource(QStringLiteral("after.mp4"))});
    waitForPass();

    ASSERT_EQ(outcomes.size(), 2);
    EXPECT_FALSE(outcomes[0].produced);
    EXPECT_TRUE(outcomes[0].reason.startsWith(QStringLiteral("ERROR:")))
        << outcomes[0].reason.toStdString();
    EXPECT_TRUE(outcomes[0].reason.contains(QStringLiteral("404")));
    EXPECT_TRUE(outcomes[1].produced) << outcomes[1].reason.toStdString();
    ASSERT_EQ(messages.shown.size(), 2) << messages.shown.join(u'\n').toStdString();
    EXPECT_EQ(messages.shown[0], outcomes[0].reason);
    // After the downloader's error line comes language text 71.
    EXPECT_EQ(messages.shown[1], lang(71));
    // The downloader's line is logged as it came, with no blank put before it.
    EXPECT_TRUE(folder.logText().contains(outcomes[0].reason));
    EXPECT_FALSE(folder.logText().contains(QLatin1Char(' ') + outcomes[0].reason));
}

TEST_F(DownloadRun, ABrokenSiteIsRefusedWithoutAProcess) {
    setConvertOnline(true);
    convertAddress(server->url(QStringLiteral("broken.example/clip.mp4")));
    ASSERT_EQ(outcomes.size(), 1);
    EXPECT_FALSE(outcomes[0].produced);
    // The expected host comes from the server's own address through extractSiteName, so it carries
    // whatever port the server got.
    const QString host = extractSiteName(server->url({}));
    ASSERT_TRUE(host.startsWith(QStringLiteral("127.0.0.1:")));
    EXPECT_EQ(messages.shown, (QStringList{lang(101) + QStringLiteral(": ") + host, lang(71)}));
    // No download was started, so the log shows no download step.
    EXPECT_FALSE(folder.logText().contains(QStringLiteral("Download Video...")));
}

TEST_F(DownloadRun, HostileAddressesReachTheDownloaderAsOneAddressAndRunNothing) {
    const QString marker = folder.dir.path() + QStringLiteral("/ran");
    const QString touch = QStringLiteral("touch ") + marker;
    const QString clip = server->url(QStringLiteral("clip.mp4"));
    // Each address tries to slip in an --exec option: after a blank, after closing a quote, and as
    // a leading option with the real address hidden behind a #. Every one must fail as an address,
    // and the marker file must never appear.
    const QStringList addresses = {
        clip + QStringLiteral(" --exec ") + touch,
        clip + QStringLiteral("\" --exec \"") + touch,
        QStringLiteral("--exec=") + touch + QStringLiteral(" #") + clip,
    };
    for (const QString& address : addresses) {
        desktop.clipboard = address;
        ASSERT_TRUE(core->convertBtnClick()) << address.toStdString();
        waitForPass();
    }
    ASSERT_EQ(outcomes.size(), addresses.size());
    for (const JobOutcome& outcome : outcomes) {
        EXPECT_FALSE(outcome.produced) << outcome.source.toStdString();
        EXPECT_TRUE(outcome.reason.startsWith(QStringLiteral("ERROR:")))
            << outcome.reason.toStdString();
    }
    EXPECT_FALSE(QFile::exists(marker)) << "an address ran a command";
    EXPECT_TRUE(test::OnlineFolder::filesIn(downloads()).isEmpty());
}

TEST_F(DownloadRun, ALocalFileAnAddressAndALocalFileConvertInOrder) {
    setConvertOnline(true);
    const QString out = folder.dir.path() + QStringLiteral("/out/");
    // Outputs go to a chosen out/ folder, so all three land there in list order.
    core->outputFolderChosen(false, out);
    const QString first = localSource(QStringLiteral("first.mp4"));
    const QString last = localSource(QStringLiteral("last.mp4"));
    core->addFilesChosen({first});
    desktop.clipboard = server->url(QStringLiteral("clip.mp4"));
    // Pressing the download button lists the address between the two local files.
    core->panel().DownloadBtn.click();
    core->addFilesChosen({last});
    ASSERT_EQ(core->list().count(), 3);
    ASSERT_TRUE(core->convertBtnClick());
    waitForPass();

    ASSERT_EQ(outcomes.size(), 3) << messages.shown.join(u'\n').toStdString();
    EXPECT_EQ(outcomes[0].output, out + QStringLiteral("first.mkv"));
    EXPECT_EQ(outcomes[1].output, out + QStringLiteral("clip-clip.mkv"));
    EXPECT_EQ(outcomes[2].output, out + QStringLiteral("last.mkv"));
    for (const JobOutcome& outcome : outcomes)
        EXPECT_TRUE(outcome.produced) << outcome.reason.toStdString();
    EXPECT_TRUE(QFile::exists(first) && QFile::exists(last)) << "local sources are kept";
    // No downloaded mp4 lands in the output folder beside the converted file.
    EXPECT_FALSE(QFile::exists(out + QStringLiteral("clip-clip.mp4")));
}

TEST_F(DownloadRun, StoppingADownloadLeavesNoPartialFileAndGoesOn) {
    setConvertOnline(true);
    // The test relies on slow/big.mp4 taking long enough that a .part file and a percent appear
    // before it ends.
    desktop.clipboard = server->url(QStringLiteral("slow/big.mp4"));
    ASSERT_TRUE(core->convertBtnClick());
    core->addFilesChosen({localSource(QStringLiteral("next.mp4"))});
    // Stop once the download has written part of its file.
    QTimer poll;
    bool pressed = false;
    // Presses stop once only, and only when a .part file exists and the caption shows a percent;
    // pressed records that it happened.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!pressed && !partialDownloads().isEmpty() &&
            core->panel().ConvertProgressLbl.caption().contains(u'%')) {
            pressed = true;
            core->panel().ConvertStopBtn.click();
        }
    });
    poll.start(50);
    waitForPass();
    poll.stop();

    EXPECT_TRUE(pressed) << "the download never showed progress";
    ASSERT_EQ(outcomes.size(), 2);
    EXPECT_FALSE(outcomes[0].produced);
    EXPECT_TRUE(outcomes[1].produced) << outcomes[1].reason.toStdString();
    EXPECT_TRUE(partialDownloads().isEmpty());
    // Hidden folders are listed too, so the private .download.kvpart- folder must be gone.
    EXPECT_TRUE(
        QDir(downloads()).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty())
        << "the private download folder goes";
    EXPECT_FALSE(QFile::exists(downloads() + QStringLiteral("big-big.mp4")));
}

TEST_F(DownloadRun, AMusicSiteAddressIsAlwaysConverted) {
    // A soundcloud.com folder on the server puts a music site name in the address, while the box
    // is still checked from the shipped default.
    ASSERT_TRUE(QDir().mkpath(folder.srv + QStringLiteral("soundcloud.com")));
    ASSERT_TRUE(QFile::copy(folder.srv + QStringLiteral("clip.mp4"),
                            folder.srv + QStringLiteral("soundcloud.com/clip.mp4")));
    convertAddress(server->url(QStringLiteral("soundcloud.com/clip.mp4")));
    ASSERT_EQ(outcomes.size(), 1);
    EXPECT_TRUE(outcomes[0].produced) << outcomes[0].reason.toStdString();
    EXPECT_FALSE(outcomes[0].downloadOnly);
    // Converting a music site address unchecks the box and saves DontConvertOV as 0 in the
    // settings.
    EXPECT_FALSE(core->panel().DontConvertOnlineBox.checked());
    EXPECT_EQ(
        core->context().settings.read(QStringLiteral("Korvalin"), QStringLiteral("DontConvertOV")),
        QStringLiteral("0"));
}

} // namespace
} // namespace kv
