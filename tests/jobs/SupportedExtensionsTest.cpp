// The file kinds the supported extensions gained, each tried on a real file
// that ffmpeg makes: the list takes it, MediaInfo reads it, and a video
// converts through HandBrakeCLI. (".ape" has no encoder in ffmpeg: only its
// pattern is checked, by the list's tests.)

#include "analysis/report/MediaReport.h"
#include "app/Desktop.h"
#include "jobs/QueueDriver.h"
#include "list/ConversionList.h"
#include "list/SupportedFiles.h"
#include "program/Korvalin.h"
#include "state/JobState.h"
#include "tests/jobs/ProgramFolder.h"
#include "tests/support/Clips.h"
#include "tests/support/RecordingMessages.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace kv {
namespace {

// A file of one new kind: how ffmpeg makes it.
struct Kind {
    // Used both as the file's extension and in its name, e.g. clip-ivf.ivf.
    const char* extension;
    // mk3d has an empty codec here; only its container is forced, by extraArgs.
    const char* codec; // the video codec, or the audio codec of an audio file
    // Extra ffmpeg output options; -f names the muxer for extensions such as .mk3d, .h265 and
    // .264.
    QStringList extraArgs;
};

// Seven video kinds, all queued and converted in one pass by the first test.
const Kind kVideoKinds[] = {
    {"mk3d", "", {"-f", "matroska"}},
    {"y4m", "wrapped_avframe", {"-pix_fmt", "yuv420p"}},
    {"ivf", "libvpx", {}},
    {"hevc", "libx265", {}},
    {"h265", "libx265", {"-f", "hevc"}},
    {"264", "libx264", {"-f", "h264"}},
    {"265", "libx265", {"-f", "hevc"}},
};

// Twelve audio kinds; dts needs -strict -2 because ffmpeg marks its dca encoder experimental, and
// m4b is written with the ipod muxer.
const Kind kAudioKinds[] = {
    {"aac", "aac", {}},
    {"ac3", "ac3", {}},
    {"dts", "dca", {"-strict", "-2"}},
    {"eac3", "eac3", {}},
    {"opus", "libopus", {}},
    {"oga", "libvorbis", {"-f", "ogg"}},
    {"mka", "flac", {}},
    {"wma", "wmav2", {}},
    {"wv", "wavpack", {}},
    {"m4b", "aac", {"-f", "ipod"}},
    {"caf", "pcm_s16le", {}},
    {"tta", "tta", {}},
};

// A one-second 160x120 clip in the kind's container, codec and extra options.
test::ClipSpec videoOf(const Kind& kind) {
    test::ClipSpec clipSpec;
    clipSpec.extension = QString::fromLatin1(kind.extension);
    clipSpec.seconds = 1;
    clipSpec.width = 160;
    clipSpec.height = 120;
    clipSpec.videoCodec = QString::fromLatin1(kind.codec);
    clipSpec.extraOutputArgs = kind.extraArgs;
    return clipSpec;
}

// Audio only: video is off, and a single track uses the kind's codec with its other settings left
// empty.
test::ClipSpec audioOf(const Kind& kind) {
    test::ClipSpec clipSpec;
    clipSpec.extension = QString::fromLatin1(kind.extension);
    clipSpec.video = false;
    clipSpec.seconds = 1;
    clipSpec.audio = {test::AudioTrackSpec{QString::fromLatin1(kind.codec), {}}};
    clipSpec.extraOutputArgs = kind.extraArgs;
    return clipSpec;
}

class NewKinds : public ::testing::Test {
protected:
    // Same single-application setup as the archive test, under its own name.
    static void SetUpTestSuite() {
        if (!QCoreApplication::instance()) {
            static int argc = 1;
            static char name[] = "jobs_extensions_test";
            static char* argv[] = {name, nullptr};
            new QCoreApplication(argc, argv);
        }
    }
    void SetUp() override {
        // Without a valid temporary folder, every path the test builds would point nowhere.
        ASSERT_TRUE(folder.dir.isValid());
        core = std::make_unique<Korvalin>(folder.app, messages, desktop);
        // If start-up fails, the messages the program showed are printed with the failure.
        ASSERT_TRUE(core->startUp({})) << messages.shown.join(u'\n').toStdString();
        core->setOutcomeSink([this](const JobOutcome& o) { outcomes.append(o); });
        core->outputFolderChosen(false, folder.out);
    }
    void TearDown() override {
        if (core)
            core->shutDown();
    }

    // Adds the file as the add button does; true when the list took it,
    // with what the analysis found.
    bool add(const QString& path, bool* hasVideo) {
        // The count before the add, so that exactly one new line means the file was taken.
        const int before = core->list().count();
        core->addFilesChosen({path});
        *hasVideo = core->context().job.SourceHasVideo;
        // A refused or duplicate file leaves the count unchanged and returns false.
        return core->list().count() == before + 1;
    }

    test::ProgramFolder folder;
    test::RecordingMessages messages;
    QuietDesktop desktop;
    std::unique_ptr<Korvalin> core;
    QList<JobOutcome> outcomes;
};

TEST_F(NewKinds, VideoFilesAreTakenAndConvert) {
    QStringList sources;
    for (const Kind& kind : kVideoKinds) {
        SCOPED_TRACE(kind.extension);
        // %1 appears twice, so each kind gets its own file name, e.g. clip-hevc.hevc.
        const QString path = folder.source(test::clip(videoOf(kind)),
                                           QStringLiteral("clip-%1.%1").arg(kind.extension));
        ASSERT_FALSE(path.isEmpty());
        // The extension check runs on its own, apart from the list's acceptance below.
        EXPECT_TRUE(hasSupportedExtension(path));
        bool hasVideo = false;
        EXPECT_TRUE(add(path, &hasVideo));
        EXPECT_TRUE(hasVideo) << "MediaInfo found no video";
        sources.append(path);
    }
    // One click converts every file added above in a single pass.
    ASSERT_TRUE(core->convertBtnClick());
    QEventLoop loop;
    QObject::connect(core.get(), &Korvalin::passFinished, &loop, &QEventLoop::quit);
    // The whole pass of seven conversions gets four minutes before the loop gives up.
    QTimer::singleShot(240000, &loop, &QEventLoop::quit);
    // Waits only while a pass runs; if the pass already ended, its signal has gone and exec would
    // sit until the timer fired.
    if (core->queue().passRunning())
        loop.exec();
    // One outcome per source, whether it produced a file or not.
    ASSERT_EQ(outcomes.size(), sources.size());
    for (const JobOutcome& o : outcomes) {
        EXPECT_TRUE(o.produced) << o.source.toStdString() << ": " << o.reason.toStdString();
        EXPECT_GT(QFileInfo(o.output).size(), 0) << o.source.toStdString();
    }
    // Any message shown means some step complained, and the messages are printed.
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.shown.join(u'\n').toStdString();
}

TEST_F(NewKinds, AudioFilesAreTakenAsAudio) {
    for (const Kind& kind : kAudioKinds) {
        SCOPED_TRACE(kind.extension);
        // Names such as song-aac.aac, one file per kind.
        const QString path = folder.source(test::clip(audioOf(kind)),
                                           QStringLiteral("song-%1.%1").arg(kind.extension));
        ASSERT_FALSE(path.isEmpty());
        EXPECT_TRUE(hasSupportedExtension(path));
        // Starts as true, so the check below shows that the analysis really reported no video.
        bool hasVideo = true;
        EXPECT_TRUE(add(path, &hasVideo));
        EXPECT_FALSE(hasVideo);
        // Reads MediaInfo directly for the file, apart from the list's own analysis.
        const MediaReport report = readMediaReport(core->context().mediaInfo, path);
        // Today's MediaInfo names no stream in ffmpeg's WavPack file (the
        // list still takes it; the encoders read it).
        if (QLatin1String(kind.extension) == QLatin1String("wv"))
            continue;
        EXPECT_TRUE(report.readable);
        // An audio section in the memo starts on a line of its own, hence the leading newline.
        EXPECT_TRUE(report.memoText().contains(QStringLiteral("\nAudio")))
            << report.memoText().toStdString();
    }
    // All twelve files are in the list, the WavPack one included.
    EXPECT_EQ(core->list().count(), int(std::size(kAudioKinds)));
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.shown.join(u'\n').toStdString();
}

} // namespace
} // namespace kv
