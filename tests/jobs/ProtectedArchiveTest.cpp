// A conversion with "Compress the film" on, through the real tools: the
// archive opens in 7-Zip with the password kept in kv.ini, the film is
// deleted only after a complete archive, and the password survives a restart.

#include "app/Desktop.h"
#include "jobs/QueueDriver.h"
#include "list/ConversionList.h"
#include "program/Korvalin.h"
#include "state/PanelModel.h"
#include "tests/jobs/ProgramFolder.h"
#include "tests/support/Clips.h"
#include "tests/support/RecordingMessages.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace kv {
namespace {

// Contains spaces, so it must reach 7-Zip as a single argument; it is also searched for as plain
// text in kv.ini and the log.
const QString kPassword = QStringLiteral("film night 42");

// Returns the first of 7z or 7zz found on PATH, or an empty string when neither is there; SetUp
// skips every test on an empty result.
QString sevenZip() {
    for (const char* name : {"7z", "7zz"}) {
        const QString path = QStandardPaths::findExecutable(QLatin1String(name));
        if (!path.isEmpty())
            return path;
    }
    return {};
}

// 7-Zip's exit code for `arguments`.
int runSevenZip(const QStringList& arguments) {
    QProcess process;
    // Input comes from the null device, so a password prompt from 7-Zip hits end of input instead
    // of blocking.
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(sevenZip(), arguments);
    // A run longer than a minute returns -1, which is not 0 and so fails every check that expects
    // success.
    if (!process.waitForFinished(60000))
        return -1;
    return process.exitCode();
}

class ProtectedArchive : public ::testing::Test {
protected:
    // The process gets one QCoreApplication, made only if another suite has not already made one,
    // and never deleted; argc and argv are static because Qt keeps references to them.
    static void SetUpTestSuite() {
        if (!QCoreApplication::instance()) {
            static int argc = 1;
            static char name[] = "jobs_archive_test";
            static char* argv[] = {name, nullptr};
            new QCoreApplication(argc, argv);
        }
    }

    void SetUp() override {
        if (sevenZip().isEmpty())
            GTEST_SKIP() << "7-Zip is not installed";
        start();
    }

    void TearDown() override {
        if (core)
            core->shutDown();
    }

    // Used for the first start and for the restart: the old core is shut down first, and the new
    // Korvalin opens the same folder.app, so the next core sees what the previous one left there.
    void start() {
        if (core)
            core->shutDown();
        core = std::make_unique<Korvalin>(folder.app, messages, desktop);
        ASSERT_TRUE(core->startUp({}));
        core->setOutcomeSink([this](const JobOutcome& o) { outcomes.append(o); });
        core->outputFolderChosen(false, folder.out);
    }

    // Sets the archive protection window as a user would, and ticks the box.
    void protect(bool deleteAfter) {
        PanelModel& panel = core->panel();
        panel.PasswordEdit.setText(kPassword);
        // userSelect picks item 2 as a click would; the first test expects the same index to come
        // back after a restart.
        panel.EncryptionBox.userSelect(2);
        panel.DeleteFileBox.setChecked(deleteAfter);
        // OK confirms the window's choices before the archive box is ticked.
        panel.OKPassBtn.click();
        panel.MakeAnArchiveChk.setChecked(true);
    }

    void convert(const QString& name) {
        test::ClipSpec clipSpec;
        clipSpec.seconds = 1;
        clipSpec.width = 160;
        clipSpec.height = 120;
        // A one-second 160x120 clip is copied into src/ under the given name, so the output names
        // follow from it: "holiday.mkv" leads to out/holiday.zip.
        core->addFilesChosen({folder.source(test::clip(clipSpec), name)});
        ASSERT_TRUE(core->convertBtnClick());
        QEventLoop loop;
        bool finished = false;
        // The loop ends either on passFinished or after 60 seconds; finished tells the two apart.
        QObject::connect(core.get(), &Korvalin::passFinished, &loop, [&] {
            finished = true;
            loop.quit();
        });
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        loop.exec();
        ASSERT_TRUE(finished);
    }

    QString settingsText() const {
        QFile file(folder.app + QStringLiteral("kv.ini"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    test::ProgramFolder folder;
    test::RecordingMessages messages;
    QuietDesktop desktop;
    std::unique_ptr<Korvalin> core;
    QList<JobOutcome> outcomes;
};

TEST_F(ProtectedArchive, OpensWithTheStoredPasswordAndReplacesTheFilm) {
    protect(/*deleteAfter=*/true);
    convert(QStringLiteral("holiday.mkv"));

    // The archive takes the source's base name with .zip, inside the chosen output folder.
    const QString archive = folder.out + QStringLiteral("holiday.zip");
    ASSERT_TRUE(QFileInfo::exists(archive)) << messages.shown.join(u'\n').toStdString();
    EXPECT_FALSE(QFileInfo::exists(folder.out + QStringLiteral("holiday.mkv")));
    ASSERT_EQ(outcomes.size(), 1);
    EXPECT_TRUE(outcomes[0].produced);
    EXPECT_EQ(outcomes[0].output, archive);

    EXPECT_EQ(runSevenZip({QStringLiteral("t"), QStringLiteral("-p") + kPassword, archive}), 0);
    // A wrong password must fail 7-Zip's test, which shows the archive is really encrypted.
    EXPECT_NE(runSevenZip({QStringLiteral("t"), QStringLiteral("-pwrong"), archive}), 0);
    const QString extracted = folder.dir.path() + QStringLiteral("/x/");
    ASSERT_EQ(runSevenZip({QStringLiteral("x"), QStringLiteral("-p") + kPassword,
                           QStringLiteral("-o") + extracted, archive}),
              0);
    // The film is extracted with the right password into x/ beside the other folders, and its size
    // is checked there.
    EXPECT_GT(QFileInfo(extracted + QStringLiteral("holiday.mkv")).size(), 6150);

    // The password never travels in the clear: not in kv.ini, not in the log.
    EXPECT_FALSE(settingsText().contains(kPassword));
    EXPECT_FALSE(folder.logText().contains(kPassword));
    EXPECT_TRUE(folder.logText().contains(
        QStringLiteral(" Delete converted file after successful archive")));

    // The next start deciphers it back into the window.
    start();
    // After the restart, the window holds the password, the method index and the delete choice
    // read back from the stored settings.
    EXPECT_EQ(core->panel().PasswordEdit.text(), kPassword);
    EXPECT_EQ(core->panel().EncryptionBox.itemIndex(), 2);
    EXPECT_TRUE(core->panel().DeleteFileBox.checked());
}

TEST_F(ProtectedArchive, AFailedArchiveKeepsTheFilm) {
    protect(/*deleteAfter=*/true);
    // A folder where the archive should go: the archive cannot be written.
    ASSERT_TRUE(QDir().mkpath(folder.out + QStringLiteral("holiday.zip")));
    convert(QStringLiteral("holiday.mkv"));

    // The film is still in out/ with its full content, because deletion only follows a complete
    // archive.
    EXPECT_GT(QFileInfo(folder.out + QStringLiteral("holiday.mkv")).size(), 6150);
    // The failure is shown to the user through the recording message sink.
    EXPECT_FALSE(messages.shown.isEmpty());
    EXPECT_FALSE(folder.logText().contains(
        QStringLiteral(" Delete converted file after successful archive")));
}

} // namespace
} // namespace kv
