/*
 * Exercises the archive step end to end. captureArchiveSettings reads the panel into the job and
 * may log detail lines, then runArchiveStep zips the film, possibly into split volumes, and
 * reports through a callback. Each fixture test writes 300 KiB of noise as Holiday.mkv and runs
 * the step inside a local event loop. It then checks the files left in the directory, the log and
 * the panel, and uses the 7z tool to confirm that extracting gives back the same bytes. Further
 * cases cover replacing an earlier set, never writing through a link or over a set the user made,
 * and a full disk made by a file-size limit.
 */
#include "jobs/archive/ArchiveStep.h"
#include "jobs/archive/ArchiveSettings.h"
#include "tests/archive/ZipReaders.h"
#include "tests/support/TestContext.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <optional>
#include <sys/resource.h>

namespace kv {
namespace {

// The film's size, which the tests compare with split thresholds and volume sizes. For example,
// 300 KiB in 64 KiB volumes gives five pieces: Holiday.z01 to z04 plus Holiday.zip.
constexpr qint64 k300KiB = 300 * 1024;

// The archive step's ends arrive as queued calls: the tests need an
// application object and an event loop.
QCoreApplication& application() {
    // These are static because QCoreApplication needs argc and argv to stay valid for as long as
    // it lives.
    static int argc = 1;
    static char name[] = "archive_tests";
    static char* argv[] = {name, nullptr};
    // An application is created only when none exists, so calling this from every SetUp builds it
    // once. The object is never deleted and lasts until the process ends.
    static QCoreApplication* app =
        QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    return app ? *app : *QCoreApplication::instance();
}

class ArchiveStepTest : public ::testing::Test {
protected:
    void SetUp() override {
        application();
        film = t.path(QStringLiteral("Holiday.mkv"));
        content = test::writeNoiseFile(film, k300KiB, 11);
        archive = t.path(QStringLiteral("Holiday.zip"));
        // Switches archiving on and gives the combo boxes the entries that split and encryption
        // indexes refer to; SplitBox entry 0 means no splitting.
        t.panel.MakeAnArchiveChk.setChecked(true);
        t.panel.SplitBox.setItems(
            {"None", "100 MB", "200 MB", "250 MB", "600 MB", "650 MB", "700 MB"});
        t.panel.EncryptionBox.setItems({"AES 128 bit", "AES 192 bit", "AES 256 bit"});
    }

    // Runs the step to its end; nullopt when it never ended.
    std::optional<bool> run(const ArchiveLimits& limits = {}) {
        // The callback may run before runArchiveStep returns; archived is then already set and the
        // loop is skipped. Otherwise the loop waits for the callback's quit or for the 20 second
        // timer, and the function returns nullopt if the timer ended it.
        std::optional<bool> archived;
        QEventLoop loop;
        runArchiveStep(
            t.ctx, film, archive,
            [&](bool ok) {
                archived = ok;
                loop.quit();
            },
            limits);
        if (!archived) {
            QTimer::singleShot(20000, &loop, &QEventLoop::quit);
            loop.exec();
        }
        return archived;
    }

    QStringList filesHere() const {
        // Lists only files whose names start with Holiday, so the film, the zip, its volumes and
        // any set under a suffixed name are all seen.
        return QDir(t.dir.path()).entryList({QStringLiteral("Holiday*")}, QDir::Files);
    }

    test::TestContext t;
    QString film;
    QString archive;
    QByteArray content;
};

// splitEntry is the SplitBox index to select, and line is the detail line expected for it.
struct DetailCase {
    int splitEntry;
    const char* line;
};

class ArchiveDetailLines : public ::testing::TestWithParam<DetailCase> {};

TEST_P(ArchiveDetailLines, NameTheChosenVolumeSize) {
    test::TestContext t;
    t.job.LogDetails = true;
    // These entries are bare digits, yet the expected lines name 100 to 700 MB, so the logged size
    // follows the index and not the entry's text. Both -1 (nothing selected) and 0 mean splitting
    // is disabled.
    t.panel.SplitBox.setItems({"None", "1", "2", "3", "4", "5", "6"});
    t.panel.SplitBox.setItemIndex(GetParam().splitEntry);
    t.panel.MakeAnArchiveChk.setChecked(true);
    captureArchiveSettings(t.takeInputs());
    // With LogDetails on, the capture logs compression as enabled with level None, then the split
    // line.
    EXPECT_EQ(t.log.lines(), (QStringList{" Compression: Enabled", " Compression Level: None",
                                          QString::fromLatin1(GetParam().line)}));
}

INSTANTIATE_TEST_SUITE_P(Cases, ArchiveDetailLines,
                         ::testing::Values(DetailCase{-1, " Splitting: Disabled"},
                                           DetailCase{0, " Splitting: Disabled"},
                                           DetailCase{1, " Splitting size: 100 MB"},
                                           DetailCase{2, " Splitting size: 200 MB"},
                                           DetailCase{3, " Splitting size: 250 MB"},
                                           DetailCase{4, " Splitting size: 600 MB"},
                                           DetailCase{5, " Splitting size: 650 MB"},
                                           DetailCase{6, " Splitting size: 700 MB"}));

TEST(ArchiveSettingsCapture, SilentWithoutDetailsAndKeptForTheJobEnd) {
    test::TestContext t;
    t.panel.EncryptionBox.setItems({"AES 128 bit", "AES 192 bit", "AES 256 bit"});
    t.panel.EncryptionBox.setItemIndex(1);
    t.panel.PasswordEdit.setText(QStringLiteral("pw"));
    t.panel.DeleteFileBox.setChecked(true);
    captureArchiveSettings(t.takeInputs());
    // Without LogDetails nothing is logged, but the choices are still kept on the job for
    // jobArchiveSettings to read.
    EXPECT_TRUE(t.log.lines().isEmpty());
    const ArchiveSettings s = jobArchiveSettings(t.job);
    EXPECT_FALSE(s.compress);
    EXPECT_TRUE(s.deleteAfter);
    // Encryption index 1 gives AES-192.
    EXPECT_EQ(s.strength(), zip::AesStrength::Aes192);
    EXPECT_EQ(s.password, QStringLiteral("pw"));
    ArchiveSettings sized;
    sized.splitSize = 1;
    // volumeBytes gives 100 MiB for split index 1 and 700 MiB for index 6, so "MB" in the entries
    // means 2^20 bytes.
    EXPECT_EQ(sized.volumeBytes(), 100u << 20);
    sized.splitSize = 6;
    EXPECT_EQ(sized.volumeBytes(), 700u << 20);
}

TEST_F(ArchiveStepTest, SmallFileIsOneArchiveThenTheFilmGoes) {
    // Index 6 asks for 700 MB volumes, yet with default limits the 300 KiB film is not split: one
    // .zip is made and splitting is logged as disabled.
    t.panel.SplitBox.setItemIndex(6);
    t.panel.EncryptionBox.setItemIndex(2);
    t.panel.PasswordEdit.setText(QStringLiteral("pä ss€"));
    t.panel.DeleteFileBox.setChecked(true);
    captureArchiveSettings(t.takeInputs());
    EXPECT_EQ(run(), std::optional<bool>(true));
    EXPECT_EQ(t.log.lines(),
              (QStringList{" Splitting: Disabled", "12:00:00: Compression started.",
                           "12:00:00: Compression finished.",
                           " Delete converted file after successful archive", " File: " + film}));
    EXPECT_EQ(filesHere(), QStringList{"Holiday.zip"});
    EXPECT_FALSE(t.panel.CProgressPnl.visible());
    EXPECT_EQ(t.panel.ProgressBar.value(), 100);
    QByteArray out;
    // 7z is given the password with a non-ASCII character and a space, which shows the archive key
    // is made from the text as typed.
    ASSERT_EQ(test::runTool("7z", {"x", "-so", "-ppä ss€", archive}, &out), 0);
    EXPECT_EQ(test::sha256Of(out), test::sha256Of(content));
    // The password must never reach the log.
    EXPECT_FALSE(t.log.lines().join(QString()).contains(QStringLiteral("pä ss€")));
}

TEST_F(ArchiveStepTest, FileAtTheThresholdIsSplitAndKept) {
    t.panel.SplitBox.setItemIndex(1);
    captureArchiveSettings(t.takeInputs());
    ArchiveLimits limits;
    // At exactly the threshold the film is split, so splitting applies when the size is at least
    // the threshold. In the second run the threshold is one byte more than the film's size, and no
    // split happens. No deletion was asked for, so the film stays.
    limits.splitThreshold = k300KiB; // exactly the film's size
    // Overriding the volume size keeps the test small: 64 KiB volumes instead of 100 MB.
    limits.volumeSizeOverride = 64 * 1024;
    EXPECT_EQ(run(limits), std::optional<bool>(true));
    EXPECT_FALSE(t.log.lines().contains(QStringLiteral(" Splitting: Disabled")));
    EXPECT_EQ(filesHere(), (QStringList{"Holiday.mkv", "Holiday.z01", "Holiday.z02", "Holiday.z03",
                                        "Holiday.z04", "Holiday.zip"}));
    QByteArray out;
    ASSERT_EQ(test::runTool("7z", {"x", "-so", archive}, &out), 0);
    EXPECT_EQ(test::sha256Of(out), test::sha256Of(content));

    limits.splitThreshold = k300KiB + 1;
    t.log.clear();
    EXPECT_EQ(run(limits), std::optional<bool>(true));
    EXPECT_TRUE(t.log.lines().contains(QStringLiteral(" Splitting: Disabled")));
}

// A new set replaces an older one of the name whole, and only once it is
// complete; a link at one of its names fails the step and stays as it was.
TEST_F(ArchiveStepTest, ANewSetReplacesTheOlderOneWholeAndNeverALink) {
    t.panel.SplitBox.setItemIndex(1);
    captureArchiveSettings(t.takeInputs());
    ArchiveLimits limits;
    // A threshold of 1 splits any non-empty film.
    limits.splitThreshold = 1;
    limits.volumeSizeOverride = 64 * 1024;
    ASSERT_EQ(run(limits), std::optional<bool>(true));
    ASSERT_EQ(filesHere().size(), 6); // the film, five volumes

    // With 128 KiB volumes the second run makes three pieces. The older z03 and z04 must be gone
    // afterwards, so the old set is replaced whole.
    limits.volumeSizeOverride = 128 * 1024;
    ASSERT_EQ(run(limits), std::optional<bool>(true));
    EXPECT_EQ(filesHere(),
              (QStringList{"Holiday.mkv", "Holiday.z01", "Holiday.z02", "Holiday.zip"}));
    QByteArray out;
    ASSERT_EQ(test::runTool("7z", {"x", "-so", archive}, &out), 0);
    EXPECT_EQ(test::sha256Of(out), test::sha256Of(content));

    QTemporaryDir elsewhere;
    const QString precious = elsewhere.filePath(QStringLiteral("precious"));
    const QByteArray kept = test::writeNoiseFile(precious, 1000, 3);
    const QString z02 = t.path(QStringLiteral("Holiday.z02"));
    // Replaces one volume of the existing set with a symbolic link to a file outside the
    // directory.
    QFile::remove(z02);
    ASSERT_TRUE(QFile::link(precious, z02));
    QFile zip(archive);
    ASSERT_TRUE(zip.open(QIODevice::ReadOnly));
    const QByteArray oldZip = zip.readAll();
    zip.close();

    // This run would need volumes up to z04 and meets the link at z02. It must fail without
    // writing through the link, keep the old zip byte for byte, and leave no extra files.
    limits.volumeSizeOverride = 64 * 1024;
    t.messages.shown.clear();
    EXPECT_EQ(run(limits), std::optional<bool>(false));
    EXPECT_EQ(QFile::symLinkTarget(z02), precious);
    QFile target(precious);
    ASSERT_TRUE(target.open(QIODevice::ReadOnly));
    EXPECT_EQ(target.readAll(), kept);
    ASSERT_TRUE(zip.open(QIODevice::ReadOnly));
    EXPECT_EQ(zip.readAll(), oldZip);
    EXPECT_EQ(filesHere(),
              (QStringList{"Holiday.mkv", "Holiday.z01", "Holiday.z02", "Holiday.zip"}));
    // The job's error names the link's path, and exactly one message is shown.
    EXPECT_TRUE(t.job.ArchiveError.contains(z02)) << t.job.ArchiveError.toStdString();
    ASSERT_EQ(t.messages.shown.size(), 1);
}

// A set of the archive's name that the user made is theirs: the new set
// takes a free name beside it and both stay as they are.
TEST_F(ArchiveStepTest, ASetTheUserMadeIsNeverReplaced) {
    t.panel.SplitBox.setItemIndex(1);
    captureArchiveSettings(t.takeInputs());
    // The user's files sit under the archive's own names, so the run must choose a name with a
    // six-character suffix, such as Holiday_abc123.zip.
    const QByteArray theirs = test::writeNoiseFile(archive, 1000, 4);
    const QByteArray theirVolume =
        test::writeNoiseFile(t.path(QStringLiteral("Holiday.z01")), 1000, 5);
    ArchiveLimits limits;
    limits.splitThreshold = 1;
    limits.volumeSizeOverride = 128 * 1024;
    ASSERT_EQ(run(limits), std::optional<bool>(true));
    const QStringList files = filesHere();
    // Six files are expected: the film, the user's two files, and a new set of three (300 KiB in
    // 128 KiB volumes gives z01, z02 and the .zip).
    ASSERT_EQ(files.size(), 6) << files.join(u',').toStdString();
    const QStringList made =
        files.filter(QRegularExpression(QStringLiteral("^Holiday_[a-z0-9]{6}\\.")));
    ASSERT_EQ(made.size(), 3) << files.join(u',').toStdString();
    for (const auto& [path, bytes] :
         {std::pair{archive, theirs},
          std::pair{t.path(QStringLiteral("Holiday.z01")), theirVolume}}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), bytes);
    }
    // Extracts the .zip of the new set.
    const QString zip = t.path(made.filter(QStringLiteral(".zip")).value(0));
    QByteArray out;
    ASSERT_EQ(test::runTool("7z", {"x", "-so", zip}, &out), 0);
    EXPECT_EQ(test::sha256Of(out), test::sha256Of(content));
}

// A full disk, made by a file-size limit: the partial archive and its
// volumes go, the converted file stays although deletion was asked for.
TEST_F(ArchiveStepTest, DiskFullLeavesNoPartialArchiveAndKeepsTheFilm) {
    t.panel.SplitBox.setItemIndex(1);
    t.panel.PasswordEdit.setText(QStringLiteral("pw"));
    t.panel.DeleteFileBox.setChecked(true);
    captureArchiveSettings(t.takeInputs());
    ArchiveLimits limits;
    limits.splitThreshold = 1;
    limits.volumeSizeOverride = 256 * 1024;

    // Lowers the soft file-size limit to 100 KiB so that writing a 256 KiB volume fails. SIGXFSZ
    // is ignored so the write returns an error instead of ending the test process.
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    small.rlim_cur = 100 * 1024;
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const std::optional<bool> archived = run(limits);
    // The limit and the handler are restored straight after the run, before any assertion can
    // return early.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(archived, std::optional<bool>(false));
    // The partial archive is removed, and the film keeps its full size although deletion was asked
    // for.
    EXPECT_EQ(filesHere(), QStringList{"Holiday.mkv"});
    EXPECT_EQ(QFileInfo(film).size(), k300KiB);
    ASSERT_EQ(t.messages.shown.size(), 1);
    EXPECT_TRUE(t.messages.shown[0].startsWith("Cannot compress file '" + film + "'."));
    // The error is the last log line, and the finish line never appears.
    EXPECT_TRUE(t.log.lines().last().startsWith(QStringLiteral(" ERROR while compressing: ")));
    EXPECT_FALSE(t.log.lines().contains(QStringLiteral("12:00:00: Compression finished.")));
    EXPECT_FALSE(t.panel.CProgressPnl.visible());
}

TEST_F(ArchiveStepTest, MissingFilmArchivesNothingQuietly) {
    // With no film, the step reports false, makes no files and shows no message.
    QFile::remove(film);
    t.panel.DeleteFileBox.setChecked(true);
    captureArchiveSettings(t.takeInputs());
    EXPECT_EQ(run(), std::optional<bool>(false));
    EXPECT_TRUE(filesHere().isEmpty());
    EXPECT_TRUE(t.messages.shown.isEmpty());
}

} // namespace
} // namespace kv
