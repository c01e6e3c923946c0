/*
 * Builds a throwaway folder layout for each test and asks ffprobe about the media a test produced.
 * The constructor creates app/ and src/ under a QTemporaryDir and symlinks the build's lib/ and
 * languages/ into app/, so the program finds its tools without copying them; out/ is only named
 * here and left for the program to create. source() copies a clip into src/, logText() reads
 * app/log.txt, and the two probe functions run ffprobe synchronously with a 30-second limit.
 */
#include "tests/jobs/ProgramFolder.h"

#include "tests/support/Clips.h"

#include <QDir>
#include <QFile>
#include <QProcess>

namespace kv::test {

ProgramFolder::ProgramFolder() {
    if (qEnvironmentVariableIsSet("KORVALIN_KEEP_TEST_FOLDERS"))
        dir.setAutoRemove(false); // to look at log.txt and the results after a failure
    app = dir.path() + QStringLiteral("/app/");
    src = dir.path() + QStringLiteral("/src/");
    out = dir.path() + QStringLiteral("/out/");
    QDir().mkpath(app);
    QDir().mkpath(src);
    // Links rather than copies, so every test's app/ shares the build's lib/ and languages/
    // folders.
    QFile::link(QStringLiteral(KORVALIN_BUILD_APP_DIR "/lib"), app + QStringLiteral("lib"));
    QFile::link(QStringLiteral(KORVALIN_BUILD_APP_DIR "/languages"),
                app + QStringLiteral("languages"));
}

QString ProgramFolder::source(const QString& clipPath, const QString& name) const {
    // An empty clip path gives an empty QString without copying anything, so callers can check the
    // result with isEmpty().
    return clipPath.isEmpty() ? QString() : copyAs(clipPath, src, name);
}

QString ProgramFolder::logText() const {
    QFile file(app + QStringLiteral("log.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

double probeDuration(const QString& path) {
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                 QStringLiteral("format=duration"), QStringLiteral("-of"),
                 QStringLiteral("default=noprint_wrappers=1:nokey=1"), path});
    // Both a run longer than 30 seconds and a nonzero exit give -1, the same value as unreadable
    // output.
    if (!probe.waitForFinished(30000) || probe.exitCode() != 0)
        return -1;
    bool ok = false;
    const double seconds = QString::fromUtf8(probe.readAllStandardOutput()).trimmed().toDouble(&ok);
    return ok ? seconds : -1;
}

QString probeSize(const QString& path) {
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"),
                 QStringLiteral("v:0"), QStringLiteral("-show_entries"),
                 QStringLiteral("stream=width,height"), QStringLiteral("-of"),
                 QStringLiteral("csv=p=0"), path});
    // On a timeout or error this returns whatever ffprobe printed, often an empty string; on
    // success csv=p=0 gives e.g. "160,120".
    probe.waitForFinished(30000);
    return QString::fromUtf8(probe.readAllStandardOutput()).trimmed();
}

} // namespace kv::test
