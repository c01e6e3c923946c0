#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace kv::test {

// A local FTP server on 127.0.0.1 (pyftpdlib) with one account, serving a
// temporary folder that holds an empty "SendInfo" folder. Stopped with the
// object.
class FtpServer {
public:
    enum class Mode { Tls, Plain, Drop, Silent };
    FtpServer(Mode mode, const QString& user, const QString& password);
    ~FtpServer();
    FtpServer(const FtpServer&) = delete;
    FtpServer& operator=(const FtpServer&) = delete;

    bool running() const { return port_ > 0; }
    int port() const { return port_; }
    QString root() const { return dir_.filePath(QStringLiteral("root")); }
    // The server's self-signed certificate (subjectAltName IP:127.0.0.1),
    // for the client to trust.
    QString caFile() const { return dir_.filePath(QStringLiteral("cert.pem")); }
    // Ends the server; its port stays as it was, with nobody listening.
    void stop();
    // What the server wrote to its log so far.
    QString log();

private:
    QTemporaryDir dir_;
    QProcess process_;
    int port_ = 0;
    QByteArray log_;
};

// A self-signed certificate and key for 127.0.0.1 in `certFile`/`keyFile`.
bool makeCertificate(const QString& certFile, const QString& keyFile);

} // namespace kv::test
