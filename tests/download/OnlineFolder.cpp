/*
 * Builds a throwaway program folder for download tests and runs a local web server over one of its
 * folders. The constructor lays out a temporary directory: app/lib gets one link per file of the
 * built tool folder, app/languages links to the built languages folder, srv/ and src/ are created
 * empty, and two one-line site lists are written into lib. LocalServer starts serve.py with
 * python3 on a folder, takes the port from the first line the script prints, and stops the script
 * when destroyed by closing its input.
 */
#include "tests/download/OnlineFolder.h"

#include <QDir>
#include <QFile>

namespace kv::test {

namespace {

// A file that cannot be opened is skipped without any report, so the list is simply absent.
void writeText(const QString& path, const QByteArray& text) {
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(text);
}

} // namespace

OnlineFolder::OnlineFolder() {
    // With KORVALIN_KEEP_TEST_FOLDERS set, the temporary directory stays on disk after the test so
    // its contents can be inspected.
    if (qEnvironmentVariableIsSet("KORVALIN_KEEP_TEST_FOLDERS"))
        dir.setAutoRemove(false);
    app = dir.path() + QStringLiteral("/app/");
    lib = app + QStringLiteral("lib/");
    srv = dir.path() + QStringLiteral("/srv/");
    src = dir.path() + QStringLiteral("/src/");
    // mkpath also creates app/ on the way to app/lib/, because lib lies under app.
    for (const QString& folder : {lib, srv, src})
        QDir().mkpath(folder);
    const QDir built(QStringLiteral(KORVALIN_BUILD_APP_DIR "/lib"));
    // Files are linked one by one instead of linking the whole folder, so anything written into
    // lib lands in the test's own folder; QDir::System also lists links whose target is missing.
    for (const QString& name : built.entryList(QDir::Files | QDir::System))
        QFile::link(built.filePath(name), lib + name);
    QFile::link(QStringLiteral(KORVALIN_BUILD_APP_DIR "/languages"),
                app + QStringLiteral("languages"));
    writeText(lib + QStringLiteral("DownSites.txt"), "127.0.0.1\n");
    writeText(lib + QStringLiteral("DownSitesBroken.txt"), "broken.example\n");
}

QString OnlineFolder::logText() const {
    QFile file(app + QStringLiteral("log.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

QStringList OnlineFolder::filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

LocalServer::LocalServer(const QString& folder) {
    process_.setProgram(QStringLiteral("/usr/bin/python3"));
    process_.setArguments({QStringLiteral(KORVALIN_SOURCE_DIR "/tests/download/serve.py"), folder});
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start();
    if (!process_.waitForStarted(10000))
        return;
    // waitForReadyRead can return after part of a line, so the loop waits until a whole line is
    // ready or the script has stopped.
    while (process_.state() == QProcess::Running && !process_.canReadLine())
        process_.waitForReadyRead(10000);
    const QByteArray line = process_.readLine().trimmed();
    // Anything other than a "PORT <n>" line leaves port_ at 0, so running() reports false.
    if (line.startsWith("PORT "))
        port_ = line.mid(5).toInt();
}

LocalServer::~LocalServer() {
    if (process_.state() == QProcess::NotRunning)
        return;
    process_.closeWriteChannel(); // the server ends when its input closes
    // If the script has not ended after 5 seconds it is killed, which caps the destructor's wait
    // at about 10 seconds.
    if (!process_.waitForFinished(5000)) {
        process_.kill();
        process_.waitForFinished(5000);
    }
}

QString LocalServer::url(const QString& path) const {
    // port_ is not checked, so after a failed start the address carries port 0.
    return QStringLiteral("http://127.0.0.1:") + QString::number(port_) + QLatin1Char('/') + path;
}

} // namespace kv::test
