/*
 * Drives the program's core as if it were started with files named on the command line. The tests
 * check which files enter the conversion list, that a pass starts at once, and that a missing
 * encoder ends the start-up. The fixture builds a fresh program folder in a temporary directory
 * whose lib folder links to each built tool, so a test can delete one link without touching the
 * build. Each job outcome the core reports is gathered in outcomes through the sink set in SetUp,
 * and TearDown shuts the core down.
 */
#include "app/Desktop.h"
#include "jobs/QueueDriver.h"
#include "list/ConversionList.h"
#include "program/Korvalin.h"
#include "tests/runner/QtTestApp.h"
#include "tests/support/Clips.h"
#include "tests/support/RecordingMessages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace kv {
namespace {

// The core on a temporary program folder whose tool folder links to the
// built one.
class CommandLineFiles : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir(dir.path()).mkpath("lib"));
        const QDir lib(QStringLiteral(KORVALIN_BUILD_APP_DIR "/lib"));
        // Links, not copies: removing a link in a test leaves the built tool in place.
        for (const QFileInfo& entry : lib.entryInfoList(QDir::Files | QDir::NoDotAndDotDot))
            ASSERT_TRUE(
                QFile::link(entry.absoluteFilePath(), dir.filePath("lib/" + entry.fileName())));
        // The sink is set before any test calls startUp, so the outcome of the first pass is
        // recorded.
        core.setOutcomeSink([this](const JobOutcome& outcome) { outcomes.push_back(outcome); });
    }
    void TearDown() override { core.shutDown(); }

    QString folder() const { return dir.path() + '/'; }

    QTemporaryDir dir;
    test::RecordingMessages messages;
    QuietDesktop desktop;
    // Declared after dir, messages and desktop, so those members already exist when the core is
    // built from them.
    Korvalin core{dir.path() + '/', messages, desktop};
    std::vector<JobOutcome> outcomes;
};

TEST_F(CommandLineFiles, OnlyTheSupportedFileIsAddedAndConvertedAtOnce) {
    const QString clip = test::copyAs(test::clip({}), dir.path(), "film.mkv");
    ASSERT_FALSE(clip.isEmpty());
    const QString unsupported = test::textFileNamed(dir.path(), "notes.xyz");

    // The unsupported file is listed first, which shows that skipping it does not keep the
    // supported file after it out of the list.
    ASSERT_TRUE(core.startUp({unsupported, clip}));
    ASSERT_EQ(core.list().count(), 1);
    EXPECT_EQ(core.list().line(0), clip);
    EXPECT_TRUE(core.queue().passRunning());

    // Pumps events for at most 120000 ms until the pass ends; the finished entry is then expected
    // to be gone from the list.
    ASSERT_TRUE(test::runEventsUntil([this] { return !core.queue().passRunning(); }, 120000));
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].source, clip);
    EXPECT_TRUE(outcomes[0].produced) << outcomes[0].reason.toStdString();
    EXPECT_TRUE(core.list().isEmpty());
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.shown.join('\n').toStdString();
}

TEST_F(CommandLineFiles, AnUnsupportedFileAloneStartsNothing) {
    const QString unsupported = test::textFileNamed(dir.path(), "notes.xyz");
    // A missing path is passed as well; neither it nor the unsupported file enters the list, yet
    // startUp still returns true.
    ASSERT_TRUE(core.startUp({unsupported, folder() + "missing.mkv"}));
    EXPECT_TRUE(core.list().isEmpty());
    EXPECT_FALSE(core.queue().passRunning());
    EXPECT_TRUE(outcomes.empty());
}

TEST_F(CommandLineFiles, MissingEncoderEndsTheStartUp) {
    // The link is removed before startUp so the tool check fails, while the expected message still
    // names the .exe file.
    ASSERT_TRUE(QFile::remove(dir.filePath("lib/HandBrakeCLI")));
    const QString clip = test::copyAs(test::clip({}), dir.path(), "film.mkv");
    EXPECT_FALSE(core.startUp({clip}));
    EXPECT_EQ(messages.shown,
              QStringList{"ERROR while loading HandBrakeCLI.exe. The program abort."});
    EXPECT_FALSE(core.queue().passRunning());
    EXPECT_TRUE(outcomes.empty());
}

} // namespace
} // namespace kv
