// The download job on a runner that starts nothing: the command line, the
// output grammar, the end handling and the list.

#include "download/DownloadJob.h"
#include "app/Desktop.h"
#include "app/Language.h"
#include "download/DownloadButton.h"
#include "download/OnlineAddress.h"
#include "download/SiteLists.h"
#include "jobs/runner/ToolRunner.h"
#include "list/ConversionList.h"
#include "tests/support/RecordingDesktop.h"
#include "tests/support/TestContext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace kv {
namespace {

// Lists every entry of a folder, hidden and system ones included, sorted by name. This lets a test
// see a leftover dot-folder such as the private download folder.
QStringList entriesIn(const QString& folder) {
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Records what it was asked to start and never starts a process. active stays true until a test
// calls end(), and stop only records that it was called.
class FakeRunner : public ToolRunner {
public:
    // Events are dropped because the tests feed output lines through job.read and end the job
    // through job.terminate themselves.
    void setEvents(Events) override {}
    bool start(const QString& p, const QStringList& a, const QString& w) override {
        ++starts;
        program = p;
        arguments = a;
        workingFolder = w;
        active = true;
        return true;
    }
    bool running() const override { return active; }
    void stop() override { stopped = true; }

    int starts = 0;
    bool active = false;
    bool stopped = false;
    QString program;
    QStringList arguments;
    QString workingFolder;
};

struct Job : ::testing::Test {
    // Wires the list, the recording desktop and the site lists into the shared context, and
    // unchecks DontConvertOnlineBox. It also creates the lib folder where the downloader program
    // is expected.
    Job() {
        t.ctx.list = &list;
        t.ctx.desktop = &desktop;
        t.ctx.sites = &sites;
        t.panel.DontConvertOnlineBox.setChecked(false);
        QDir().mkpath(lib());
    }

    QString lib() const { return t.job.AppFolder + "lib/"; }
    // What the downloader leaves in the folder it runs in.
    void writeDownloaded(const QString& name) {
        // Writes into the folder the runner was started in, so it only works after start().
        QFile f(runner.workingFolder + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("downloaded");
    }
    // Puts the address on the clipboard and lists it with the download button. It then starts the
    // job for the last list entry, and results collects each result the job reports.
    bool start(const QString& address) {
        desktop.clipboard = address;
        EXPECT_TRUE(downloadBtnClick(t.ctx));
        return job.start(address, list.entry(list.count() - 1).id,
                         [this](const DownloadResult& r) { results.append(r); });
    }
    // Marks the fake process as no longer running before terminate, so the job ends with no
    // process still active, with exit code 0.
    void end() {
        runner.active = false;
        job.terminate(0);
    }

    // The first set names supported sites and the second broken ones.
    const SiteLists sites{{"127.0.0.1", "youtu.be"}, {"broken.example"}};
    test::TestContext t;
    ConversionList list{t.panel.lbVideoFiles};
    test::RecordingDesktop desktop;
    FakeRunner runner;
    DownloadJob job{t.ctx, runner};
    QList<DownloadResult> results;
};

// The download button says in the hint line what it did with the clipboard.
TEST_F(Job, TheDownloadButtonSaysWhatHappened) {
    QStringList notices;
    t.ctx.notice = [&notices](const QString& text) { notices.append(text); };
    // Each case runs on the list the cases before it left. The fourth adds the address, so the
    // fifth finds it already listed. The last is listed too despite its notice, leaving 2 entries.
    const struct {
        const char* clipboard;
        const char* notice;
        int entries; // in the list afterwards
    } cases[] = {
        {"", "No video address on the clipboard", 0},
        {"just some words", "No video address on the clipboard", 0},
        {"https://video.example.org/watch/1",
         "This site currently not supported by Korvalin: video.example.org", 0},
        {"http://127.0.0.1:1/clip.mp4", "Added: press Convert to download", 1},
        {"http://127.0.0.1:1/clip.mp4", "Already in the list: http://127.0.0.1:1/clip.mp4", 1},
        {"http://broken.example/a/127.0.0.1",
         "This site currently not supported by Korvalin: broken.example", 2},
    };
    for (const auto& c : cases) {
        desktop.clipboard = QString::fromUtf8(c.clipboard);
        notices.clear();
        EXPECT_EQ(downloadBtnPressed(t.ctx), QString::fromUtf8(c.notice)) << c.clipboard;
        EXPECT_EQ(notices, QStringList{QString::fromUtf8(c.notice)}) << c.clipboard;
        EXPECT_EQ(list.count(), c.entries) << c.clipboard;
    }
    // None of these reaches a message box; the hint line alone reports them.
    EXPECT_TRUE(t.messages.shown.isEmpty());
}

TEST_F(Job, RunsOurDownloaderInAPrivateFolderWithTheAddressAfterTheOptions) {
    // An address shaped like an option must reach the downloader as data. It comes after "--", so
    // the downloader cannot take it as --exec.
    const QString address = "--exec=touch x 127.0.0.1";
    ASSERT_TRUE(start(address));
    EXPECT_EQ(runner.program, lib() + "youtube-dl");
    // Each download runs in its own dot-folder under downloads, named with the .download.kvpart-
    // prefix.
    EXPECT_TRUE(runner.workingFolder.startsWith(t.job.AppFolder + "downloads/.download.kvpart-"))
        << runner.workingFolder.toStdString();
    EXPECT_TRUE(QFileInfo(runner.workingFolder).isDir());
    EXPECT_EQ(runner.arguments,
              (QStringList{"--restrict-filenames", "--max-quality", "url", "--", address}));
    EXPECT_TRUE(t.log.lines().contains(" URL: " + address));
    EXPECT_TRUE(t.panel.ConvertStopBtn.visible()) << "the stop button stops a download";
}

TEST_F(Job, RepairsAnAddressWithoutScheme) {
    ASSERT_TRUE(start("youtu.be/abc"));
    EXPECT_EQ(runner.arguments.last(), "http://youtu.be/abc");
}

TEST_F(Job, RefusesABrokenSiteWithoutAProcess) {
    // broken.example in the path is enough to refuse. start returns false, no process starts, and
    // one result comes at once, marked failed and refused.
    EXPECT_FALSE(start("http://127.0.0.1:1/broken.example/a.mp4"));
    EXPECT_EQ(runner.starts, 0);
    ASSERT_EQ(results.size(), 1);
    EXPECT_TRUE(results[0].failed && results[0].refused);
    // The message is text 101 of the SPANEL section, followed by the host with its port rather
    // than the broken name.
    const QString text = t.lang.text(LangSection::SPANEL, 101) + ": 127.0.0.1:1";
    EXPECT_EQ(t.messages.shown, QStringList{text});
    EXPECT_TRUE(
        t.log.lines().contains(" This site currently not supported by Korvalin: 127.0.0.1:1"));
}

TEST_F(Job, ShowsProgressOnlyAfterTheDestination) {
    ASSERT_TRUE(start("http://127.0.0.1:1/clip.mp4"));
    const QString before = t.panel.ConvertProgressLbl.caption();
    // A progress line before any Destination line leaves the caption unchanged.
    job.read("[download]  10.0% of 1.00MiB", false);
    EXPECT_EQ(t.panel.ConvertProgressLbl.caption(), before);
    job.read("[download] Destination: clip-clip.mp4", false);
    job.read("", true);
    job.read("[download]  42.0% of 1.00MiB at 1.00MiB/s ETA 00:00", false);
    // The caption keeps the padding before the number: " 42.0%".
    EXPECT_EQ(t.panel.ConvertProgressLbl.caption(), " 42.0%");
    EXPECT_TRUE(t.panel.GlobePic.visible());
    EXPECT_EQ(t.panel.ProcessListBox.items(),
              QStringList{"[download]  42.0% of 1.00MiB at 1.00MiB/s ETA 00:00"});
}

TEST_F(Job, MovesTheFileAndPutsItInPlaceOfTheAddress) {
    ASSERT_TRUE(start("http://127.0.0.1:1/clip.mp4"));
    job.read("[download] Destination: clip-clip.mp4", false);
    writeDownloaded("clip-clip.mp4");
    end();

    // The file moves out of the private folder into downloads, and the list entry switches from
    // the address to the file.
    const QString moved = t.job.AppFolder + "downloads/clip-clip.mp4";
    ASSERT_EQ(results.size(), 1);
    EXPECT_FALSE(results[0].failed);
    EXPECT_EQ(results[0].files, QStringList{moved});
    EXPECT_TRUE(QFile::exists(moved));
    EXPECT_EQ(entriesIn(t.job.AppFolder + "downloads/"), QStringList{"clip-clip.mp4"})
        << "the private folder goes";
    ASSERT_EQ(list.count(), 1);
    EXPECT_EQ(list.line(0), moved);
    EXPECT_EQ(list.record(0).FileName, moved);
    EXPECT_TRUE(list.entry(0).downloaded);
    EXPECT_FALSE(list.entry(0).online);
    EXPECT_EQ(t.job.VideoOutputFolder, t.job.AppFolder + "downloads/");
    EXPECT_TRUE(t.log.lines().contains(" Downloaded file: clip-clip.mp4"));
    EXPECT_TRUE(t.log.lines().contains("12:00:00: DOWNLOAD FINISHED."));
    EXPECT_TRUE(desktop.clipboard.isEmpty()) << "the taken address is not taken again";
    EXPECT_FALSE(t.panel.CPanel.visible());
    EXPECT_FALSE(t.panel.ConvertStopBtn.visible());
}

// The console echoes the address: a line in it names no file of ours. Only
// what the downloader left in its folder moves, and never over a file.
TEST_F(Job, TheConsoleNamesNoFileAndATakenNameGetsAFreeOne) {
    // downloads already holds a user's clip.mp4, and a precious file sits outside it; both must
    // stay untouched.
    const QString downloads = t.job.AppFolder + "downloads/";
    QDir().mkpath(t.job.AppFolder + "victim");
    QDir().mkpath(downloads);
    for (const QString& path : {t.job.AppFolder + "victim/precious.txt", downloads + "clip.mp4"}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("the user's");
    }
    ASSERT_TRUE(start("http://127.0.0.1:1/clip.mp4"));
    // These Destination lines climb out of the private folder; the job must not act on them.
    job.read("[download] Destination: ../victim/precious.txt", false);
    job.read("[download] Destination: ../../victim/precious.txt", false);
    // The file actually left is clip.mp4, a name already taken in downloads.
    writeDownloaded("clip.mp4");
    end();
    ASSERT_EQ(results.size(), 1);
    EXPECT_FALSE(results[0].failed) << results[0].errorText.toStdString();
    ASSERT_EQ(results[0].files.size(), 1);
    // The taken name gets an underscore and six lowercase letters or digits, as in
    // clip_a1b2c3.mp4. The user's clip.mp4 keeps its content.
    EXPECT_TRUE(QRegularExpression("/downloads/clip_[a-z0-9]{6}\\.mp4$")
                    .match(results[0].files[0])
                    .hasMatch())
        << results[0].files[0].toStdString();
    for (const QString& path : {t.job.AppFolder + "victim/precious.txt", downloads + "clip.mp4"}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), "the user's");
    }
}

TEST_F(Job, FurtherFilesJoinTheListAfterTheEntryWithItsSettings) {
    t.panel.DontConvertOnlineBox.setChecked(false);
    QDir().mkpath(t.job.AppFolder + "local");
    ASSERT_TRUE(start("http://127.0.0.1:1/list"));
    // A second address is listed while the first download runs, so it must end up after the
    // downloaded files.
    desktop.clipboard = "http://127.0.0.1:1/other";
    ASSERT_TRUE(downloadBtnClick(t.ctx));
    job.read("[download] Destination: a.mp4", false);
    job.read("[download] 100% of 1.00MiB", false);
    // Two Destination lines mean two files. a.mp4 takes the address's place and b.mp4 is inserted
    // right after it, before the other address.
    job.read("[download] Destination: b.mp4", false);
    writeDownloaded("a.mp4");
    writeDownloaded("b.mp4");
    end();
    const QString folder = t.job.AppFolder + "downloads/";
    ASSERT_EQ(list.count(), 3);
    EXPECT_EQ(list.line(0), folder + "a.mp4");
    EXPECT_EQ(list.line(1), folder + "b.mp4");
    EXPECT_EQ(list.line(2), "http://127.0.0.1:1/other");
    // The second file gets its own record holding its path and is marked downloaded like the
    // first.
    EXPECT_EQ(list.record(1).FileName, folder + "b.mp4");
    EXPECT_TRUE(list.entry(1).downloaded);
    EXPECT_TRUE(list.entry(2).online);
}

TEST_F(Job, ErrorLineFailsAndMovesNothing) {
    // The output folder is out/ here, so the check at the end shows nothing reached it.
    t.job.VideoOutputFolder = t.job.AppFolder + "out/";
    ASSERT_TRUE(start("http://127.0.0.1:1/missing.mp4"));
    // The error came on the other channel, in one piece with the line before.
    job.read("[generic] missing: Downloading webpage", false);
    // The error line comes with the second channel flag set. It becomes the result's errorText
    // word for word and is shown once in a message.
    job.read("ERROR: [generic] None: Unable to download webpage: HTTP Error 404", true);
    job.read("", true);
    end();
    ASSERT_EQ(results.size(), 1);
    EXPECT_TRUE(results[0].failed);
    EXPECT_EQ(results[0].errorText,
              "ERROR: [generic] None: Unable to download webpage: HTTP Error 404");
    EXPECT_EQ(t.messages.shown, QStringList{results[0].errorText});
    // The log has the line as the downloader wrote it, without a blank before.
    EXPECT_TRUE(t.log.lines().contains(results[0].errorText))
        << t.log.lines().join('\n').toStdString();
    // On failure the address stays in the list where it was.
    EXPECT_EQ(list.line(0), "http://127.0.0.1:1/missing.mp4");
    EXPECT_TRUE(entriesIn(t.job.AppFolder + "out").isEmpty()) << "nothing was left there";
    EXPECT_TRUE(desktop.clipboard.isEmpty());
}

TEST_F(Job, AStoppedDownloadLeavesNoPartialFile) {
    ASSERT_TRUE(start("http://127.0.0.1:1/clip.mp4"));
    job.read("[download] Destination: clip-clip.mp4", false);
    // A .part file stands for the downloader's unfinished file in the private folder.
    writeDownloaded("clip-clip.mp4.part");
    const QString partial = runner.workingFolder + "clip-clip.mp4.part";
    // stop() only asks the runner to stop; the job still ends through end(), as when the process
    // exits.
    EXPECT_TRUE(job.stop());
    EXPECT_TRUE(runner.stopped);
    end();
    ASSERT_EQ(results.size(), 1);
    EXPECT_TRUE(results[0].failed && results[0].stopped);
    EXPECT_FALSE(QFile::exists(partial));
    EXPECT_TRUE(entriesIn(t.job.AppFolder + "downloads/").isEmpty());
    EXPECT_TRUE(t.messages.shown.isEmpty()) << "the user asked for it";
    EXPECT_EQ(list.line(0), "http://127.0.0.1:1/clip.mp4");
}

TEST_F(Job, AnOutputFolderOfTheToolFolderKeepsTheFileWhereItIs) {
    // With the tool folder as output, the file stays in lib. With conversion off, the list keeps
    // the address rather than the file.
    t.job.VideoOutputFolder = lib();
    t.panel.DontConvertOnlineBox.setChecked(true);
    ASSERT_TRUE(start("http://127.0.0.1:1/clip.mp4"));
    job.read("[download] Destination: clip-clip.mp4", false);
    writeDownloaded("clip-clip.mp4");
    end();
    ASSERT_EQ(results.size(), 1);
    EXPECT_EQ(results[0].files, QStringList{lib() + "clip-clip.mp4"});
    EXPECT_EQ(list.line(0), "http://127.0.0.1:1/clip.mp4") << "conversion is off";
}

TEST_F(Job, NoFileIsAFailure) {
    ASSERT_TRUE(start("http://127.0.0.1:1/clip.mp4"));
    // The job ends with exit code 0, but no Destination line came and no file was left, and that
    // still counts as a failure.
    job.read("[generic] clip: Downloading webpage", false);
    end();
    ASSERT_EQ(results.size(), 1);
    EXPECT_TRUE(results[0].failed);
}

TEST_F(Job, DownloadButtonListsAnAddressOnce) {
    desktop.clipboard = "http://127.0.0.1:1/clip.mp4";
    // A second press with the same address lists nothing. Text that is not an address and an empty
    // clipboard are refused too, so one entry remains, online and not marked audioSite.
    EXPECT_TRUE(downloadBtnClick(t.ctx));
    EXPECT_FALSE(downloadBtnClick(t.ctx));
    desktop.clipboard = "not an address";
    EXPECT_FALSE(downloadBtnClick(t.ctx));
    desktop.clipboard.clear();
    EXPECT_FALSE(downloadBtnClick(t.ctx));
    ASSERT_EQ(list.count(), 1);
    EXPECT_TRUE(list.entry(0).online);
    EXPECT_FALSE(list.entry(0).audioSite);
}

} // namespace
} // namespace kv
