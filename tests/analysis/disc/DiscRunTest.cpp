// Discs convert through the program's core and the real tools: the disc
// button, the command line and `korvalin --batch`.

#include "app/Desktop.h"
#include "jobs/QueueDriver.h"
#include "program/Korvalin.h"
#include "tests/analysis/disc/DiscFixtures.h"
#include "tests/jobs/ProgramFolder.h"
#include "tests/support/Clips.h"
#include "tests/support/RecordingMessages.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace kv {
namespace {

// The exact text the core shows and logs for a disc whose media folder holds nothing the analyser
// can read; the empty-folder test checks both the shown message and the log against it.
const QString kUnreadable =
    QStringLiteral("ERROR: the file is corrupt or not supported by MediaInfo.");

// Each test gets a fresh program folder, a recorder for the messages the core shows, a quiet
// desktop and a new core; every job outcome the core reports is appended to `outcomes` in the
// order it arrives.
class DiscRun : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // QEventLoop and QTimer in waitForPass need one application object per process, so it is
        // made once and never deleted; argc and argv are static because QCoreApplication requires
        // them to stay valid for its whole life.
        if (!QCoreApplication::instance()) {
            static int argc = 1;
            static char name[] = "disc_run_test";
            static char* argv[] = {name, nullptr};
            new QCoreApplication(argc, argv);
        }
    }

    void SetUp() override {
        // The folder and the disc fixtures are checked before the core is built, so a fixture that
        // failed to build stops every test with its own reason rather than as a later log
        // mismatch.
        ASSERT_TRUE(folder.dir.isValid());
        ASSERT_TRUE(discs().failure.isEmpty()) << discs().failure.toStdString();
        core = std::make_unique<Korvalin>(folder.app, messages, desktop);
        // The sink is set before any startUp call, so outcomes from sources passed on the command
        // line are caught too.
        core->setOutcomeSink([this](const JobOutcome& o) { outcomes.append(o); });
    }

    void TearDown() override {
        // SetUp's assertions can return before the core is made, so it may still be null here.
        if (core)
            core->shutDown();
    }

    // Fixtures shared by all tests; `failure` holds text only when they could not be built.
    static const test::DiscFixtures& discs() { return test::discFixtures(); }

    // Starts the core without files, with the output folder out/.
    void startIdle() {
        // An empty source list starts no pass; on failure the shown messages explain why. The VCD
        // test skips this helper so that no output folder gets chosen.
        ASSERT_TRUE(core->startUp({})) << messages.shown.join(u'\n').toStdString();
        core->outputFolderChosen(false, folder.out);
    }

    // The disc button with `chosen` as the dialog's answer, then the run.
    void discButton(const QString& chosen) {
        // Stands in for the folder dialog; an empty string is the cancelled answer.
        core->discFolderChosen(chosen);
        waitForPass();
    }

    void waitForPass(int timeoutMs = 120000) {
        // Returns at once when no pass started, for example after an ignored or cancelled button,
        // so it is harmless to call after any action.
        if (!core->queue().passRunning())
            return;
        QEventLoop loop;
        bool finished = false;
        // The loop ends on passFinished or on the timer; `finished` tells the two apart. The loop
        // is the connection's context, and the explicit disconnect keeps a later passFinished from
        // reaching the lambda's dead locals. The default of 120000 ms is two minutes.
        const auto connection = QObject::connect(core.get(), &Korvalin::passFinished, &loop, [&] {
            finished = true;
            loop.quit();
        });
        QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
        loop.exec();
        QObject::disconnect(connection);
        ASSERT_TRUE(finished) << "the run did not end within " << timeoutMs << " ms";
    }

    // The log's lines that start with one of `starts`, in order, one a line.
    std::string logLines(const QStringList& starts) const {
        QStringList lines;
        // Splitting on an optional carriage return lets the log's CRLF lines compare without a
        // trailing "\r".
        for (const QString& line : folder.logText().split(QRegularExpression("\r?\n")))
            for (const QString& start : starts)
                if (line.startsWith(start)) {
                    lines << line;
                    // The break keeps a line once even when two prefixes match it.
                    break;
                }
        // Returning one joined std::string makes gtest print the whole block on a mismatch.
        return lines.join(u'\n').toStdString();
    }

    static std::string lines(const QStringList& expected) {
        // Joins the expected side the same way as logLines, so both compare as one string.
        return expected.join(u'\n').toStdString();
    }

    QString encoderLine() const {
        // The logged encoder command is the first line that opens with a quote and names
        // HandBrakeCLI; with none, the empty result makes the callers' contains checks fail and
        // print nothing.
        for (const QString& line : folder.logText().split(QRegularExpression("\r?\n")))
            if (line.startsWith(QLatin1Char('"')) && line.contains("HandBrakeCLI"))
                return line;
        return {};
    }

    test::ProgramFolder folder;
    test::RecordingMessages messages;
    QuietDesktop desktop;
    // Built anew in each SetUp and shut down in TearDown.
    std::unique_ptr<Korvalin> core;
    // Filled by the outcome sink set in SetUp.
    QList<JobOutcome> outcomes;
};

TEST_F(DiscRun, DvdFolderConvertsFromItsVideoTsFolderUnderItsName) {
    startIdle();
    // libdvdread's banner opens the encoder's output without a line end: the
    // progress must still be read.
    QStringList progress;
    Control& label = core->panel().ConvertProgressLbl;
    // Every caption change of the progress label is seen here; only captions ending in '%' count
    // as progress readings.
    const ListenerConnection progressFollowed = label.addViewListener([&] {
        if (label.caption().trimmed().endsWith(u'%'))
            progress << label.caption();
    });
    const QString dvd = discs().dvdFolder;
    discButton(dvd);
    // At least one percentage must have been read during the run.
    EXPECT_FALSE(progress.isEmpty());

    ASSERT_EQ(outcomes.size(), 1);
    EXPECT_EQ(outcomes[0].source, dvd);
    EXPECT_TRUE(outcomes[0].produced) << outcomes[0].reason.toStdString();
    EXPECT_EQ(outcomes[0].output, folder.out + "HOLIDAY.mkv");
    // A size floor, so an empty or truncated output file fails.
    EXPECT_GT(QFileInfo(folder.out + "HOLIDAY.mkv").size(), 6150);

    const QString media = dvd + "/VIDEO_TS";
    // Filtered to these prefixes, the log must show the DVD being detected, disc mode, the
    // VIDEO_TS folder as file 0, the output folder, the listed VOB and the title's information
    // file VTS_01_0.IFO as the analysed file.
    EXPECT_EQ(logLines({" Found:", " Disc mode", " File(", " Output folder", " Listing",
                        " " + media, " Analyse this:"}),
              lines({" Found: DVD disc", " Disc mode processing...", " File(0) name: " + media,
                     " Output folder: " + folder.out, " Listing files...",
                     " " + media + "/VTS_01_1.VOB", " Analyse this: " + media + "/VTS_01_0.IFO"}));
    // The information file's own rate is no film rate: the custom ladder
    // would otherwise see "8 192 bps".
    EXPECT_TRUE(encoderLine().contains(" -i \"" + media + "\" ")) << encoderLine().toStdString();
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.shown.join(u'\n').toStdString();
    // The disc flags must be cleared on the job once the run is over.
    EXPECT_FALSE(core->job().DiscJob || core->job().DvdDisc);
}

TEST_F(DiscRun, DvdImageConvertsAsItIs) {
    startIdle();
    // The image path is given as it is; analysis reads the information file under it, and the
    // encoder receives the image path unchanged.
    discButton(discs().dvdImage);

    ASSERT_EQ(outcomes.size(), 1);
    EXPECT_TRUE(outcomes[0].produced) << outcomes[0].reason.toStdString();
    EXPECT_EQ(outcomes[0].output, folder.out + "HOLIDAY_ISO.mkv");
    EXPECT_TRUE(
        folder.logText().contains(" Analyse this: " + discs().dvdImage + "/VIDEO_TS/VTS_01_0.IFO"));
    EXPECT_TRUE(encoderLine().contains(" -i \"" + discs().dvdImage + "\" "))
        << encoderLine().toStdString();
}

TEST_F(DiscRun, VcdAnalysesItsLargerFileIntoTheDownloadFolderWithoutAnOutputFolder) {
    // Without an output folder chosen, the core is expected to log a switch to the program
    // folder's downloads/ folder and write there.
    ASSERT_TRUE(core->startUp({}));
    discButton(discs().vcdFolder);

    const QString media = discs().vcdFolder + "/MPEGAV";
    const QString downloads = folder.app + "downloads/";
    // Both .DAT files are listed, and AVSEQ02.DAT, the second one, must be the one analysed and
    // named in the output.
    EXPECT_EQ(logLines({" Found:", " Change output folder", " " + media, " Analyse this:"}),
              lines({" Found: VCD disc", " Change output folder to: " + downloads,
                     " " + media + "/AVSEQ01.DAT", " " + media + "/AVSEQ02.DAT",
                     " Analyse this: " + media + "/AVSEQ02.DAT"}));
    ASSERT_EQ(outcomes.size(), 1);
    EXPECT_TRUE(outcomes[0].produced) << outcomes[0].reason.toStdString();
    EXPECT_EQ(outcomes[0].output, downloads + "AVSEQ02.mkv");
}

TEST_F(DiscRun, SvcdWinsOverVcd) {
    startIdle();
    discButton(discs().svcdFolder);

    // Detection must report SVCD, and analysis must read MPEG2/AVSEQ01.MPG.
    EXPECT_EQ(logLines({" Found:", " Analyse this:"}),
              lines({" Found: SVCD disc",
                     " Analyse this: " + discs().svcdFolder + "/MPEG2/AVSEQ01.MPG"}));
    ASSERT_EQ(outcomes.size(), 1);
    EXPECT_TRUE(outcomes[0].produced) << outcomes[0].reason.toStdString();
}

TEST_F(DiscRun, BluRayFolderConvertsFromTheFolder) {
    startIdle();
    const QString bd = discs().bluRayFolder;
    discButton(bd);

    const QString media = bd + "/BDMV/STREAM";
    EXPECT_EQ(logLines({" Found:", " Analyse this:"}),
              lines({" Found: Blu-ray disc", " Analyse this: " + media + "/00000.m2ts"}));
    // The encoder gets the disc folder itself, with a trailing slash, not the stream file; the
    // output still takes the stream file's name.
    EXPECT_TRUE(encoderLine().contains(" -i \"" + bd + "/\" ")) << encoderLine().toStdString();
    ASSERT_EQ(outcomes.size(), 1);
    EXPECT_TRUE(outcomes[0].produced) << outcomes[0].reason.toStdString();
    EXPECT_EQ(outcomes[0].output, folder.out + "00000.mkv");
}

TEST_F(DiscRun, DvdWithoutInformationFilesAnalysesTheLargestVob) {
    startIdle();
    const QString copy = folder.src + "NOIFO";
    // A DVD copy with every .IFO and .BUP file removed leaves only VOBs to choose from.
    ASSERT_TRUE(test::copyFolder(discs().dvdFolder, copy));
    for (const QString& name : QDir(copy + "/VIDEO_TS").entryList({"*.IFO", "*.BUP"}))
        ASSERT_TRUE(QFile::remove(copy + "/VIDEO_TS/" + name));
    discButton(copy);

    // The "\r\n" anchors the line end, so a longer file name starting with the same text would not
    // match.
    EXPECT_TRUE(folder.logText().contains(" Analyse this: " + copy + "/VIDEO_TS/VTS_01_1.VOB\r\n"))
        << folder.logText().toStdString();
    EXPECT_EQ(outcomes.size(), 1);
}

TEST_F(DiscRun, EmptyMediaFolderIsAnUnreadableSource) {
    startIdle();
    const QString empty = folder.src + "EMPTY";
    // A VIDEO_TS folder with nothing in it.
    QDir().mkpath(empty + "/VIDEO_TS");
    discButton(empty);

    // Exactly one message is shown, and a single failed outcome names the folder; the pass must
    // have ended.
    EXPECT_EQ(messages.shown,
              QStringList{"ERROR: the file is corrupt or not supported by MediaInfo."});
    EXPECT_TRUE(folder.logText().contains(kUnreadable));
    ASSERT_EQ(outcomes.size(), 1);
    EXPECT_EQ(outcomes[0].source, empty);
    EXPECT_FALSE(outcomes[0].produced);
    EXPECT_FALSE(core->queue().passRunning());
}

TEST_F(DiscRun, TheButtonIgnoresAFolderWithoutADisc) {
    startIdle();
    // A folder whose only content is a Photos subfolder holds no disc layout.
    QDir().mkpath(folder.src + "Photos");
    discButton(folder.src);
    discButton(QString()); // cancelled

    // Neither the non-disc folder nor the cancel starts a run, logs a detection, shows a message
    // or leaves DiscJob set.
    EXPECT_TRUE(outcomes.isEmpty());
    EXPECT_FALSE(core->queue().passRunning());
    EXPECT_FALSE(core->job().DiscJob);
    EXPECT_FALSE(folder.logText().contains(" Found:"));
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(DiscRun, CommandLineWorksDiscsAndFilesInTheirOrder) {
    // kv.ini before the start: the output folder.
    QFile ini(folder.app + "kv.ini");
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // Written before startUp, with CRLF lines, so the core starts with this output folder already
    // set.
    ini.write(("[Korvalin]\r\nOutputfolder=" + folder.out + "\r\n").toUtf8());
    ini.close();
    QDir().mkpath(folder.src + "plain/Photos");
    // A one-second 160x120 clip with one default audio track, placed in the source folder as
    // after.mkv.
    test::ClipSpec clipSpec;
    clipSpec.seconds = 1;
    clipSpec.width = 160;
    clipSpec.height = 120;
    clipSpec.audio = {test::AudioTrackSpec{}};
    const QString clip = folder.source(test::clip(clipSpec), "after.mkv");

    // The sources are a folder without a disc, the DVD folder and the clip, in that order; the
    // outcomes must arrive in the same order.
    ASSERT_TRUE(core->startUp({folder.src + "plain", discs().dvdFolder, clip}));
    waitForPass();

    ASSERT_EQ(outcomes.size(), 3);
    EXPECT_EQ(outcomes[0].source, folder.src + "plain");
    // The non-disc folder fails with this reason; the others must produce files.
    EXPECT_EQ(outcomes[0].reason, "no DVD, Blu-ray, VCD or SVCD layout");
    EXPECT_EQ(outcomes[1].source, discs().dvdFolder);
    EXPECT_EQ(outcomes[1].output, folder.out + "HOLIDAY.mkv");
    // The disc's name and flags end with its run.
    EXPECT_EQ(outcomes[2].source, clip);
    // The clip after the disc must be named after itself, not after the disc.
    EXPECT_EQ(outcomes[2].output, folder.out + "after.mkv");
    // mid(1) skips the failed first source.
    for (const JobOutcome& o : outcomes.mid(1))
        EXPECT_TRUE(o.produced) << o.source.toStdString() << ": " << o.reason.toStdString();
}

TEST_F(DiscRun, BatchModeWritesTheLabelledFilm) {
    const QString program = folder.app + "korvalin";
    // The built program is copied into the test's program folder, next to the kv.ini written
    // below.
    ASSERT_TRUE(QFile::copy(QStringLiteral(KORVALIN_PROGRAM), program));
    QFile ini(folder.app + "kv.ini");
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(("[Korvalin]\r\nOutputfolder=" + folder.out + "\r\n").toUtf8());
    ini.close();
    QDir().mkpath(folder.src + "plain");

    QProcess korvalin;
    // The DVD folder should convert, and the plain folder should fail with the layout reason.
    korvalin.start(program, {"--batch", discs().dvdFolder, folder.src + "plain"});
    // Two minutes for the whole batch.
    ASSERT_TRUE(korvalin.waitForFinished(120000));
    const QString out = QString::fromUtf8(korvalin.readAllStandardOutput());
    // Batch mode reports each source on standard output with "Converting:", then "Done: source ->
    // output" or "Failed: source (reason)".
    EXPECT_TRUE(out.contains("Converting: " + discs().dvdFolder + "\n")) << out.toStdString();
    EXPECT_TRUE(out.contains("Done: " + discs().dvdFolder + " -> " + folder.out + "HOLIDAY.mkv\n"))
        << out.toStdString();
    EXPECT_TRUE(
        out.contains("Failed: " + folder.src + "plain (no DVD, Blu-ray, VCD or SVCD layout)\n"))
        << out.toStdString();
    EXPECT_EQ(korvalin.exitCode(), 1); // one source failed
    EXPECT_GT(QFileInfo(folder.out + "HOLIDAY.mkv").size(), 6150);
}

} // namespace
} // namespace kv
