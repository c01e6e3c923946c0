// `korvalin --batch` on real files: its lines and its exit status.

#include "tests/jobs/ProgramFolder.h"
#include "tests/support/Clips.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace kv {
namespace {

struct BatchResult {
    int status = -1;
    QString out;
    QString err;
};

class BatchRun : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.dir.isValid());
        // A copy, not a link: the program's folder is where its executable
        // really lies, and kv.ini and log.txt must go to this test's folder.
        ASSERT_TRUE(QFile::copy(QStringLiteral(KORVALIN_PROGRAM), program()));
    }

    QString program() const { return folder.app + QStringLiteral("korvalin"); }

    BatchResult run(const QStringList& files, const QString& encoder = {}) {
        QProcess korvalin;
        if (!encoder.isEmpty()) {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("KORVALIN_HANDBRAKE"), encoder);
            korvalin.setProcessEnvironment(env);
        }
        korvalin.setProgram(program());
        korvalin.setArguments(QStringList{QStringLiteral("--batch")} + files);
        korvalin.start();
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

    QString videoSource(const QString& name) {
        test::ClipSpec clipSpec;
        clipSpec.seconds = 1;
        clipSpec.width = 160;
        clipSpec.height = 120;
        clipSpec.audio = {test::AudioTrackSpec{}};
        return folder.source(test::clip(clipSpec), name);
    }

    test::ProgramFolder folder;
};

TEST_F(BatchRun, ConvertsAndPrintsTheOutputPath) {
    const QString source = videoSource(QStringLiteral("batch.mkv"));
    const BatchResult r = run({source});

    EXPECT_EQ(r.status, 0) << r.out.toStdString() << r.err.toStdString();
    const QString output = folder.src + QStringLiteral("batch_");
    EXPECT_TRUE(r.out.contains(QStringLiteral("Converting: ") + source + QLatin1Char('\n')))
        << r.out.toStdString();
    // The source is an MKV beside which the result goes: a new name.
    const qsizetype done =
        r.out.indexOf(QStringLiteral("Done: ") + source + QStringLiteral(" -> "));
    ASSERT_GE(done, 0) << r.out.toStdString();
    const QString path = r.out.mid(done).section(QStringLiteral(" -> "), 1).section(u'\n', 0, 0);
    EXPECT_TRUE(path.startsWith(output)) << path.toStdString();
    EXPECT_GT(QFileInfo(path).size(), 6150);
    EXPECT_TRUE(QFileInfo::exists(folder.app + QStringLiteral("log.txt")));
}

TEST_F(BatchRun, FailsWhenAnEntryFailsButConvertsTheRest) {
    const QString text = test::textFileNamed(folder.src, QStringLiteral("text.avi"));
    const QString source = videoSource(QStringLiteral("good.mp4"));
    const BatchResult r = run({text, source});

    EXPECT_NE(r.status, 0);
    EXPECT_TRUE(r.out.contains(QStringLiteral("Failed: ") + text)) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("Done: ") + source + QStringLiteral(" -> ") +
                               folder.src + QStringLiteral("good.mkv\n")))
        << r.out.toStdString();
}

TEST_F(BatchRun, AResultOfAnEncoderThatFailedIsNotSuccess) {
    // An encoder that writes a plausible file and then fails.
    const QString encoder = folder.dir.filePath(QStringLiteral("failing-encoder"));
    QFile script(encoder);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\n"
                 "while [ $# -gt 0 ]; do [ \"$1\" = -o ] && out=$2; shift; done\n"
                 "head -c 20000 /dev/zero > \"$out\"\n"
                 "exit 3\n");
    script.close();
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString source = videoSource(QStringLiteral("broken.mp4"));
    const BatchResult r = run({source}, encoder);

    EXPECT_NE(r.status, 0);
    // Its file may hold only part of the film: it never takes the film's name.
    EXPECT_TRUE(r.out.contains(QStringLiteral("Failed: ") + source +
                               QStringLiteral(" (the encoder ended with exit code 3; its partial "
                                              "output was removed)")))
        << r.out.toStdString();
    EXPECT_FALSE(QFileInfo::exists(folder.src + QStringLiteral("broken.mkv")));
    EXPECT_FALSE(QFileInfo::exists(folder.src + QStringLiteral("broken.kvpart.mkv")));
}

TEST_F(BatchRun, FailsForAFileThatCannotBeAdded) {
    const BatchResult r = run({folder.src + QStringLiteral("missing.mkv")});
    EXPECT_NE(r.status, 0);
    EXPECT_TRUE(r.err.contains(QStringLiteral("not added"))) << r.err.toStdString();
}

} // namespace
} // namespace kv
