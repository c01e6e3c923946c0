/*
 * Runs the built korvalin program as a child process with --report and checks its exit status,
 * standard output and standard error. The expected bytes are computed in this process by the same
 * chain, readMediaReport, memoText, alignedReportLines and reportFileBytes, so the printed and the
 * saved form must match it byte for byte. The cases cover printing, --save, unreadable files and
 * folders, an unwritable save path and a missing file argument, with statuses 0, 1 and 2.
 */
#include "analysis/MediaInfoLibrary.h"
#include "analysis/report/MediaReport.h"
#include "analysis/report/ReportText.h"
#include "tests/support/Clips.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kv::test {
namespace {

struct ProgramRun {
    // Stays -1 when the program crashed or was killed.
    int status = -1;
    QByteArray out;
    QByteArray err;
};

ProgramRun korvalin(const QStringList& arguments) {
    QProcess process;
    // No display: the report must not need one.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Without these variables no display is reachable, so a report that needed one would fail
    // here.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QLatin1String(name));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(KORVALIN_BUILD_APP_DIR "/korvalin"), arguments);
    // EXPECT, because a function returning a value cannot use ASSERT; after a timeout, whatever
    // was read is still returned.
    EXPECT_TRUE(process.waitForFinished(60000));
    // The exit code counts only on a normal exit.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput(), process.readAllStandardError()};
}

// The saved form as the program computes it in this process.
QByteArray expectedReport(const QStringList& paths) {
    MediaInfoLibrary library;
    // Loads the library that pathIn finds in the build's program folder.
    EXPECT_TRUE(library.load(MediaInfoLibrary::pathIn(QStringLiteral(KORVALIN_BUILD_APP_DIR "/"))));
    QStringList lines;
    for (const QString& path : paths)
        lines += alignedReportLines(readMediaReport(&library, path).memoText());
    return reportFileBytes(lines);
}

TEST(ReportCommand, PrintsTheSavedFormAndExitsZero) {
    ClipSpec clipSpec;
    clipSpec.audio = {{QStringLiteral("aac"), QStringLiteral("eng")}};
    const QString path = clip(clipSpec);
    const ProgramRun run = korvalin({"--report", path});
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
    // Labels are padded with spaces to one column, and lines end in CRLF; no tab may remain.
    EXPECT_TRUE(run.out.startsWith("General\r\nComplete name                : " + path.toUtf8() +
                                   "\r\nFormat                       : Matroska\r\n"))
        << run.out.toStdString();
    EXPECT_TRUE(run.out.contains("\r\nVideo\r\n"));
    EXPECT_TRUE(run.out.contains("\r\nWidth                        : 320 pixels\r\n"));
    EXPECT_FALSE(run.out.contains('\t'));
    EXPECT_EQ(run.out, expectedReport({path}));
}

TEST(ReportCommand, UnreadableFileIsNamedOnStandardErrorAndFailsTheRun) {
    QTemporaryDir dir;
    const QString good = clip({});
    const QString missing = dir.filePath("missing.mkv");
    // The missing file comes first and the readable one second: the run fails with status 1, but
    // the readable file's report is still printed on its own.
    const ProgramRun run = korvalin({"--report", missing, good});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.err.contains("missing.mkv")) << run.err.toStdString();
    // The readable file is still reported.
    EXPECT_EQ(run.out, expectedReport({good}));

    // A folder as the only source prints nothing on standard output and fails with an error
    // message.
    const ProgramRun folder = korvalin({"--report", dir.path()});
    EXPECT_EQ(folder.status, 1);
    EXPECT_TRUE(folder.out.isEmpty());
    EXPECT_FALSE(folder.err.isEmpty());
}

TEST(ReportCommand, SaveWritesTheFileInsteadOfPrinting) {
    QTemporaryDir dir;
    const QString a = clip({});
    ClipSpec two;
    two.audio = {{}, {}};
    const QString b = clip(two);
    const QString out = dir.filePath("report.txt");
    // With --save, standard output stays empty, and the file holds both reports: two "General"
    // headers, and "Audio #2" from the second clip's two audio tracks.
    const ProgramRun run = korvalin({"--report", a, b, "--save", out});
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.isEmpty());
    QFile file(out);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_EQ(bytes, expectedReport({a, b}));
    EXPECT_EQ(bytes.count("General\r\n"), 2);
    EXPECT_TRUE(bytes.contains("\r\nAudio #2\r\n"));

    const ProgramRun unwritable =
        korvalin({"--report", a, "--save", dir.filePath("no/such/x.txt")});
    EXPECT_EQ(unwritable.status, 1);
    EXPECT_FALSE(unwritable.err.isEmpty());
}

TEST(ReportCommand, NoFileIsAUsageError) {
    const ProgramRun run = korvalin({"--report"});
    // Giving no file at all is a usage error, with status 2.
    EXPECT_EQ(run.status, 2);
    EXPECT_FALSE(run.err.isEmpty());
}

} // namespace
} // namespace kv::test
