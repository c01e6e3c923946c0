// `korvalin --batch URL`: a web address on the command line is downloaded
// (and converted when online videos are converted), with its lines, its log
// and its exit status.

#include "tests/download/OnlineFolder.h"
#include "tests/support/Clips.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <memory>

namespace kv {
namespace {

// What one run left behind. Status stays -1 when the process did not end in time or did not exit
// normally, so any check for 0 fails.
struct BatchResult {
    int status = -1;
    QString out;
    QString err;
};

class DownloadBatch : public ::testing::Test {
protected:
    // Each test gets its own copy of the program in the app folder. It also gets a one-second
    // 160x120 clip with one audio track, served from the srv folder by a local server.
    void SetUp() override {
        ASSERT_TRUE(folder.dir.isValid());
        ASSERT_TRUE(QFile::copy(QStringLiteral(KORVALIN_PROGRAM), folder.app + "korvalin"));
        test::ClipSpec clipSpec;
        clipSpec.extension = QStringLiteral("mp4");
        clipSpec.seconds = 1;
        clipSpec.width = 160;
        clipSpec.height = 120;
        clipSpec.audio = {test::AudioTrackSpec{}};
        const QString clip = test::clip(clipSpec);
        ASSERT_FALSE(clip.isEmpty());
        ASSERT_TRUE(QFile::copy(clip, folder.srv + "clip.mp4"));
        server = std::make_unique<test::LocalServer>(folder.srv);
        ASSERT_TRUE(server->running());
    }

    // Puts --batch before args and waits up to 120 s. On a timeout the process is killed and
    // waited for, so none is left running, and the failure is recorded instead of the test
    // hanging.
    BatchResult run(const QStringList& args) {
        QProcess korvalin;
        korvalin.start(folder.app + "korvalin", QStringList{"--batch"} + args);
        BatchResult r;
        if (!korvalin.waitForFinished(120000)) {
            korvalin.kill();
            korvalin.waitForFinished();
            ADD_FAILURE() << "korvalin --batch did not end";
            return r;
        }
        r.status = korvalin.exitStatus() == QProcess::NormalExit ? korvalin.exitCode() : -1;
        r.out = QString::fromUtf8(korvalin.readAllStandardOutput());
        r.err = QString::fromUtf8(korvalin.readAllStandardError());
        return r;
    }

    // kv.ini as the first start writes it, with one key changed.
    void setKey(const QByteArray& key, const QByteArray& value) {
        // If this empty run does not end with status 0, the test fails before any settings file is
        // read.
        ASSERT_EQ(run({}).status, 0);
        QFile ini(folder.app + "kv.ini");
        ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
        QList<QByteArray> lines = ini.readAll().split('\n');
        ini.close();
        bool found = false;
        for (QByteArray& line : lines) {
            if (line.startsWith(key + '=')) {
                // A trailing carriage return is kept, so a line "DontConvertOV=...\r" becomes
                // "DontConvertOV=0\r" and the file keeps its line ends.
                line = key + '=' + value + (line.endsWith('\r') ? "\r" : "");
                found = true;
            }
        }
        // A key absent from the file fails the test rather than being added.
        ASSERT_TRUE(found) << key.toStdString();
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The file is flushed and closed when ini leaves scope at the end of the method.
        ini.write(lines.join('\n'));
    }

    QString downloads() const { return folder.app + "downloads/"; }

    test::OnlineFolder folder;
    std::unique_ptr<test::LocalServer> server;
};

TEST_F(DownloadBatch, WithTheShippedDefaultsItOnlyDownloads) {
    const QString address = server->url("clip.mp4");
    const BatchResult r = run({address});
    EXPECT_EQ(r.status, 0) << r.out.toStdString() << r.err.toStdString();
    const QString file = downloads() + "clip-clip.mp4";
    EXPECT_TRUE(r.out.contains("Downloading: " + address + '\n')) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("Downloaded: " + address + " -> " + file + '\n'))
        << r.out.toStdString();
    EXPECT_EQ(test::OnlineFolder::filesIn(downloads()), QStringList{"clip-clip.mp4"});
    const QString log = folder.logText();
    // Log lines end with \r\n, unlike the standard output lines checked above, which end with \n.
    EXPECT_TRUE(log.contains(" URL: " + address + "\r\n"));
    EXPECT_TRUE(log.contains(" Downloaded file: clip-clip.mp4\r\n"));
    EXPECT_TRUE(log.contains(": DOWNLOAD FINISHED.\r\n"));
}

TEST_F(DownloadBatch, WithOnlineVideosConvertedItAlsoConverts) {
    // Online videos are converted in this run, so the download goes on to become an .mkv next to
    // it in downloads.
    setKey("DontConvertOV", "0");
    const QString address = server->url("clip.mp4");
    const QString local = folder.src + "local.mp4";
    ASSERT_TRUE(QFile::copy(folder.srv + "clip.mp4", local));
    const BatchResult r = run({address, local});
    EXPECT_EQ(r.status, 0) << r.out.toStdString() << r.err.toStdString();
    const QString file = downloads() + "clip-clip.mp4";
    // Conversion of the downloaded file follows directly after its Downloaded line. The local file
    // given after the address is converted as well.
    EXPECT_TRUE(
        r.out.contains("Downloaded: " + address + " -> " + file + "\nConverting: " + file + '\n'))
        << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("Done: " + file + " -> " + downloads() + "clip-clip.mkv\n"))
        << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("Converting: " + local + '\n'));
    EXPECT_TRUE(QFile::exists(downloads() + "clip-clip.mkv"));
    EXPECT_TRUE(folder.logText().contains(": DOWNLOAD FINISHED.\r\n"));
}

TEST_F(DownloadBatch, AFailedDownloadFailsTheRunWithTheDownloadersError) {
    const QString address = server->url("missing.mp4");
    const BatchResult r = run({address});
    EXPECT_NE(r.status, 0);
    // The downloader's own error text follows the address; for the missing file it carries the
    // server's 404.
    EXPECT_TRUE(r.out.contains("Failed: " + address + " (ERROR: ")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("404")) << r.out.toStdString();
}

} // namespace
} // namespace kv
