#include "FtpServer.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace kv::test {

bool makeCertificate(const QString& certFile, const QString& keyFile) {
    QProcess openssl;
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    openssl.start(QStringLiteral("openssl"),
                  {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                   "-nodes", "-days", "2", "-subj", "/CN=127.0.0.1", "-addext",
                   "subjectAltName=IP:127.0.0.1", "-keyout", keyFile, "-out", certFile});
    if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0) {
        ADD_FAILURE() << "openssl: " << openssl.readAll().toStdString();
        return false;
    }
    return true;
}

FtpServer::FtpServer(Mode mode, const QString& user, const QString& password) {
    // The SendInfo folder exists before the server starts serving the root.
    QDir().mkpath(root() + QStringLiteral("/SendInfo"));
    // Any mode other than the first three is passed as "silent".
    const char* modeName = mode == Mode::Tls     ? "tls"
                           : mode == Mode::Plain ? "plain"
                           : mode == Mode::Drop  ? "drop"
                                                 : "silent";
    QStringList arguments{QStringLiteral(KORVALIN_FTP_SERVER), QLatin1String(modeName), root(),
                          user, password};
    if (mode == Mode::Tls) {
        const QString key = dir_.filePath(QStringLiteral("key.pem"));
        // Each TLS setup failure returns early with port_ still 0.
        if (!makeCertificate(caFile(), key))
            return;
        // The server takes certificate and key from one file.
        const QString both = dir_.filePath(QStringLiteral("server.pem"));
        QFile out(both);
        QFile cert(caFile());
        QFile keyIn(key);
        if (!out.open(QIODevice::WriteOnly) || !cert.open(QIODevice::ReadOnly) ||
            !keyIn.open(QIODevice::ReadOnly))
            return;
        out.write(cert.readAll() + keyIn.readAll());
        out.close();
        arguments.append(both);
    }
    // Debian's python with its pyftpdlib, whatever python3 comes first.
    process_.start(QStringLiteral("/usr/bin/python3"), arguments);
    if (!process_.waitForStarted(10000))
        return;
    // Waits in 15 s steps until one whole line is buffered, and gives up after 15 s with no new
    // data.
    while (!process_.canReadLine() && process_.waitForReadyRead(15000)) {
    }
    bool ok = false;
    // A missing or non-numeric line fails the conversion, and the port is forced to 0 rather than
    // kept at toInt's result.
    port_ = process_.readLine().trimmed().toInt(&ok);
    if (!ok)
        port_ = 0;
    if (!port_)
        ADD_FAILURE() << "the FTP server did not start: "
                      << process_.readAllStandardError().toStdString();
}

FtpServer::~FtpServer() {
    stop();
}

void FtpServer::stop() {
    // Calling it again or from the destructor after a stop does nothing; kill ends the child at
    // once, with up to 5 s for it to exit.
    if (process_.state() != QProcess::NotRunning) {
        process_.kill();
        process_.waitForFinished(5000);
    }
}

QString FtpServer::log() {
    // Reading standard error empties Qt's buffer, so earlier reads are kept in log_ and each call
    // returns everything so far.
    log_ += process_.readAllStandardError();
    return QString::fromUtf8(log_);
}

} // namespace kv::test
