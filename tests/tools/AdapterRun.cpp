/*
 * Finds the adapter executable and runs it once as a child process, collecting its exit code and
 * both output streams after it ends.
 */
#include "AdapterRun.h"

#include <QDir>
#include <QProcess>

namespace kv::test {

QString adapterPath() {
    const QString appDir =
        qEnvironmentVariable("KORVALIN_APP_DIR", QStringLiteral(KORVALIN_BUILD_APP_DIR));
    return QDir(appDir).filePath(QStringLiteral("lib/HandBrakeCLI"));
}

AdapterResult runAdapter(const QStringList& arguments, const QString& workingFolder,
                         const QProcessEnvironment& environment) {
    QProcess process;
    process.setProgram(adapterPath());
    process.setArguments(arguments);
    process.setWorkingDirectory(workingFolder);
    process.setProcessEnvironment(environment);
    process.start();
    AdapterResult result;
    // A program that fails to start within 10 s leaves the default result: not finished, exit code
    // -1, no output.
    if (!process.waitForStarted(10000)) {
        return result;
    }
    result.finished = process.waitForFinished(60000);
    // A run longer than 60 s is killed; killed or crashed runs report exit code -1.
    if (!result.finished) {
        process.kill();
        process.waitForFinished(5000);
    }
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

} // namespace kv::test
