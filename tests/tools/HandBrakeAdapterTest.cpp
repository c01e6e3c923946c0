/*
 * Tests the adapter by pointing KORVALIN_HANDBRAKE at small shell scripts that stand in for the
 * encoder. Each test writes its script into a fresh temporary folder and checks how the adapter
 * rewrites arguments, forwards output and exit codes, and carries termination and death on to the
 * encoder. waitingEncoder leaves its pid in the working folder, so childIdIn and alive can watch
 * the encoder after the adapter is gone.
 */
#include "AdapterRun.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <sys/types.h>

namespace {

using kv::test::adapterPath;
using kv::test::runAdapter;

// Prints each argument on a line (and the content of a /dev/fd/ argument),
// a progress update the way the encoder writes it, a log line on stderr,
// then reads its standard input to the end and exits 7.
const char* echoingEncoder = R"(#!/bin/sh
for a in "$@"; do
    printf '%s\n' "$a"
    case "$a" in /dev/fd/*) cat "$a" ;; esac
done
printf '\rEncoding: task 1 of 1, 5.00 %%'
echo 'log line' >&2
cat
exit 7
)";

class HandBrakeAdapter : public testing::Test {
protected:
    // If the temporary folder cannot be made, the test stops before any script path is used.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // The script is made executable by its owner only. The returned environment is the system one
    // plus KORVALIN_HANDBRAKE naming the script, for runAdapter or a bare QProcess.
    QProcessEnvironment withEncoder(const char* script) {
        const QString path = dir.filePath(QStringLiteral("fake-encoder"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(script);
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("KORVALIN_HANDBRAKE"), path);
        return environment;
    }

    // canonicalPath resolves links, so the expected preset file lies beside the real adapter file.
    static QString presetsFile() {
        return QFileInfo(adapterPath()).canonicalPath() + QStringLiteral("/presets.json");
    }

    QTemporaryDir dir;
};

// Expected mapping: a --preset-import-file pair naming presets.json follows the input; the quotes
// around the preset name are dropped; paths with blanks and quotes stay single arguments; "mkv"
// becomes "av_mkv"; the bare progress line gains a zeroed rate part and an unknown ETA. The
// script's final cat returns only at end of input, so a finished run shows the encoder's standard
// input ended.
TEST_F(HandBrakeAdapter, RunsTheEncoderWithMappedArgumentsAndPassesItsOutputAndExitCode) {
    const auto result = runAdapter({QStringLiteral("-i"), QStringLiteral("/v/my  film.avi"),
                                    QStringLiteral("--preset=\"iPhone & iPod Touch\""),
                                    QStringLiteral("-o"), QStringLiteral("-dash 'quoted\".mkv"),
                                    QStringLiteral("-f"), QStringLiteral("mkv")},
                                   dir.path(), withEncoder(echoingEncoder));

    ASSERT_TRUE(result.finished) << "the encoder waited on its standard input";
    EXPECT_EQ(result.exitCode, 7);
    const QByteArray expected =
        "-i\n/v/my  film.avi\n--preset-import-file\n" + presetsFile().toUtf8() +
        "\n--preset=iPhone & iPod Touch\n-o\n-dash 'quoted\".mkv\n"
        "-f\nav_mkv\n\rEncoding: task 1 of 1, 5.00 % (0.00 fps, avg 0.00 fps, "
        "ETA --h--m--s)";
    EXPECT_EQ(result.out, expected);
    EXPECT_EQ(result.err, "log line\n");
}

// The script prints each argument and cats any /dev/fd/ path, so the third line proves the
// comma-free descriptor path still reads the original file.
TEST_F(HandBrakeAdapter, HandsASubtitlePathWithACommaOverUnsplit) {
    const QString srt = dir.filePath(QStringLiteral("one, two.srt"));
    QFile file(srt);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("SUBTITLE TEXT\n");
    file.close();

    const auto result =
        runAdapter({QStringLiteral("--srt-file"), srt}, dir.path(), withEncoder(echoingEncoder));

    ASSERT_TRUE(result.finished);
    const QList<QByteArray> lines = result.out.split('\n');
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines[0], "--srt-file");
    EXPECT_TRUE(lines[1].startsWith("/dev/fd/")) << lines[1].constData();
    EXPECT_FALSE(lines[1].contains(','));
    EXPECT_EQ(lines[2], "SUBTITLE TEXT");
}

// exec makes sleep the whole encoder; the adapter must end within 5 s of SIGTERM instead of after
// the 30 s sleep.
TEST_F(HandBrakeAdapter, TerminatingTheAdapterEndsTheEncoder) {
    QProcess process;
    process.setProgram(adapterPath());
    process.setProcessEnvironment(withEncoder("#!/bin/sh\nexec sleep 30\n"));
    process.start();
    ASSERT_TRUE(process.waitForStarted(10000));
    QElapsedTimer clock;
    clock.start();
    process.terminate();
    ASSERT_TRUE(process.waitForFinished(5000));
    EXPECT_LT(clock.elapsed(), 5000);
}

// Writes its process id to the file "pid" and a progress update, then waits.
const char* waitingEncoder = R"(#!/bin/sh
echo $$ > pid
printf '\rEncoding: task 1 of 1, 5.00 %%'
exec sleep 30
)";

// Returns 0 when the pid file is missing or unreadable, which the test rejects.
pid_t childIdIn(const QString& folder) {
    QFile file(QDir(folder).filePath(QStringLiteral("pid")));
    return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed().toInt() : 0;
}

bool alive(pid_t pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) {
        return false;
    }
    // A zombie waits only for its new parent to collect it.
    const QByteArray text = stat.readAll();
    // The state letter follows ") " after the command name in /proc/PID/stat; searching for the
    // last ')' copes with names that contain parentheses. A Z state counts as dead.
    return !text.mid(text.lastIndexOf(')') + 2, 1).startsWith('Z');
}

TEST_F(HandBrakeAdapter, AnUpdateArrivesWhileTheEncoderRuns) {
    QProcess process;
    process.setProgram(adapterPath());
    process.setWorkingDirectory(dir.path());
    process.setProcessEnvironment(withEncoder(waitingEncoder));
    process.start();
    ASSERT_TRUE(process.waitForStarted(10000));
    QByteArray out;
    QElapsedTimer clock;
    clock.start();
    // Reads until the completed update ends with ')', 5 s pass, or no data arrives for 5 s.
    while (!out.endsWith(')') && clock.elapsed() < 5000 && process.waitForReadyRead(5000)) {
        out += process.readAllStandardOutput();
    }
    EXPECT_EQ(out, "\rEncoding: task 1 of 1, 5.00 % (0.00 fps, avg 0.00 fps, ETA --h--m--s)");
    // The adapter is still running, so the update was forwarded as it arrived rather than at exit.
    EXPECT_EQ(process.state(), QProcess::Running);
    process.kill();
    process.waitForFinished(5000);
}

TEST_F(HandBrakeAdapter, TheEncoderDiesWithTheAdapter) {
    QProcess process;
    process.setProgram(adapterPath());
    process.setWorkingDirectory(dir.path());
    process.setProcessEnvironment(withEncoder(waitingEncoder));
    process.start();
    ASSERT_TRUE(process.waitForStarted(10000));
    // The script writes its pid file before printing, so the first output means the pid can be
    // read.
    ASSERT_TRUE(process.waitForReadyRead(5000));
    const pid_t encoder = childIdIn(dir.path());
    ASSERT_GT(encoder, 0);
    ASSERT_TRUE(alive(encoder));
    // SIGKILL cannot be caught, so the encoder has to die without the adapter running any handler;
    // the loop allows it 5 s.
    process.kill();
    ASSERT_TRUE(process.waitForFinished(5000));
    QElapsedTimer clock;
    clock.start();
    while (alive(encoder) && clock.elapsed() < 5000) {
        QThread::msleep(20);
    }
    EXPECT_FALSE(alive(encoder));
}

// The encoder gets the signal, and the adapter waits for it to end and
// passes its exit code on.
TEST_F(HandBrakeAdapter, PassesTerminationOnAndWaitsForTheEncoder) {
    QProcess process;
    process.setProgram(adapterPath());
    process.setWorkingDirectory(dir.path());
    // The sleep runs in the background and the script waits on it, so the trap runs as soon as
    // TERM arrives; the trap kills the sleep, prints "stopping" and exits 3.
    process.setProcessEnvironment(withEncoder(R"(#!/bin/sh
trap 'kill $!; echo stopping; exit 3' TERM
sleep 30 >/dev/null 2>&1 &
echo started
wait $!
)"));
    process.start();
    ASSERT_TRUE(process.waitForStarted(10000));
    // Waiting for "started" ensures the trap is installed before the signal is sent.
    ASSERT_TRUE(process.waitForReadyRead(5000));
    process.terminate();
    ASSERT_TRUE(process.waitForFinished(5000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 3);
    EXPECT_EQ(process.readAllStandardOutput(), "started\nstopping\n");
}

TEST_F(HandBrakeAdapter, AMissingEncoderIsReported) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("KORVALIN_HANDBRAKE"), dir.filePath(QStringLiteral("none")));
    const auto result =
        runAdapter({QStringLiteral("-i"), QStringLiteral("x")}, dir.path(), environment);
    // A missing encoder must give exit code 127 and a "cannot start" message on stderr, with
    // nothing on stdout.
    EXPECT_EQ(result.exitCode, 127);
    EXPECT_TRUE(result.err.contains("cannot start")) << result.err.constData();
    EXPECT_TRUE(result.out.isEmpty());
}

// With the encoder variable naming the adapter itself, the run must finish with code 2.
TEST_F(HandBrakeAdapter, RefusesToRunItselfAsTheEncoder) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("KORVALIN_HANDBRAKE"), adapterPath());
    const auto result = runAdapter({}, dir.path(), environment);
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 2);
}

} // namespace
