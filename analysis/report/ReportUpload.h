#pragma once

#include <QObject>
#include <QString>

#include <atomic>
#include <memory>

class QThread;

namespace kv {

class SettingsFile;

// Where a report is sent. All of it comes from kv.ini; an empty host means
// sending is not configured.
struct UploadSettings {
    QString host;
    int port = 21;
    QString user;
    QString password; // never logged or shown
    // A CA file to verify the server's certificate with (besides the
    // system's); needed for a server with a certificate of its own making.
    QString caFile;
    // Plain FTP is allowed for a server without TLS; by default the control
    // and data connections must use TLS (AUTH TLS) with a verified
    // certificate.
    bool allowPlainFtp = false;
    int timeoutSeconds = 20;

    bool configured() const { return !host.isEmpty(); }
};

// The upload settings: keys SendHost, SendPort, SendUser, SendPassword,
// SendCAFile and SendPlainFTP ("1" allows plain FTP) of [Korvalin].
UploadSettings readUploadSettings(const SettingsFile& settings);
// The account name used when SendUser is absent.
QString defaultUploadUser();

struct UploadResult {
    bool ok = false;
    // Why it failed: the transfer library's reason and the server's last
    // answer. Never holds the password.
    QString error;
};

// The upload on the calling thread: connect and log in, list the start
// folder, change to `remoteFolder`, store `localFile` as `remoteName`, quit.
// `cancel`, when set, ends a running transfer early.
UploadResult uploadFile(const UploadSettings& settings, const QString& localFile,
                        const QString& remoteFolder, const QString& remoteName,
                        const std::atomic<bool>* cancel = nullptr);

// Runs uploadFile on a thread of its own and reports on the owner's thread,
// so the window stays responsive. One upload at a time.
class ReportUploader : public QObject {
    Q_OBJECT
public:
    explicit ReportUploader(QObject* parent = nullptr);
    ~ReportUploader() override; // cancels and waits for a running upload

    bool running() const { return thread_ != nullptr; }
    // False when an upload is already running.
    bool start(const UploadSettings& settings, const QString& localFile,
               const QString& remoteFolder, const QString& remoteName);

Q_SIGNALS:
    void finished(const kv::UploadResult& result);

private:
    QThread* thread_ = nullptr;
    std::shared_ptr<std::atomic<bool>> cancel_;
};

} // namespace kv
