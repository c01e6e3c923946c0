/*
 * Drives the report window's send path end to end against a local FtpServer that can speak TLS or
 * plain FTP, drop the connection or stay silent. SendFixture loads the MediaInfo library into a
 * test program folder, writes the send settings, creates a MediaInfoForm, builds the report of a
 * clip and records the sendFinished signal. Its send() then clicks the two buttons and runs the
 * event loop until that signal arrives. The tests check the uploaded bytes, the server's command
 * log, the single message shown on each kind of failure and that no SendInfo_ file stays behind.
 * The last tests call readUploadSettings, uploadFile and ReportUploader directly.
 */
#include "FtpServer.h"

#include "analysis/MediaInfoLibrary.h"
#include "analysis/report/MediaInfoForm.h"
#include "analysis/report/ReportText.h"
#include "analysis/report/ReportUpload.h"
#include "analysis/report/SendInfo.h"
#include "state/rules/SettingsPanel.h"
#include "tests/runner/QtTestApp.h"
#include "tests/support/Clips.h"
#include "tests/support/TestContext.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

#include <memory>

#include <gtest/gtest.h>

namespace kv::test {
namespace {

const QString kUser = QStringLiteral("korvalin");
// Characters that would need escaping in an address.
const QString kPassword = QStringLiteral("S3cr:t@pa/ss#");

// The report window's logic on a test program folder, with the MediaInfo
// library and a report of a real clip, sending to `server`.
struct SendFixture {
    // The member order matters: form is declared after t and library, so t.ctx exists when
    // form(t.ctx) runs, and form is destroyed before both of them.
    explicit SendFixture(const FtpServer* server) : form(t.ctx) {
        const QString lib = installMediaInfoLibrary(t.job.AppFolder);
        EXPECT_FALSE(lib.isEmpty());
        EXPECT_TRUE(library.load(lib));
        t.ctx.mediaInfo = &library;
        // Without a server no Send* key is written, which leaves the upload unconfigured for the
        // test that expects the not-configured message.
        if (server) {
            set("SendHost", "127.0.0.1");
            set("SendPort", QString::number(server->port()));
            set("SendPassword", kPassword);
            set("SendCAFile", server->caFile());
        }
        form.formCreate();
        t.job.CurrentSource = clip({});
        form.buildMediaReport();
        // The signal is connected before any send, so every sendFinished is seen: finished ends
        // the wait in send(), and succeeded keeps the result.
        QObject::connect(&form, &MediaInfoForm::sendFinished, [this](bool ok) {
            finished = true;
            succeeded = ok;
        });
    }
    void set(const char* key, const QString& value) {
        // On failure, ASSERT_TRUE in a void helper ends only this call; the calling test goes on.
        ASSERT_TRUE(t.settings.write(settingsSection(), QLatin1String(key), value));
    }
    // Clicks Send and waits for the upload's end.
    void send() {
        form.sendInfoToMeBtnClick();
        form.sendInfoBtnClick();
        // When the click is refused at once, nothing runs in the background and there is nothing
        // to wait for. Otherwise the event loop runs for up to 30 seconds until sendFinished
        // arrives.
        if (form.sending()) {
            EXPECT_TRUE(runEventsUntil([this] { return finished; }, 30000));
        }
    }
    QStringList localSendFiles() const {
        // The file to send is first written to the program folder under this pattern. After every
        // finished or cancelled send, the tests expect it to be gone.
        return QDir(t.job.AppFolder).entryList({QStringLiteral("SendInfo_*")}, QDir::Files);
    }
    // Nowhere the program writes or shows text holds the password.
    void expectNoPassword() {
        for (const QString& line : t.log.lines())
            EXPECT_FALSE(line.contains(kPassword)) << line.toStdString();
        for (const QString& message : t.messages.shown)
            EXPECT_FALSE(message.contains(kPassword)) << message.toStdString();
        QFile logFile(t.log.filePath());
        if (logFile.open(QIODevice::ReadOnly)) {
            EXPECT_FALSE(logFile.readAll().contains(kPassword.toUtf8()));
        }
    }

    TestContext t;
    MediaInfoLibrary library;
    MediaInfoForm form;
    bool finished = false;
    bool succeeded = false;
};

QStringList uploaded(const FtpServer& server) {
    // Lists what the server stored in its SendInfo folder, which is only filled if the upload
    // changed into that folder.
    return QDir(server.root() + "/SendInfo").entryList(QDir::Files);
}

TEST(ReportUpload, FtpsUploadLandsUnderSendInfoWithTheSenderLines) {
    FtpServer server(FtpServer::Mode::Tls, kUser, kPassword);
    ASSERT_TRUE(server.running());
    SendFixture f(&server);
    f.form.setEmailText("me@ab.cd");
    f.send();
    ASSERT_TRUE(f.finished);
    EXPECT_TRUE(f.succeeded) << f.t.messages.shown.join('\n').toStdString();
    EXPECT_TRUE(f.t.messages.shown.isEmpty()) << f.t.messages.shown.join('\n').toStdString();
    EXPECT_FALSE(f.form.sendPanelVisible());
    EXPECT_TRUE(f.localSendFiles().isEmpty());

    const QStringList files = uploaded(server);
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(files[0].startsWith("SendInfo_")) << files[0].toStdString();
    EXPECT_TRUE(files[0].endsWith(".txt"));
    QFile file(server.root() + "/SendInfo/" + files[0]);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The upload must carry exactly the saved report lines plus the sender lines, encoded the way
    // a saved report is.
    EXPECT_EQ(bytes, reportFileBytes(sendInfoLines(f.form.savedLines(), "me@ab.cd",
                                                   f.form.texts().emailInitial)));
    EXPECT_TRUE(bytes.startsWith("General\r\nComplete name"));
    EXPECT_TRUE(bytes.endsWith("\r\n\r\nSender: me@ab.cd\r\n\r\n"));
    // The session: TLS, login, a listing, the change to SendInfo, the
    // store, quit.
    const QString log = server.log();
    qsizetype at = 0;
    // Each command is searched from the position of the one before it, so they must appear in this
    // order. "<- " marks what the server received.
    for (const char* command : {"<- AUTH TLS", "<- USER korvalin", "<- PROT P", "<- NLST",
                                "<- CWD SendInfo", "<- STOR SendInfo_", "<- QUIT"}) {
        const qsizetype next = log.indexOf(QLatin1String(command), at);
        EXPECT_GE(next, 0) << command << " in\n" << log.toStdString();
        // qMax keeps the search position when a command is missing (index -1), so one missing
        // command does not spoil the order check for the rest.
        at = qMax(at, next);
    }
    f.expectNoPassword();
}

TEST(ReportUpload, PlainFtpOnlyWhenTheSettingAllowsIt) {
    FtpServer server(FtpServer::Mode::Plain, kUser, kPassword);
    ASSERT_TRUE(server.running());
    SendFixture refused(&server);
    // Without SendPlainFTP, an upload to a server offering no TLS fails and stores nothing.
    refused.send();
    EXPECT_FALSE(refused.succeeded);
    EXPECT_TRUE(uploaded(server).isEmpty());

    SendFixture allowed(&server);
    // The key is written after the form was created and still takes effect, so this test needs the
    // send to read the settings only when it starts.
    allowed.set("SendPlainFTP", "1");
    allowed.send();
    EXPECT_TRUE(allowed.succeeded) << allowed.t.messages.shown.join('\n').toStdString();
    EXPECT_EQ(uploaded(server).size(), 1);
    // No e-mail typed: no Sender lines.
    QFile file(server.root() + "/SendInfo/" + uploaded(server).value(0));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains("Sender:"));
    allowed.expectNoPassword();
}

TEST(ReportUpload, FailuresAreReportedAndLeaveNoLocalFile) {
    // An empty inMessage matches any message, since every text contains the empty string; "onnect"
    // accepts the connection error in either capitalisation.
    const struct {
        const char* name;
        FtpServer::Mode mode;
        QString serverPassword;
        bool trustCertificate;
        const char* inMessage;   // part of the server's answer or the reason
        bool serverGone = false; // nobody listens on the port any more
    } cases[] = {
        {"refused login", FtpServer::Mode::Tls, "other", true, "530"},
        {"dropped connection", FtpServer::Mode::Drop, kPassword, true, ""},
        {"untrusted certificate", FtpServer::Mode::Tls, kPassword, false, ""},
        {"no server", FtpServer::Mode::Drop, kPassword, true, "onnect", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto server = std::make_unique<FtpServer>(c.mode, kUser, c.serverPassword);
        ASSERT_TRUE(server->running());
        SendFixture f(server.get());
        // The root is taken before stop(). In the no-server case the fixture already holds the
        // port, which then has nobody listening.
        const QString root = server->root();
        if (c.serverGone)
            server->stop();
        if (!c.trustCertificate)
            f.set("SendCAFile", "");
        f.send();
        ASSERT_TRUE(f.finished);
        EXPECT_FALSE(f.succeeded);
        ASSERT_EQ(f.t.messages.shown.size(), 1);
        const QString message = f.t.messages.shown[0];
        std::fprintf(stderr, "%s: %s\n", c.name, qPrintable(message));
        EXPECT_TRUE(message.startsWith("The information could not be sent: "))
            << message.toStdString();
        EXPECT_TRUE(message.contains(QLatin1String(c.inMessage))) << message.toStdString();
        // After a failure the send panel stays open and the form is no longer sending.
        EXPECT_TRUE(f.form.sendPanelVisible());
        EXPECT_FALSE(f.form.sending());
        EXPECT_TRUE(f.localSendFiles().isEmpty());
        EXPECT_TRUE(QDir(root + "/SendInfo").isEmpty());
        EXPECT_TRUE(f.t.log.lines().filter("ERROR while sending").size() == 1);
        f.expectNoPassword();
    }
}

TEST(ReportUpload, ClosingDuringAnUploadCancelsItAndRemovesTheLocalFile) {
    // A silent server never answers, so the upload is still running when the form is destroyed.
    FtpServer server(FtpServer::Mode::Silent, kUser, kPassword);
    ASSERT_TRUE(server.running());
    SendFixture f(&server);
    // A second form on the same program folder, closed while it sends.
    auto form = std::make_unique<MediaInfoForm>(f.t.ctx);
    form->formCreate();
    form->buildMediaReport();
    form->sendInfoToMeBtnClick();
    form->sendInfoBtnClick();
    ASSERT_TRUE(form->sending());
    EXPECT_EQ(f.localSendFiles().size(), 1);
    QElapsedTimer clock;
    clock.start();
    // Destroying the form while it sends must cancel the upload within 5 seconds and delete its
    // local file.
    form.reset();
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_TRUE(f.localSendFiles().isEmpty());
}

TEST(ReportUpload, WithoutAServerTheSendButtonSaysSo) {
    SendFixture f(nullptr);
    // With no host set, the click is refused at once: one fixed message, no background send and no
    // local file.
    f.send();
    EXPECT_FALSE(f.form.sending());
    EXPECT_EQ(f.t.messages.shown, QStringList{sendingNotConfiguredMessage()});
    EXPECT_TRUE(f.localSendFiles().isEmpty());
    EXPECT_TRUE(f.form.sendPanelVisible());
}

TEST(ReportUpload, SettingsAndTheirDefaults) {
    TestContext t;
    UploadSettings s = readUploadSettings(t.settings);
    // An empty settings file gives no host, so nothing is configured and the other fields take
    // their defaults.
    EXPECT_FALSE(s.configured());
    EXPECT_EQ(s.user, defaultUploadUser());
    EXPECT_EQ(s.port, 21);
    EXPECT_FALSE(s.allowPlainFtp);
    EXPECT_EQ(s.timeoutSeconds, 20);
    for (const auto& [key, value] : {std::pair{"SendHost", "ftp.example.org"},
                                     {"SendPort", "2121"},
                                     {"SendUser", "me"},
                                     {"SendPassword", "p w"},
                                     {"SendCAFile", "/etc/ca.pem"},
                                     {"SendPlainFTP", "1"}})
        ASSERT_TRUE(t.settings.write(settingsSection(), key, value));
    s = readUploadSettings(t.settings);
    EXPECT_EQ(s.host, "ftp.example.org");
    EXPECT_EQ(s.port, 2121);
    EXPECT_EQ(s.user, "me");
    EXPECT_EQ(s.password, "p w"); // a password is taken as written
    EXPECT_EQ(s.caFile, "/etc/ca.pem");
    EXPECT_TRUE(s.allowPlainFtp);
}

TEST(ReportUpload, AHostThatIsNoHostNameIsRefused) {
    QTemporaryDir dir;
    const QString local = dir.filePath("x.txt");
    ASSERT_TRUE(writeReportFile(local, {"x"}));
    // Each host carries a path, a user, a port, a leading dash or nothing at all, and must be
    // refused with a reason. The local file exists, so the refusal comes from the host alone.
    for (const char* host : {"evil.org/path", "user@host", "host:21", "-x", ""}) {
        UploadSettings s;
        s.host = QLatin1String(host);
        const UploadResult r = uploadFile(s, local, "SendInfo", "a.txt");
        EXPECT_FALSE(r.ok) << host;
        EXPECT_FALSE(r.error.isEmpty()) << host;
    }
}

TEST(ReportUpload, SilentServerTimesOutWhileTheEventLoopRuns) {
    FtpServer server(FtpServer::Mode::Silent, kUser, kPassword);
    ASSERT_TRUE(server.running());
    QTemporaryDir dir;
    const QString local = dir.filePath("x.txt");
    ASSERT_TRUE(writeReportFile(local, {"x"}));
    UploadSettings s;
    s.host = "127.0.0.1";
    s.port = server.port();
    // A one-second timeout lets the silent server make the upload fail well inside the 10-second
    // bound below.
    s.timeoutSeconds = 1;

    ReportUploader uploader;
    bool done = false;
    UploadResult result;
    QObject::connect(&uploader, &ReportUploader::finished, [&](const UploadResult& r) {
        done = true;
        result = r;
    });
    int ticks = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
    // A 10 ms timer counts how often the event loop ran while the upload was pending. For example,
    // after 1200 ms the final check needs more than 30 ticks, a quarter of the ideal 120.
    tick.start(10);
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(uploader.start(s, local, "SendInfo", "a.txt"));
    EXPECT_FALSE(uploader.start(s, local, "SendInfo", "b.txt")); // one at a time
    ASSERT_TRUE(runEventsUntil([&] { return done; }, 15000));
    EXPECT_FALSE(result.ok);
    EXPECT_LT(clock.elapsed(), 10000);
    // The loop kept running during the upload.
    EXPECT_GT(ticks, int(clock.elapsed() / 10 / 4));
}

} // namespace
} // namespace kv::test
