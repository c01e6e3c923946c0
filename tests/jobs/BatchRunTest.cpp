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

// status holds the exit code of a normal exit, and stays -1 after a crash or a timeout.
struct BatchResult {
    int status = -1;
    QString out;
    QString err;
};

class BatchRun : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test writes into this temporary folder, so it must exist.
        ASSERT_TRUE(folder.dir.isValid());
        // A copy, not a link: the program's folder is where its executable
        // really lies, and kv.ini and log.txt must go to this test's folder.
        ASSERT_TRUE(QFile::copy(QStringLiteral(KORVALIN_PROGRAM), program()));
    }

    QString program() const { return folder.app + QStringLiteral("korvalin"); }

    // Runs the copied program with --batch and the given files. An encoder, when given, is passed
    // in KORVALIN_HANDBRAKE on top of the system environment; otherwise the environment is
    // inherited unchanged.
    BatchResult run(const QStringList& files, const QString& encoder = {},
                    const QString& workingFolder = {}) {
        QProcess korvalin;
        if (!workingFolder.isEmpty())
            korvalin.setWorkingDirectory(workingFolder);
        if (!encoder.isEmpty()) {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("KORVALIN_HANDBRAKE"), encoder);
            korvalin.setProcessEnvironment(env);
        }
        korvalin.setProgram(program());
        korvalin.setArguments(QStringList{QStringLiteral("--batch")} + files);
        korvalin.start();
        BatchResult r;
        // After two minutes the process is killed and waited for, so no run outlives the test, and
        // an empty result with status -1 is returned.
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

    // A one-second 160x120 clip with one audio track, placed in the folder's source folder under
    // the given name; returns its path there.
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
    // The source is an mkv, so the output cannot take its name; only the beginning, batch_, is
    // checked.
    const QString output = folder.src + QStringLiteral("batch_");
    EXPECT_TRUE(r.out.contains(QStringLiteral("Converting: ") + source + QLatin1Char('\n')))
        << r.out.toStdString();
    // The source is an MKV beside which the result goes: a new name.
    const qsizetype done =
        r.out.indexOf(QStringLiteral("Done: ") + source + QStringLiteral(" -> "));
    ASSERT_GE(done, 0) << r.out.toStdString();
    // The path runs from just after " -> " on the Done line to the end of that line.
    const QString path = r.out.mid(done).section(QStringLiteral(" -> "), 1).section(u'\n', 0, 0);
    EXPECT_TRUE(path.startsWith(output)) << path.toStdString();
    EXPECT_GT(QFileInfo(path).size(), 6150);
    // The log goes beside the copied program, not beside the build's one.
    EXPECT_TRUE(QFileInfo::exists(folder.app + QStringLiteral("log.txt")));
}

TEST_F(BatchRun, FailsWhenAnEntryFailsButConvertsTheRest) {
    // A text file named as a video fails, while the next entry is still converted.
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
    // The script takes the argument after -o as its output, fills it with 20000 zero bytes and
    // exits with 3, so only the exit code reveals the failure.
    script.write("#!/bin/sh\n"
                 "while [ $# -gt 0 ]; do [ \"$1\" = -o ] && out=$2; shift; done\n"
                 "head -c 20000 /dev/zero > \"$out\"\n"
                 "exit 3\n");
    script.close();
    // Only the owner may read, write and run it.
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString source = videoSource(QStringLiteral("broken.mp4"));
    const BatchResult r = run({source}, encoder);

    EXPECT_NE(r.status, 0);
    // Its file may hold only part of the film: it never takes the film's name.
    EXPECT_TRUE(r.out.contains(QStringLiteral("Failed: ") + source +
                               QStringLiteral(" (the encoder ended with exit code 3; its partial "
                                              "output was removed)")))
        << r.out.toStdString();
    // Neither the final name nor the .kvpart.mkv name may be left behind.
    EXPECT_FALSE(QFileInfo::exists(folder.src + QStringLiteral("broken.mkv")));
    EXPECT_FALSE(QFileInfo::exists(folder.src + QStringLiteral("broken.kvpart.mkv")));
}

TEST_F(BatchRun, FailsForAFileThatCannotBeAdded) {
    const BatchResult r = run({folder.src + QStringLiteral("missing.mkv")});
    EXPECT_NE(r.status, 0);
    // A missing file is reported on standard error as not added, and the run fails.
    EXPECT_TRUE(r.err.contains(QStringLiteral("not added"))) << r.err.toStdString();
}

TEST_F(BatchRun, RelativeNamesConvertFromTheCurrentFolder) {
    videoSource(QStringLiteral("clip.mp4"));
    test::ClipSpec toneSpec;
    toneSpec.extension = QStringLiteral("m4a");
    toneSpec.video = false;
    toneSpec.seconds = 2;
    toneSpec.audio = {test::AudioTrackSpec{}};
    const QString tone = folder.source(test::clip(toneSpec), QStringLiteral("tone.m4a"));
    ASSERT_FALSE(tone.isEmpty());
    // The same file once relative and once absolute is one entry.
    const BatchResult r =
        run({QStringLiteral("clip.mp4"), QStringLiteral("./tone.m4a"), tone}, {}, folder.src);

    // Relative names resolve against folder.src, the working folder, and are printed as absolute
    // paths.
    EXPECT_TRUE(r.out.contains(QStringLiteral("Done: ") + folder.src +
                               QStringLiteral("clip.mp4 -> ") + folder.src +
                               QStringLiteral("clip.mkv\n")))
        << r.out.toStdString() << r.err.toStdString();
    // The audio-only source becomes an mp3 in downloads under the program folder, not beside the
    // source.
    const QString mp3 = folder.app + QStringLiteral("downloads/tone.mp3");
    EXPECT_TRUE(r.out.contains(QStringLiteral("Done: ") + tone + QStringLiteral(" -> ") + mp3))
        << r.out.toStdString();
    EXPECT_GT(QFileInfo(folder.src + QStringLiteral("clip.mkv")).size(), 6150);
    EXPECT_NEAR(test::probeDuration(mp3), 2.0, 0.15);
    // Three names but two conversions: the second naming of tone.m4a is the one file reported as
    // not added.
    EXPECT_EQ(r.out.count(QStringLiteral("Done: ")), 2);
    EXPECT_TRUE(r.err.contains(QStringLiteral("1 file(s) were not added"))) << r.err.toStdString();
}

TEST_F(BatchRun, RelativeOutputFolderInSettingsLiesInTheProgramFolder) {
    QFile ini(folder.app + QStringLiteral("kv.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // A settings file in the program folder, with CRLF line ends, that gives a relative output
    // folder.
    ini.write("[Korvalin]\r\nOutputFolder=films\r\n");
    ini.close();
    const QString source = videoSource(QStringLiteral("kept.mkv"));
    const BatchResult r = run({source}, {}, folder.src);

    EXPECT_EQ(r.status, 0) << r.out.toStdString() << r.err.toStdString();
    // The run's working folder is the source folder, yet films is found under the program folder.
    EXPECT_TRUE(
        r.out.contains(QStringLiteral(" -> ") + folder.app + QStringLiteral("films/kept.mkv\n")))
        << r.out.toStdString();
    EXPECT_GT(QFileInfo(folder.app + QStringLiteral("films/kept.mkv")).size(), 6150);
}

TEST_F(BatchRun, AMissingMp3EncoderIsNamed) {
    // A tool folder of its own: the build's tools without lame.
    ASSERT_TRUE(QFile::remove(folder.app + QStringLiteral("lib")));
    QDir().mkpath(folder.app + QStringLiteral("lib"));
    const QDir buildLib(QStringLiteral(KORVALIN_BUILD_APP_DIR "/lib"));
    for (const QString& name :
         buildLib.entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot)) {
        if (name != QLatin1String("lame"))
            QFile::link(buildLib.filePath(name), folder.app + QStringLiteral("lib/") + name);
    }
    test::ClipSpec wav;
    wav.extension = QStringLiteral("wav");
    wav.video = false;
    wav.seconds = 1;
    // A pcm_s16le wav, so the job needs the MP3 encoder.
    wav.audio = {test::AudioTrackSpec{QStringLiteral("pcm_s16le"), {}}};
    const QString source = folder.source(test::clip(wav), QStringLiteral("song.wav"));
    const BatchResult r = run({source});

    EXPECT_NE(r.status, 0);
    // The failure names the full path at which lame was looked for.
    EXPECT_TRUE(r.out.contains(QStringLiteral("Failed: ") + source +
                               QStringLiteral(" (the MP3 encoder ") + folder.app +
                               QStringLiteral("lib/lame could not be started)")))
        << r.out.toStdString();
}

TEST_F(BatchRun, NamesThatDifferOnlyInCaseAreTwoFiles) {
    const QString upper = videoSource(QStringLiteral("Case.avi"));
    const QString lower = videoSource(QStringLiteral("case.avi"));
    // The two names differ only in case; both must convert, and the run succeeds.
    const BatchResult r = run({upper, lower});

    EXPECT_EQ(r.status, 0) << r.out.toStdString() << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("Done: ") + upper)) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("Done: ") + lower)) << r.out.toStdString();
}

TEST_F(BatchRun, ANameBeginningWithDashesIsAFileAfterTheDoubleDash) {
    const QString source = videoSource(QStringLiteral("--help.avi"));
    // "--" ends the options, so "--help.avi" is taken as a file and no usage text is printed.
    const BatchResult r = run({QStringLiteral("--"), QStringLiteral("--help.avi")}, {}, folder.src);

    EXPECT_EQ(r.status, 0) << r.out.toStdString() << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("Done: ") + source)) << r.out.toStdString();
    EXPECT_FALSE(r.out.contains(QStringLiteral("Usage:")));
}

TEST_F(BatchRun, ANameThatIsNotUtf8IsReportedByName) {
    // QProcess takes text arguments, so the shell's printf makes the name's
    // bytes, for the copy and for the program's argument alike.
    videoSource(QStringLiteral("plain.avi"));
    // The name is built in the shell: printf turns \377 into the single byte 0xFF, which is not
    // valid UTF-8, inside the folder that %1 fills in.
    const QString badName = QStringLiteral("\"$(printf '%1bad\\377 name.avi')\"").arg(folder.src);
    // cp copies plain.avi, given as $1, to the name with that byte.
    ASSERT_EQ(QProcess::execute(QStringLiteral("/bin/sh"),
                                {QStringLiteral("-c"), QStringLiteral("cp \"$1\" ") + badName,
                                 QStringLiteral("sh"), folder.src + QStringLiteral("plain.avi")}),
              0);
    QProcess korvalin;
    // The program is passed as $0 and started with exec, so the same shell-made bytes reach it as
    // its argument.
    korvalin.start(
        QStringLiteral("/bin/sh"),
        {QStringLiteral("-c"), QStringLiteral("exec \"$0\" --batch ") + badName, program()});
    ASSERT_TRUE(korvalin.waitForFinished(60000));
    const QString err = QString::fromUtf8(korvalin.readAllStandardError());
    EXPECT_NE(korvalin.exitCode(), 0);
    // The name is reported with the byte written as \xFF and with the reason, rather than as
    // missing or not supported.
    EXPECT_TRUE(err.contains(QStringLiteral("Not added: ") + folder.src +
                             QStringLiteral("bad\\xFF name.avi (its name is not valid UTF-8)")))
        << err.toStdString();
    EXPECT_FALSE(err.contains(QStringLiteral("missing or not supported"))) << err.toStdString();
}

} // namespace
} // namespace kv
