// The program's core converting generated clips through the real tools:
// queue passes, job ends, samples, cut ranges, names and the run log.

#include "app/Desktop.h"
#include "app/Language.h"
#include "encoder/CommandLine.h"
#include "jobs/QueueDriver.h"
#include "list/ConversionList.h"
#include "list/SettingsSignature.h"
#include "program/Korvalin.h"
#include "state/PanelModel.h"
#include "tests/jobs/ProgramFolder.h"
#include "tests/support/Clips.h"
#include "tests/support/RecordingMessages.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace kv {
namespace {

using test::ClipSpec;

// Builds a 160x120 clip with one default audio track. The default length of one second keeps
// encodes quick. Callers change the width, height or extension on the copy they get back.
ClipSpec videoClip(double seconds = 1) {
    ClipSpec clipSpec;
    clipSpec.seconds = seconds;
    clipSpec.width = 160;
    clipSpec.height = 120;
    clipSpec.audio = {test::AudioTrackSpec{}};
    return clipSpec;
}

// A sample needs a source of at least two minutes; one frame a second at
// 64x48 keeps it tiny and quick to encode.
ClipSpec longClip() {
    ClipSpec clipSpec;
    // 130 seconds is ten seconds past the two-minute floor, so the 60-second sample the tests
    // expect fits inside it.
    clipSpec.seconds = 130;
    clipSpec.width = 64;
    clipSpec.height = 48;
    // At one frame a second, the whole clip holds 130 frames.
    clipSpec.frameRate = QStringLiteral("1");
    return clipSpec;
}

// A WAV with no video and one 16-bit PCM track. The tests expect the queue to send it to lame, so
// its output is named .mp3.
ClipSpec audioClip() {
    ClipSpec clipSpec;
    clipSpec.extension = QStringLiteral("wav");
    clipSpec.video = false;
    clipSpec.seconds = 1;
    clipSpec.audio = {test::AudioTrackSpec{QStringLiteral("pcm_s16le"), {}}};
    return clipSpec;
}

// Each test gets a fresh program folder, recorded messages, a desktop that only records, and a
// started core. The core's job outcomes are appended to outcomes in the order the jobs end.
class ConversionRun : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Qt timers and event loops need an application object, so one is made only when none
        // exists yet. argc and argv are static because QCoreApplication keeps referring to them
        // for its whole life.
        if (!QCoreApplication::instance()) {
            static int argc = 1;
            static char name[] = "jobs_conversion_test";
            static char* argv[] = {name, nullptr};
            new QCoreApplication(argc, argv);
        }
    }

    void SetUp() override {
        // Without a valid temporary folder every path below would point nowhere, so the test stops
        // here.
        ASSERT_TRUE(folder.dir.isValid());
        core = std::make_unique<Korvalin>(folder.app, messages, desktop);
        // If start-up fails, the messages the core showed are printed, since that is where its
        // reason appears.
        ASSERT_TRUE(core->startUp({})) << messages.shown.join(u'\n').toStdString();
        // The sink collects every job's outcome, so tests read source, output, success and reason
        // from one list rather than only from files.
        core->setOutcomeSink([this](const JobOutcome& o) { outcomes.append(o); });
        // The bool chooses which of the two output folders is set. Setting both to the same place
        // makes every expected output path start with folder.out, whether it is video or audio.
        core->outputFolderChosen(false, folder.out);
        core->outputFolderChosen(true, folder.out);
    }

    void TearDown() override {
        // If SetUp stopped before make_unique, core is still null and there is nothing to shut
        // down.
        if (core)
            core->shutDown();
    }

    // Presses convert on what was added and runs the event loop until the
    // pass has ended.
    void convert(int timeoutMs = 60000) {
        // Asserting the click's result makes a list with nothing to start fail at once, instead of
        // waiting for a pass that never comes.
        ASSERT_TRUE(core->convertBtnClick());
        waitForPass(timeoutMs);
    }

    void waitForPass(int timeoutMs) {
        // If no pass is running, passFinished will not arrive, and exec would sit out the whole
        // timeout.
        if (!core->queue().passRunning())
            return;
        QEventLoop loop;
        bool finished = false;
        // The lambda captures locals by reference, so it is disconnected as soon as exec returns.
        // A later passFinished then cannot reach them.
        const auto connection = QObject::connect(core.get(), &Korvalin::passFinished, &loop, [&] {
            finished = true;
            loop.quit();
        });
        // The timeout quits the loop without setting finished. A hung pass therefore shows up as
        // the assertion below rather than a test that never ends.
        QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
        loop.exec();
        QObject::disconnect(connection);
        ASSERT_TRUE(finished) << "the pass did not end within " << timeoutMs << " ms";
    }

    // Writes a generated clip under the given name into the source folder and adds it as if it
    // were picked in the file dialog. The path is returned so tests can compare it with outcome
    // sources. EXPECT is used instead of ASSERT because this helper returns a value.
    QString add(const ClipSpec& clipSpec, const QString& name) {
        const QString path = folder.source(test::clip(clipSpec), name);
        EXPECT_FALSE(path.isEmpty());
        core->addFilesChosen({path});
        return path;
    }

    test::ProgramFolder folder;
    test::RecordingMessages messages;
    QuietDesktop desktop;
    std::unique_ptr<Korvalin> core;
    // Indexed by tests in the order the entries were added, which the queue also runs them in.
    QList<JobOutcome> outcomes;
};

// Three containers go in, and each comes out named after its source's base name with .mkv. The
// outcomes match the add order, the list ends empty, and no message is shown.
TEST_F(ConversionRun, ThreeFilesConvertInOrderAndTheListEndsEmpty) {
    const QStringList sources{add(videoClip(), QStringLiteral("one.mkv")),
                              add(videoClip(), QStringLiteral("two.mp4")),
                              add(videoClip(), QStringLiteral("three.avi"))};
    ASSERT_EQ(core->list().count(), 3);
    convert();

    ASSERT_EQ(outcomes.size(), 3);
    const QStringList names{QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(outcomes[i].source, sources[i]);
        EXPECT_TRUE(outcomes[i].produced) << outcomes[i].reason.toStdString();
        EXPECT_EQ(outcomes[i].output, folder.out + names[i] + QStringLiteral(".mkv"));
        EXPECT_GT(QFileInfo(outcomes[i].output).size(), 6150);
    }
    EXPECT_TRUE(core->list().isEmpty());
    // At the end of the pass the output folder is opened through the desktop, which records it
    // instead of showing it.
    EXPECT_EQ(desktop.lastOpenedFolder, folder.out);
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.shown.join(u'\n').toStdString();
}

// The video keeps .mkv and the WAV becomes .mp3. The log shows the audio step started and lame
// called by its quoted path under the program's lib folder, followed by -b.
TEST_F(ConversionRun, VideoAndAudioInOneListGoToTheirEncoders) {
    add(videoClip(), QStringLiteral("film.mkv"));
    add(audioClip(), QStringLiteral("song.wav"));
    convert();

    ASSERT_EQ(outcomes.size(), 2);
    EXPECT_EQ(outcomes[0].output, folder.out + QStringLiteral("film.mkv"));
    EXPECT_EQ(outcomes[1].output, folder.out + QStringLiteral("song.mp3"));
    for (const JobOutcome& o : outcomes)
        EXPECT_TRUE(o.produced && QFileInfo(o.output).size() > 0) << o.reason.toStdString();
    const QString log = folder.logText();
    EXPECT_TRUE(log.contains(QStringLiteral(": START Audio Converting...")));
    EXPECT_TRUE(log.contains(QLatin1Char('"') + folder.app + QStringLiteral("lib/lame\" -b ")));
    EXPECT_TRUE(core->list().isEmpty());
}

TEST_F(ConversionRun, StopEndsTheSecondEntryAndThePassGoesOn) {
    add(videoClip(), QStringLiteral("first.mkv"));
    // Thirty seconds at 320x240 keeps the second encode running long enough to report progress
    // before it would end by itself.
    ClipSpec longer = videoClip(30);
    longer.width = 320;
    longer.height = 240;
    add(longer, QStringLiteral("second.mkv"));
    add(videoClip(), QStringLiteral("third.mkv"));

    // Stop once the second entry's encoder reports progress.
    bool stopped = false;
    // The listener runs on every change of the progress label. It presses stop once only: while
    // index 1 runs, and after a caption with '%' shows its encoder has begun.
    const ListenerConnection stopper = core->panel().ConvertProgressLbl.addViewListener([&] {
        if (!stopped && core->job().CurrentIndex == 1 &&
            core->panel().ConvertProgressLbl.caption().contains(QLatin1Char('%'))) {
            stopped = true;
            core->panel().ConvertStopBtn.click();
        }
    });
    convert();

    EXPECT_TRUE(stopped);
    ASSERT_EQ(outcomes.size(), 3);
    EXPECT_TRUE(outcomes[0].produced);
    EXPECT_TRUE(outcomes[2].produced);
    // The third entry still gets its plain name, so the stop ended one job and not the pass.
    EXPECT_EQ(outcomes[2].output, folder.out + QStringLiteral("third.mkv"));
    // Stopped, the encoder ends by its signal: what it wrote is unfinished,
    // so neither the film nor its partial file stays, and the entry fails.
    EXPECT_FALSE(outcomes[1].produced);
    EXPECT_TRUE(outcomes[1].reason.startsWith(QStringLiteral("the encoder was stopped")))
        << outcomes[1].reason.toStdString();
    EXPECT_FALSE(QFileInfo::exists(folder.out + QStringLiteral("second.mkv")));
    EXPECT_FALSE(QFileInfo::exists(folder.out + QStringLiteral("second.kvpart.mkv")));
    EXPECT_TRUE(core->list().isEmpty());
}

// Deleting the finished entry a while b runs moves b from index 1 to 0. The queue must still take
// c and then d, each exactly once.
TEST_F(ConversionRun, EntriesChangedDuringAPassAreNeitherLostNorRepeated) {
    const QString a = add(videoClip(), QStringLiteral("a.mkv"));
    const QString b = add(videoClip(), QStringLiteral("b.mkv"));
    const QString c = add(videoClip(), QStringLiteral("c.mkv"));
    // d is written to disk but not added, so it first reaches the list through the drop made
    // during the pass.
    const QString d = folder.source(test::clip(videoClip()), QStringLiteral("d.mkv"));

    // While b converts: a (done, above it) is deleted, which shifts every
    // position, and d is dropped outside the list, which asks for a pass.
    QObject::connect(&core->queue(), &QueueDriver::entryStarted, core.get(),
                     [&](int, const QString& source) {
                         // The source, not the index, identifies b, because the deletion shifts
                         // indexes.
                         if (source != b)
                             return;
                         // A zero timer runs the clicks from the event loop after the signal
                         // returns, as user input would, not inside the queue's own emit.
                         QTimer::singleShot(0, core.get(), [&] {
                             core->list().selectOnly(0);
                             core->panel().DeleteFileFromTheListBtn.click();
                             core->filesDropped({d}, /*overList=*/false);
                         });
                     });
    convert();

    QStringList converted;
    for (const JobOutcome& o : outcomes) {
        converted << o.source;
        EXPECT_TRUE(o.produced) << o.source.toStdString() << ": " << o.reason.toStdString();
    }
    // Joining each list into one string makes a failure print both whole orders side by side.
    EXPECT_EQ(converted.join(u'\n').toStdString(),
              QStringList({a, b, c, d}).join(u'\n').toStdString());
    EXPECT_TRUE(core->list().isEmpty());
}

// With the archive box on, each output is zipped: kept.mkv gives kept.zip, while the audio output
// keeps its extension in tune.mp3.zip. Both entries still count as produced.
TEST_F(ConversionRun, ArchiveStepRunsAndThePassGoesOn) {
    core->panel().MakeAnArchiveChk.setChecked(true);
    add(videoClip(), QStringLiteral("kept.mkv"));
    add(audioClip(), QStringLiteral("tune.wav"));
    convert();

    ASSERT_EQ(outcomes.size(), 2);
    for (const QString& archive :
         {folder.out + QStringLiteral("kept.zip"), folder.out + QStringLiteral("tune.mp3.zip")})
        EXPECT_GT(QFileInfo(archive).size(), 0) << archive.toStdString();
    EXPECT_TRUE(outcomes[0].produced && outcomes[1].produced);
    const QString log = folder.logText();
    EXPECT_EQ(log.count(QStringLiteral(": Compression finished.")), 2);
    EXPECT_TRUE(core->list().isEmpty());
}

TEST_F(ConversionRun, SampleFirstThenTheFullFile) {
    core->panel().AlwaysMakeASampleBox.setChecked(true);
    add(longClip(), QStringLiteral("feature.mkv"));
    // The box was set before the add, so the new entry took it as its own setting.
    ASSERT_TRUE(core->list().record(0).AlwaysMakeASample);
    // Two encodes of the 130-second clip need more than the default minute.
    convert(120000);

    ASSERT_EQ(outcomes.size(), 1);
    EXPECT_TRUE(outcomes[0].produced) << outcomes[0].reason.toStdString();
    const QString sample = folder.out + QStringLiteral("feature_sample.mkv");
    const QString full = folder.out + QStringLiteral("feature.mkv");
    EXPECT_EQ(outcomes[0].output, full);
    EXPECT_NEAR(test::probeDuration(sample), 60, 2);
    EXPECT_NEAR(test::probeDuration(full), 130, 2);
    // Adding one millisecond lets equal timestamps pass, so this checks only that the sample was
    // not written after the full film.
    EXPECT_LT(QFileInfo(sample).lastModified(), QFileInfo(full).lastModified().addMSecs(1));

    const QString log = folder.logText();
    EXPECT_TRUE(log.contains(QStringLiteral("\n Sample too: yes.")));
    EXPECT_TRUE(log.contains(QStringLiteral(": Make a Sample Process")));
    // One "CONVERT FINISHED." line for the sample and one for the full film.
    EXPECT_EQ(log.count(QStringLiteral(": CONVERT FINISHED.")), 2);
    // The sample's cut is logged before the last "START Converting...", which belongs to the full
    // film. So the sample ran first.
    EXPECT_LT(log.indexOf(QStringLiteral("--start-at duration:35 --stop-at duration:60")),
              log.lastIndexOf(QStringLiteral(": START Converting...")));
}

TEST_F(ConversionRun, SampleOnRequestLeavesTheListAlone) {
    // After a pass over one entry, a new entry sits where that one was.
    add(videoClip(), QStringLiteral("earlier.mkv"));
    convert();
    ASSERT_EQ(outcomes.size(), 1);
    // Clearing leaves the sample's outcome as outcomes[0].
    outcomes.clear();
    add(videoClip(), QStringLiteral("waiting.mkv"));
    const QString film = folder.source(test::clip(longClip()), QStringLiteral("trailer.mkv"));
    core->sampleFileChosen(film);

    // A sample on request is not a queue pass, so there is no passFinished to wait for. The loop
    // polls every 20 ms for the first outcome, capped at one minute.
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (!outcomes.isEmpty())
            loop.quit();
    });
    poll.start(20);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    loop.exec();

    ASSERT_EQ(outcomes.size(), 1);
    EXPECT_EQ(outcomes[0].output, folder.out + QStringLiteral("trailer_sample.mkv"));
    // The waiting entry is still listed, untouched by the sample.
    EXPECT_EQ(core->list().count(), 1);
}

// Convert is pressed while a sample on request runs. No message appears, and the listed entry
// converts after the sample, so the sample's outcome comes first.
TEST_F(ConversionRun, ConvertDuringASampleOnRequestStartsAfterIt) {
    const QString film = folder.source(test::clip(longClip()), QStringLiteral("preview.mkv"));
    const QString entry = add(videoClip(), QStringLiteral("queued.mkv"));
    QDir().mkpath(folder.out); // a folder chosen with the folder dialog exists
    core->sampleFileChosen(film);
    ASSERT_TRUE(core->convertBtnClick());

    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        // The loop waits both for two outcomes and for the pass to stop running, so the empty-list
        // check below sees the pass's end.
        if (outcomes.size() >= 2 && !core->queue().passRunning())
            loop.quit();
    });
    poll.start(20);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    loop.exec();

    EXPECT_TRUE(messages.shown.isEmpty()) << messages.shown.join(u'\n').toStdString();
    ASSERT_EQ(outcomes.size(), 2);
    EXPECT_EQ(outcomes[0].output, folder.out + QStringLiteral("preview_sample.mkv"));
    EXPECT_EQ(outcomes[1].source, entry);
    EXPECT_TRUE(outcomes[1].produced);
    EXPECT_TRUE(core->list().isEmpty());
}

// The window state when nothing runs: convert shown and usable, stop hidden, and CPanel hidden.
void expectIdleWindow(PanelModel& p) {
    EXPECT_TRUE(p.ConvertBtn.visible());
    EXPECT_TRUE(p.ConvertBtn.enabled());
    EXPECT_FALSE(p.ConvertStopBtn.visible());
    EXPECT_FALSE(p.CPanel.visible()); // "Wait..." with it
}

// A one-second film is refused for a sample. The refusal shows a message, records no outcome and
// leaves the window idle, so a later convert works normally.
TEST_F(ConversionRun, ASampleRefusedAsTooShortLeavesTheWindowIdle) {
    core->sampleFileChosen(folder.source(test::clip(videoClip()), QStringLiteral("short.mkv")));

    // The expected text is read from the loaded language table, so the check holds whichever
    // language is active.
    EXPECT_TRUE(messages.shown.contains(core->context().lang.text(LangSection::SPANEL, 95)));
    EXPECT_TRUE(outcomes.isEmpty());
    expectIdleWindow(core->panel());
    // The list converts without a restart.
    add(videoClip(), QStringLiteral("after.mkv"));
    convert();
    ASSERT_EQ(outcomes.size(), 1);
    EXPECT_TRUE(outcomes[0].produced) << outcomes[0].reason.toStdString();
    EXPECT_EQ(outcomes[0].output, folder.out + QStringLiteral("after.mkv"));
}

// With "always sample" on, a one-second entry ends as failed with this exact reason, and the
// window returns to idle.
TEST_F(ConversionRun, AnEntryTooShortForItsSampleFailsWithThatReason) {
    core->panel().AlwaysMakeASampleBox.setChecked(true);
    add(videoClip(), QStringLiteral("brief.mkv"));
    convert();

    ASSERT_EQ(outcomes.size(), 1);
    EXPECT_FALSE(outcomes[0].produced);
    EXPECT_EQ(outcomes[0].reason, QStringLiteral("shorter than 2 minutes: no sample"));
    expectIdleWindow(core->panel());
}

TEST_F(ConversionRun, SamplePressedWhileAPassRunsChangesNothing) {
    const QString film = folder.source(test::clip(longClip()), QStringLiteral("asked.mkv"));
    add(videoClip(3), QStringLiteral("running.mkv"));
    bool pressed = false;
    bool available = true;
    // The press runs from a zero timer after the entry starts, while its 3-second encode is still
    // going.
    QObject::connect(&core->queue(), &QueueDriver::entryStarted, core.get(), [&] {
        QTimer::singleShot(0, core.get(), [&] {
            pressed = true;
            available = core->panel().MakeSampleBtn.enabled();
            core->sampleFileChosen(film);
        });
    });
    convert();

    EXPECT_TRUE(pressed);
    EXPECT_FALSE(available);
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.shown.join(u'\n').toStdString();
    ASSERT_EQ(outcomes.size(), 1);
    EXPECT_TRUE(outcomes[0].produced) << outcomes[0].reason.toStdString();
    EXPECT_EQ(outcomes[0].output, folder.out + QStringLiteral("running.mkv"));
    // The output keeps the clip's 3 seconds, so the ignored press neither replaced nor cut the
    // running job.
    EXPECT_NEAR(test::probeDuration(outcomes[0].output), 3, 0.5);
    EXPECT_FALSE(QFileInfo::exists(folder.out + QStringLiteral("asked_sample.mkv")));
    // Once the pass ends, the sample button is usable again.
    EXPECT_TRUE(core->panel().MakeSampleBtn.enabled());
}

// While an entry's sample encodes, the user clicks the next line (the panel
// then shows that entry: no sample, MP4) and presses the sample button: the
// running entry keeps its own settings, and makes its full film after its
// sample.
TEST_F(ConversionRun, ClicksDuringASampleLeaveTheRunningEntryItsOwnSettings) {
    // The box is on before feature is added, so feature keeps sample on and format 0. The panel
    // changes below reach other, which is selected after its add.
    core->panel().AlwaysMakeASampleBox.setChecked(true);
    const QString feature = add(longClip(), QStringLiteral("feature.mkv"));
    const QString other = add(videoClip(), QStringLiteral("other.mkv"));
    // The panel's changes go to the selected entry, the second one.
    core->panel().AlwaysMakeASampleBox.setChecked(false);
    core->panel().FormatGroupBox.setItemIndex(1);
    ASSERT_TRUE(core->list().record(0).AlwaysMakeASample);
    ASSERT_EQ(core->list().record(0).FileFormat, 0);
    ASSERT_FALSE(core->list().record(1).AlwaysMakeASample);
    ASSERT_EQ(core->list().record(1).FileFormat, 1);
    const QString asked = folder.source(test::clip(videoClip()), QStringLiteral("asked.mkv"));

    bool clicked = false;
    int shownFormat = -1;
    bool shownSample = true;
    // Holds a copy of other's record taken at the moment its own job starts.
    TData otherWhenTaken;
    QObject::connect(&core->queue(), &QueueDriver::entryStarted, core.get(),
                     [&](int index, const QString& source) {
                         if (source == other)
                             otherWhenTaken = core->list().record(index);
                         // clicked makes the clicks happen on feature's first start only.
                         if (source != feature || clicked)
                             return;
                         QTimer::singleShot(0, core.get(), [&] {
                             clicked = true;
                             // userSelect acts as a user click and loads entry 1's settings into
                             // the panel.
                             core->panel().lbVideoFiles.userSelect(1);
                             // The panel shows the clicked entry's own choice.
                             shownFormat = core->panel().FormatGroupBox.itemIndex();
                             shownSample = core->panel().AlwaysMakeASampleBox.checked();
                             // This press comes while feature's sample encodes. asked_sample.mkv
                             // never appearing shows it was refused.
                             core->sampleFileChosen(asked);
                         });
                     });
    convert(120000);

    EXPECT_TRUE(clicked);
    EXPECT_EQ(shownFormat, 1);
    EXPECT_FALSE(shownSample);
    // The running job changed nothing of the entry the panel showed.
    EXPECT_EQ(otherWhenTaken.FileFormat, 1);
    EXPECT_FALSE(otherWhenTaken.AlwaysMakeASample);
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.shown.join(u'\n').toStdString();
    ASSERT_EQ(outcomes.size(), 2);
    EXPECT_EQ(outcomes[0].source.toStdString(), feature.toStdString());
    EXPECT_TRUE(outcomes[0].produced) << outcomes[0].reason.toStdString();
    EXPECT_EQ(outcomes[0].output.toStdString(),
              (folder.out + QStringLiteral("feature.mkv")).toStdString());
    EXPECT_EQ(outcomes[1].source.toStdString(), other.toStdString());
    EXPECT_TRUE(outcomes[1].produced) << outcomes[1].reason.toStdString();
    EXPECT_EQ(outcomes[1].output.toStdString(),
              (folder.out + QStringLiteral("other.mp4")).toStdString());
    EXPECT_NEAR(test::probeDuration(folder.out + QStringLiteral("feature_sample.mkv")), 60, 2);
    EXPECT_NEAR(test::probeDuration(folder.out + QStringLiteral("feature.mkv")), 130, 2);
    EXPECT_FALSE(QFileInfo::exists(folder.out + QStringLiteral("asked_sample.mkv")));
    // other had sample off, so no sample of it exists.
    EXPECT_FALSE(QFileInfo::exists(folder.out + QStringLiteral("other_sample.mp4")));
    EXPECT_TRUE(core->list().isEmpty());
}

TEST_F(ConversionRun, APhoneVideoStoredOnItsSideComesOutUprightInItsShownSize) {
    ClipSpec landscape = videoClip();
    landscape.extension = QStringLiteral("mp4");
    const QString stored = test::clip(landscape); // 160 x 120 as stored
    const QString turned = folder.src + QStringLiteral("phone.mp4");
    // ffmpeg copies the streams unchanged but tags the video stream with rotate=90. The file stays
    // 160x120 as stored but is meant to be shown turned a quarter.
    ASSERT_EQ(QProcess::execute(
                  QStringLiteral("ffmpeg"),
                  {QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-y"),
                   QStringLiteral("-i"), stored, QStringLiteral("-c"), QStringLiteral("copy"),
                   QStringLiteral("-metadata:s:v:0"), QStringLiteral("rotate=90"), turned}),
              0);
    core->addFilesChosen({turned});
    // Index 0 keeps the original size, so the expected size comes only from the rotation.
    ASSERT_EQ(core->panel().ResizeBox.itemIndex(), 0); // "Original"
    convert();

    ASSERT_EQ(outcomes.size(), 1);
    ASSERT_TRUE(outcomes[0].produced) << outcomes[0].reason.toStdString();
    // probeSize gives "width,height", so "120,160" is the upright portrait size. The log records
    // width 120 to match.
    EXPECT_EQ(test::probeSize(outcomes[0].output), QStringLiteral("120,160"));
    EXPECT_TRUE(folder.logText().contains(QStringLiteral(" Video width: %120%")));
}

// The name mixes quotes, blanks, a leading-dash word, a semicolon and $( ). The output keeping
// exactly that name, and the source still existing, shows each path reached the tools as one
// argument.
TEST_F(ConversionRun, PathsWithQuotesBlanksAndDashesStayWhole) {
    const QString odd = add(videoClip(), QStringLiteral("say \"hi\" -o x; $(rm) 'it'.mkv"));
    convert();

    ASSERT_EQ(outcomes.size(), 1);
    EXPECT_TRUE(outcomes[0].produced) << outcomes[0].reason.toStdString();
    EXPECT_EQ(outcomes[0].output, folder.out + QStringLiteral("say \"hi\" -o x; $(rm) 'it'.mkv"));
    EXPECT_TRUE(QFileInfo::exists(odd));
}

TEST_F(ConversionRun, CutRangeGivesThatDuration) {
    // The cut is set in the session before the add, so the entry copies 2 to 5 seconds of the
    // 8-second clip.
    core->session().CutStartTime = QStringLiteral("00:00:02");
    core->session().CutStopTime = QStringLiteral("00:00:05");
    add(videoClip(8), QStringLiteral("cut.mkv"));
    // Later panel changes must not move the entry's own range.
    core->session().CutStartTime = core->session().CutStopTime = QStringLiteral("00:00:00");
    convert();

    ASSERT_EQ(outcomes.size(), 1);
    ASSERT_TRUE(outcomes[0].produced);
    EXPECT_NEAR(test::probeDuration(outcomes[0].output), 3.0, 1.0);
    // For start 00:00:02 and stop 00:00:05, the log shows --stop-at duration:3. The value is the
    // length 5 − 2 = 3, not the end time, which matches the roughly 3-second output.
    EXPECT_TRUE(
        folder.logText().contains(QStringLiteral(" --start-at duration:2 --stop-at duration:3 ")));
}

TEST_F(ConversionRun, AppleTvProfileGivesM4v) {
    // The preset is picked as a user would before the add, so the entry takes it and its output
    // gets .m4v.
    core->panel().PresetsBox.userSelect(7); // "Apple TV"
    add(videoClip(), QStringLiteral("tv.mkv"));
    convert();

    ASSERT_EQ(outcomes.size(), 1);
    EXPECT_TRUE(outcomes[0].produced) << outcomes[0].reason.toStdString();
    EXPECT_EQ(outcomes[0].output, folder.out + QStringLiteral("tv.m4v"));
}

// The fake .avi shows a panel message and fails, but it does not stop the pass: the real clip
// after it still converts.
TEST_F(ConversionRun, TextFileNamedAviIsReportedAndTheNextEntryConverts) {
    const QString text = test::textFileNamed(folder.src, QStringLiteral("notes.avi"));
    core->addFilesChosen({text});
    add(videoClip(), QStringLiteral("real.mkv"));
    ASSERT_EQ(core->list().count(), 2);
    convert();

    EXPECT_TRUE(messages.shown.contains(core->context().lang.text(LangSection::SPANEL, 94)));
    ASSERT_EQ(outcomes.size(), 2);
    EXPECT_FALSE(outcomes[0].produced);
    EXPECT_TRUE(outcomes[1].produced);
    // Nothing was made of the text: lame would have taken it as raw samples.
    EXPECT_FALSE(QFileInfo::exists(folder.out + QStringLiteral("notes.mp3")));
    EXPECT_TRUE(core->list().isEmpty());
}

TEST_F(ConversionRun, LogHoldsTheSignatureAndTheExactCommandLine) {
    const QString source = add(videoClip(), QStringLiteral("logged.mkv"));
    // The signature is computed before convert, because the list is empty once the pass ends.
    const QString signature = convertParametersToString(core->list().record(0));
    convert();
    ASSERT_EQ(outcomes.size(), 1);

    // The log is split on CRLF, so each line is compared whole.
    const QStringList lines = folder.logText().split(QStringLiteral("\r\n"));
    // The signature line is expected directly under the PData Section header.
    const qsizetype block =
        lines.indexOf(QStringLiteral(" -------------- PData Section --------------"));
    ASSERT_GE(block, 0);
    ASSERT_LT(block + 1, lines.size());
    EXPECT_EQ(lines[block + 1], signature);

    // After the pass the job still holds the last command's pieces. Rebuilding the line from them
    // gives the exact text the log must contain.
    const QString commandLine = assembleEncoderCommand(folder.app, core->job().pieces).logLine;
    EXPECT_TRUE(lines.contains(commandLine)) << commandLine.toStdString();
    // The line starts with the quoted HandBrakeCLI path from the program's lib folder, then -i and
    // the quoted source.
    EXPECT_TRUE(commandLine.startsWith(QLatin1Char('"') + folder.app +
                                       QStringLiteral("lib/HandBrakeCLI\" -i \"") + source +
                                       QStringLiteral("\" ")));
    // The quoted output follows -o, then the container is named with -f mkv.
    EXPECT_TRUE(commandLine.contains(QStringLiteral(" -o \"") + outcomes[0].output +
                                     QStringLiteral("\" -f mkv ")));
}

// One case per kind of second run. audio picks a WAV source, and extension is the expected output
// extension, which video sources also use as their own.
struct SecondRunCase {
    const char* name;
    bool audio;
    const char* extension;
    // Lets gtest print a case by its name in failure messages.
    friend void PrintTo(const SecondRunCase& c, std::ostream* os) { *os << c.name; }
};

class SecondConversion : public ConversionRun,
                         public ::testing::WithParamInterface<SecondRunCase> {};

// The same source is converted twice. The first run takes again.<ext>, and the second gets the
// base name, an underscore and six lowercase letters or digits, leaving the first file in place.
TEST_P(SecondConversion, GetsANewNameInsteadOfOverwriting) {
    const SecondRunCase c = GetParam();
    const QString ext = QString::fromLatin1(c.extension);
    const QString path =
        folder.source(test::clip(c.audio ? audioClip() : videoClip()),
                      QStringLiteral("again.") + (c.audio ? QStringLiteral("wav") : ext));
    core->addFilesChosen({path});
    convert();
    // The first pass emptied the list, so the same path can be added again.
    core->addFilesChosen({path});
    convert();

    ASSERT_EQ(outcomes.size(), 2);
    const QString firstName = folder.out + QStringLiteral("again.") + ext;
    EXPECT_EQ(outcomes[0].output, firstName);
    EXPECT_TRUE(QFileInfo(firstName).size() > 0);
    // folder.out is escaped because a temporary path may hold characters that are special in
    // regular expressions.
    const QRegularExpression second(QRegularExpression::escape(folder.out) +
                                    QStringLiteral("again_[a-z0-9]{6}\\.") + ext);
    EXPECT_TRUE(second.match(outcomes[1].output).hasMatch()) << outcomes[1].output.toStdString();
    EXPECT_TRUE(QFileInfo(outcomes[1].output).size() > 0);
}

// The name generator gives the cases readable suffixes, video and audio, in the test names.
INSTANTIATE_TEST_SUITE_P(Kinds, SecondConversion,
                         ::testing::Values(SecondRunCase{"video", false, "mkv"},
                                           SecondRunCase{"audio", true, "mp3"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace kv
