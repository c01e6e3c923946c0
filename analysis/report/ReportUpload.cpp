/*
 * Reads the upload settings and sends one file to an FTP server with libcurl, which curlLibrary
 * loads on first use. uploadFile checks the host name and the local file, then runs two transfers
 * on one easy handle: a listing of the server's root, then a store of the file under an escaped
 * folder and name. The error text combines curl's reason with the server's last reply line, with
 * the password masked. ReportUploader runs uploadFile on a QThread of its own, shares a cancel
 * flag with curl's progress callback, and emits finished with the result. Only one upload runs at
 * a time.
 */
#include "analysis/report/ReportUpload.h"

#include "analysis/report/CurlLibrary.h"

#include "app/SettingsFile.h"
#include "app/SettingsKeys.h"

#include <QFile>
#include <QPointer>
#include <QThread>

namespace kv {
namespace {

QString setting(const SettingsFile& settings, const char* key, const QString& fallback = {}) {
    // Values are trimmed. The password is read separately, untrimmed, so any blanks around it are
    // kept as part of it.
    return settings.read(settingsSection(), QLatin1String(key), fallback).trimmed();
}

// A host name or address only: anything else could change what the address
// of the transfer means.
bool plainHost(const QString& host) {
    // Only ASCII letters, digits, '-' and '.' pass, so "host:21" or "user@host" is refused; an
    // empty name is refused after the loop.
    for (const QChar c : host) {
        const char16_t u = c.unicode();
        const bool ok = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') ||
                        (u >= '0' && u <= '9') || u == '-' || u == '.';
        if (!ok)
            return false;
    }
    return !host.isEmpty();
}

QByteArray escaped(const CurlLibrary& api, CURL* curl, const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    // curl_easy_escape percent-encodes the text, so a space becomes %20 and a '/' in a name cannot
    // add a folder level. The result is copied before curl_free releases it.
    char* out = api.easy_escape(curl, utf8.constData(), int(utf8.size()));
    QByteArray result(out ? out : "");
    api.free(out);
    return result;
}

// What the server said last: its answers only, so the password that the
// client sends never reaches this text.
struct ServerAnswers {
    QString last;
};

int recordAnswers(CURL*, curl_infotype type, char* data, size_t size, void* user) {
    // HEADER_IN carries only the server's reply lines. The commands sent, PASS among them, arrive
    // as HEADER_OUT and are never kept. The callback must return 0.
    if (type == CURLINFO_HEADER_IN) {
        const QString line = QString::fromUtf8(data, qsizetype(size)).trimmed();
        if (!line.isEmpty())
            static_cast<ServerAnswers*>(user)->last = line;
    }
    return 0;
}

size_t readFile(char* buffer, size_t size, size_t count, void* file) {
    const qint64 read = static_cast<QFile*>(file)->read(buffer, qint64(size) * qint64(count));
    // A return of 0 at the end of the file ends the upload, and a read error aborts the transfer.
    return read < 0 ? CURL_READFUNC_ABORT : size_t(read);
}

size_t discard(char*, size_t size, size_t count, void*) {
    // Every byte of the listing is claimed as consumed, because returning less would make curl
    // fail with a write error.
    return size * count;
}

int cancelled(void* flag, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto* cancel = static_cast<const std::atomic<bool>*>(flag);
    // A nonzero return makes curl stop the transfer. A null flag means there is no way to cancel.
    return cancel && cancel->load() ? 1 : 0;
}

struct EasyHandle {
    // easy_init can return null, and uploadFile checks for that before using the handle.
    explicit EasyHandle(const CurlLibrary& api) : api(api), curl(api.easy_init()) {}
    ~EasyHandle() {
        if (curl)
            api.easy_cleanup(curl); // says QUIT on the way out
    }
    EasyHandle(const EasyHandle&) = delete;
    EasyHandle& operator=(const EasyHandle&) = delete;
    const CurlLibrary& api;
    CURL* curl;
};

} // namespace

QString defaultUploadUser() {
    return QStringLiteral("korvalin");
}

UploadSettings readUploadSettings(const SettingsFile& settings) {
    UploadSettings s;
    s.host = setting(settings, "SendHost");
    bool ok = false;
    const int port = setting(settings, "SendPort").toInt(&ok);
    // A port that is not a number or is outside 1 to 65535 leaves the default from UploadSettings.
    if (ok && port > 0 && port < 65536)
        s.port = port;
    s.user = setting(settings, "SendUser", defaultUploadUser());
    s.password = settings.read(settingsSection(), QStringLiteral("SendPassword"));
    s.caFile = setting(settings, "SendCAFile");
    // Only the exact text "1" allows plain FTP.
    s.allowPlainFtp = setting(settings, "SendPlainFTP") == QLatin1String("1");
    return s;
}

UploadResult uploadFile(const UploadSettings& settings, const QString& localFile,
                        const QString& remoteFolder, const QString& remoteName,
                        const std::atomic<bool>* cancel) {
    UploadResult result;
    // The host is checked first, before the file is opened or libcurl is loaded.
    if (!plainHost(settings.host)) {
        result.error =
            QStringLiteral("the server name \"%1\" is not a host name").arg(settings.host);
        return result;
    }
    QFile file(localFile);
    if (!file.open(QIODevice::ReadOnly)) {
        result.error = localFile + QStringLiteral(": ") + file.errorString();
        return result;
    }

    QString loadError;
    const CurlLibrary* library = curlLibrary(&loadError);
    if (!library) {
        result.error = loadError;
        return result;
    }
    const CurlLibrary& api = *library;
    // Declared before the handle: its cleanup (QUIT) still writes to them.
    ServerAnswers answers;
    char reason[CURL_ERROR_SIZE] = {};
    EasyHandle easy(api);
    CURL* curl = easy.curl;
    if (!curl) {
        result.error = QStringLiteral("the transfer library could not start");
        return result;
    }
    const QByteArray user = settings.user.toUtf8();
    const QByteArray password = settings.password.toUtf8();
    const QByteArray caFile = QFile::encodeName(settings.caFile);
    const QByteArray base = QByteArrayLiteral("ftp://") + settings.host.toLatin1() + ':' +
                            QByteArray::number(settings.port) + '/';
    const QByteArray& listUrl = base;
    const QByteArray storeUrl =
        base + escaped(api, curl, remoteFolder) + '/' + escaped(api, curl, remoteName);

    // The transfer runs on a worker thread, so curl is told not to use signals.
    api.easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    api.easy_setopt(curl, CURLOPT_ERRORBUFFER, reason);
    api.easy_setopt(curl, CURLOPT_IPRESOLVE, long(CURL_IPRESOLVE_V4));
    api.easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "ftp");
    // Login apart from the address, so that no part of it is read as URL.
    api.easy_setopt(curl, CURLOPT_USERNAME, user.constData());
    api.easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
    // CURLUSESSL_ALL fails unless TLS covers both control and data. CURLUSESSL_TRY uses TLS when
    // the server offers it and goes on in plain FTP otherwise.
    api.easy_setopt(curl, CURLOPT_USE_SSL,
                    settings.allowPlainFtp ? long(CURLUSESSL_TRY) : long(CURLUSESSL_ALL));
    api.easy_setopt(curl, CURLOPT_FTPSSLAUTH, long(CURLFTPAUTH_TLS));
    api.easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    // Both the certificate chain and the host name are checked. A CA file, when one is set,
    // replaces curl's default bundle.
    api.easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!settings.caFile.isEmpty())
        api.easy_setopt(curl, CURLOPT_CAINFO, caFile.constData());
    const long timeout = settings.timeoutSeconds;
    api.easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, timeout);
    api.easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, timeout);
    api.easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    // With a timeout of 30, a transfer that stays under 1 byte per second for 30 seconds is
    // aborted.
    api.easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, timeout);
    api.easy_setopt(curl, CURLOPT_DEBUGFUNCTION, recordAnswers);
    api.easy_setopt(curl, CURLOPT_DEBUGDATA, &answers);
    // Without verbose mode, curl would never call the debug function.
    api.easy_setopt(curl, CURLOPT_VERBOSE, 1L); // feeds recordAnswers only
    // Progress has to be on for curl to call cancelled, which is what lets the destructor stop a
    // transfer.
    api.easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    api.easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, cancelled);
    api.easy_setopt(curl, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(cancel));

    // The listing: its content is not used.
    api.easy_setopt(curl, CURLOPT_URL, listUrl.constData());
    api.easy_setopt(curl, CURLOPT_DIRLISTONLY, 1L);
    api.easy_setopt(curl, CURLOPT_WRITEFUNCTION, discard);
    // The listing goes through connecting, TLS and login, so any of those failing stops everything
    // before a STOR is sent.
    CURLcode code = api.easy_perform(curl);

    if (code == CURLE_OK) {
        // CWD to the folder, then STOR, on the same connection.
        api.easy_setopt(curl, CURLOPT_URL, storeUrl.constData());
        api.easy_setopt(curl, CURLOPT_DIRLISTONLY, 0L);
        // SINGLECWD sends one CWD with the whole folder path rather than one per level.
        api.easy_setopt(curl, CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_SINGLECWD));
        api.easy_setopt(curl, CURLOPT_UPLOAD, 1L);
        api.easy_setopt(curl, CURLOPT_READFUNCTION, readFile);
        api.easy_setopt(curl, CURLOPT_READDATA, &file);
        // The size is given ahead of the transfer, taken from the file opened above.
        api.easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(file.size()));
        code = api.easy_perform(curl);
    }

    if (code == CURLE_OK) {
        result.ok = true;
        return result;
    }
    // curl's error buffer is preferred because it names the detail; easy_strerror gives only the
    // generic text for the code.
    QString why = QString::fromUtf8(reason).trimmed();
    if (why.isEmpty())
        why = QString::fromUtf8(api.easy_strerror(code));
    result.error = why;
    if (!answers.last.isEmpty())
        result.error +=
            QStringLiteral(" (the server's last answer: ") + answers.last + QLatin1Char(')');
    // Belt and braces: a server could echo what it was sent.
    if (!settings.password.isEmpty())
        result.error.replace(settings.password, QStringLiteral("*****"));
    return result;
}

ReportUploader::ReportUploader(QObject* parent) : QObject(parent) {}

ReportUploader::~ReportUploader() {
    if (!thread_)
        return;
    // The flag is set before waiting, so the progress callback can cut the transfer short rather
    // than wait for it to end.
    cancel_->store(true);
    thread_->wait();
    delete thread_;
}

bool ReportUploader::start(const UploadSettings& settings, const QString& localFile,
                           const QString& remoteFolder, const QString& remoteName) {
    // While an upload runs, start refuses and returns false.
    if (thread_)
        return false;
    // Each upload gets a fresh flag. The thread holds its own copy of the shared pointer to it.
    cancel_ = std::make_shared<std::atomic<bool>>(false);
    // The result is shared between the worker, which fills it, and the finished handler, which
    // reads it once the thread has ended.
    auto result = std::make_shared<UploadResult>();
    thread_ = QThread::create([=, cancel = cancel_] {
        *result = uploadFile(settings, localFile, remoteFolder, remoteName, cancel.get());
    });
    // `finished` is delivered on this object's thread once the upload ends.
    connect(thread_, &QThread::finished, this, [this, result] {
        thread_->deleteLater();
        // thread_ is cleared before finished is emitted, so sending() already reads false in the
        // slots, and a slot that calls start again is accepted.
        thread_ = nullptr;
        Q_EMIT finished(*result);
    });
    thread_->start();
    return true;
}

} // namespace kv
