// What the user does while a job runs never reaches that job, and what a job
// does at its end never undoes what the user did meanwhile: end to end on
// the real encoder, lame, yt-dlp (from a server on 127.0.0.1) and MediaInfo.

#include "app/Desktop.h"
#include "audio/CdRip.h"
#include "jobs/QueueDriver.h"
#include "list/ConversionList.h"
#include "list/ListOperations.h"
#include "program/Korvalin.h"
#include "state/PanelModel.h"
#include "tests/audio/CdImage.h"
#include "tests/download/OnlineFolder.h"
#include "tests/jobs/ProgramFolder.h"
#include "tests/runner/QtTestApp.h"
#include "tests/support/Clips.h"
#include "tests/support/RecordingDesktop.h"
#include "tests/support/RecordingMessages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace kv {
namespace {

test::ClipSpec clipOf(double seconds, int width, int height, const QString& extension) {
    test::ClipSpec clipSpec;
    clipSpec.extension = extension;
    clipSpec.seconds = seconds;
    clipSpec.width = width;
    clipSpec.height = height;
    clipSpec.audio = {test::AudioTrackSpec{}};
    return clipSpec;
}

// Long enough for a sample, tiny to encode.
test::ClipSpec filmClip() {
    test::ClipSpec clipSpec = clipOf(130, 64, 48, QStringLiteral("mkv"));
    clipSpec.frameRate = QStringLiteral("1");
    return clipSpec;
}

class EntryOwnSettings : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.dir.isValid());
        const QString served = test::clip(clipOf(4, 160, 120, QStringLiteral("mp4")));
        ASSERT_FALSE(served.isEmpty());
        ASSERT_TRUE(QFile::copy(served, folder.srv + QStringLiteral("clip.mp4")));
        server = std::make_unique<test::LocalServer>(folder.srv);
        ASSERT_TRUE(server->running());
        out = folder.dir.path() + QStringLiteral("/out/");
        core = std::make_unique<Korvalin>(folder.app, messages, desktop);
        ASSERT_TRUE(core->startUp({})) << messages.shown.join(u'\n').toStdString();
        core->setOutcomeSink([this](const JobOutcome& o) { outcomes.append(o); });
        core->outputFolderChosen(false, out);
    }

    void TearDown() override {
        if (core)
            core->shutDown();
    }

    PanelModel& panel() { return core->panel(); }
    QString address() const { return server->url(QStringLiteral("clip.mp4")); }

    QString add(const test::ClipSpec& clipSpec, const QString& name) {
        const QString path = test::copyAs(test::clip(clipSpec), folder.src, name);
        EXPECT_FALSE(path.isEmpty());
        core->addFilesChosen({path});
        return path;
    }

    // The address as the user gives it: copied, then the download button.
    void addAddress() {
        desktop.clipboard = address();
        panel().DownloadBtn.click();
    }

    // Runs `action` once, as soon as the pass has started the entry whose
    // source is `source` (its tool runs then).
    void whenStarted(const QString& source, std::function<void()> action) {
        auto once = std::make_shared<bool>(false);
        QObject::connect(&core->queue(), &QueueDriver::entryStarted, core.get(),
                         [source, action, once](int, const QString& started) {
                             if (started != source || *once)
                                 return;
                             *once = true;
                             QTimer::singleShot(0, action);
                         });
    }

    bool runPass(int timeoutMs = 120000) {
        if (!core->convertBtnClick())
            return false;
        return test::runEventsUntil([this] { return !core->queue().passRunning(); }, timeoutMs);
    }

    QString logText() const { return folder.logText(); }

    test::OnlineFolder folder;
    std::unique_ptr<test::LocalServer> server;
    test::RecordingMessages messages;
    test::RecordingDesktop desktop;
    std::unique_ptr<Korvalin> core;
    QList<JobOutcome> outcomes;
    QString out;
};

// A size picked for the next entry while the first one encodes is the size
// that entry is encoded in.
TEST_F(EntryOwnSettings, ASizePickedDuringAnotherEntrysJobIsKept) {
    const QString first = add(clipOf(2, 320, 240, QStringLiteral("mkv")), QStringLiteral("a.mkv"));
    add(clipOf(1, 1280, 720, QStringLiteral("mkv")), QStringLiteral("b.mkv"));
    whenStarted(first, [this] {
        panel().lbVideoFiles.userSelect(1);
        const int item = int(panel().ResizeBox.items().indexOf(QStringLiteral("720 px")));
        ASSERT_GE(item, 0) << panel().ResizeBox.items().join(u',').toStdString();
        panel().ResizeBox.userSelect(item);
        EXPECT_EQ(core->list().record(1).Resize, 720);
    });
    ASSERT_TRUE(runPass());

    ASSERT_EQ(outcomes.size(), 2);
    ASSERT_TRUE(outcomes[1].produced) << outcomes[1].reason.toStdString();
    EXPECT_EQ(test::probeSize(out + QStringLiteral("b.mkv")).section(u',', 0, 0),
              QStringLiteral("720"));
    EXPECT_TRUE(logText().contains(QStringLiteral(" -w 720 ")));
}

// An address given during a pass is downloaded once: the next Convert finds
// nothing left to take.
TEST_F(EntryOwnSettings, AnAddressGivenDuringAPassIsDownloadedOnce) {
    const QString first = add(clipOf(2, 160, 120, QStringLiteral("mkv")), QStringLiteral("a.mkv"));
    whenStarted(first, [this] { addAddress(); });
    ASSERT_TRUE(runPass());

    ASSERT_EQ(outcomes.size(), 2);
    EXPECT_TRUE(outcomes[1].produced && outcomes[1].downloadOnly)
        << outcomes[1].reason.toStdString();
    EXPECT_TRUE(desktop.clipboard.isEmpty()) << "the worked address is let go";
    EXPECT_FALSE(core->convertBtnClick()) << "nothing is left to take";
    EXPECT_EQ(outcomes.size(), 2);
    EXPECT_EQ(logText().count(QStringLiteral("Download Video...")), 1);
}

// The address's entry converts with its own settings, whichever entry the
// panel shows when the download ends; the shown entry keeps its source.
TEST_F(EntryOwnSettings, ADownloadConvertsWithItsEntrysSettingsNotTheShownOnes) {
    panel().DontConvertOnlineBox.setChecked(false);
    panel().FormatGroupBox.setItemIndex(0); // MKV
    addAddress();
    const QString other =
        add(clipOf(1, 160, 120, QStringLiteral("mkv")), QStringLiteral("other.mkv"));
    // These go to the selected entry, the local file: MP4, download only.
    panel().FormatGroupBox.setItemIndex(1);
    panel().DontConvertOnlineBox.setChecked(true);
    ASSERT_FALSE(core->list().record(0).DontConvertOnlineV);
    ASSERT_EQ(core->list().record(0).FileFormat, 0);

    whenStarted(address(), [this] { panel().lbVideoFiles.userSelect(1); });
    ASSERT_TRUE(runPass());

    ASSERT_EQ(outcomes.size(), 2) << messages.shown.join(u'\n').toStdString();
    EXPECT_TRUE(outcomes[0].produced) << outcomes[0].reason.toStdString();
    EXPECT_FALSE(outcomes[0].downloadOnly);
    EXPECT_TRUE(outcomes[0].output.endsWith(QStringLiteral("clip-clip.mkv")))
        << outcomes[0].output.toStdString();
    EXPECT_EQ(outcomes[1].source, other);
    EXPECT_EQ(outcomes[1].output, out + QStringLiteral("other.mp4"));
}

// A sample on request finishes under its name although the user previews a
// list entry (a double click analyses it) while the sample encodes.
TEST_F(EntryOwnSettings, ASampleOnRequestSurvivesADoubleClickOnAnEntry) {
    add(clipOf(1, 160, 120, QStringLiteral("mkv")), QStringLiteral("listed.mkv"));
    const QString film = test::copyAs(test::clip(filmClip()), folder.src, QStringLiteral("A.mkv"));
    QDir().mkpath(out);
    core->sampleFileChosen(film);
    QTimer::singleShot(0, core.get(), [this] {
        core->list().selectOnly(0);
        lbVideoFilesDblClick(core->context());
    });
    ASSERT_TRUE(test::runEventsUntil([this] { return !outcomes.isEmpty(); }, 120000));

    ASSERT_EQ(outcomes.size(), 1);
    EXPECT_TRUE(outcomes[0].produced) << outcomes[0].reason.toStdString();
    EXPECT_EQ(outcomes[0].output, out + QStringLiteral("A_sample.mkv"));
    EXPECT_NEAR(test::probeDuration(out + QStringLiteral("A_sample.mkv")), 60, 2);
    EXPECT_EQ(QDir(out).entryList({QStringLiteral("*kvpart*")}, QDir::Files), QStringList());
    EXPECT_EQ(core->list().count(), 1) << "the list is left alone";
}

// A downloaded video is converted as it is: no sample first, no settings
// block, even with "Always make a sample" on for its entry.
TEST_F(EntryOwnSettings, AnOnlineEntryGetsNoSampleAndNoSettingsBlock) {
    panel().DontConvertOnlineBox.setChecked(false);
    panel().AlwaysMakeASampleBox.setChecked(true);
    addAddress();
    ASSERT_TRUE(core->list().record(0).AlwaysMakeASample);
    ASSERT_TRUE(runPass());

    ASSERT_EQ(outcomes.size(), 1);
    EXPECT_TRUE(outcomes[0].produced) << outcomes[0].reason.toStdString();
    EXPECT_TRUE(outcomes[0].output.endsWith(QStringLiteral("clip-clip.mkv")));
    EXPECT_EQ(QDir(out).entryList({QStringLiteral("*_sample*")}, QDir::Files), QStringList());
    const QString log = logText();
    EXPECT_FALSE(log.contains(QStringLiteral("PData Section")));
    EXPECT_FALSE(log.contains(QStringLiteral("Sample too: yes.")));
}

class RipFolder : public EntryOwnSettings {
protected:
    void SetUp() override {
        EntryOwnSettings::SetUp();
        rip = std::make_unique<CdRip>(core->context());
        rip->listDrives = [] { return QStringList(); };
        QObject::connect(rip.get(), &CdRip::ripFinished, [this](const RipResult& r) {
            ripResult = r;
            openedAtRipEnd = desktop.lastOpenedFolder;
            ripEnded = true;
        });
    }

    // A disc image of `tracks` tones of `seconds` each.
    QString image(int tracks, double seconds) {
        test::CdImageLayout layout;
        for (int i = 0; i < tracks; ++i)
            layout.tracks.push_back({seconds, 440 + 300 * i, {}, {}});
        return test::writeCdImage(folder.dir.path(), QStringLiteral("disc"), layout);
    }

    bool startRip(const QString& cue) {
        panel().ARippingModeBox.setItemIndex(1); // one MP3 per track
        rip->enumarateDrives();
        return rip->convertAudioCDBtnClick(cue);
    }

    std::unique_ptr<CdRip> rip;
    RipResult ripResult;
    bool ripEnded = false;
    QString openedAtRipEnd;
};

// With no audio folder set, a rip writes into the program's downloads/, not
// into whatever folder the job before it used.
TEST_F(RipFolder, WithoutAnAudioFolderARipWritesIntoDownloads) {
    add(clipOf(1, 160, 120, QStringLiteral("mkv")), QStringLiteral("before.mkv"));
    ASSERT_TRUE(runPass());
    ASSERT_EQ(outcomes.size(), 1);
    core->job().AudioOutputFolder.clear();

    ASSERT_TRUE(startRip(image(2, 1)));
    ASSERT_TRUE(test::runEventsUntil([this] { return ripEnded; }, 60000));

    const QString downloads = folder.app + QStringLiteral("downloads/");
    EXPECT_TRUE(ripResult.complete(2)) << ripResult.error.toStdString();
    for (const QString& written : ripResult.written)
        EXPECT_EQ(QFileInfo(written).absolutePath() + u'/', downloads);
    EXPECT_EQ(QDir(out).entryList({QStringLiteral("*.mp3")}, QDir::Files), QStringList());
    EXPECT_EQ(openedAtRipEnd, downloads);
}

// A pass started during a rip does not move the folder the rip opens.
TEST_F(RipFolder, APassDuringARipLeavesTheRipItsFolder) {
    const QString music = folder.dir.path() + QStringLiteral("/music/");
    core->outputFolderChosen(true, music);
    ASSERT_TRUE(startRip(image(3, 150)));
    add(clipOf(1, 64, 48, QStringLiteral("mkv")), QStringLiteral("during.mkv"));
    ASSERT_TRUE(core->convertBtnClick());
    ASSERT_TRUE(test::runEventsUntil([this] { return !core->queue().passRunning(); }, 120000));
    ASSERT_FALSE(ripEnded) << "the rip must outlast the pass for this case";
    ASSERT_TRUE(test::runEventsUntil([this] { return ripEnded; }, 120000));

    EXPECT_TRUE(ripResult.complete(3)) << ripResult.error.toStdString();
    EXPECT_EQ(openedAtRipEnd, music);
    ASSERT_EQ(outcomes.size(), 1);
    EXPECT_EQ(outcomes[0].output, out + QStringLiteral("during.mkv"));
}

} // namespace
} // namespace kv
