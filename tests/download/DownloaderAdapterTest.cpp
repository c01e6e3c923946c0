// lib/youtube-dl: the command line it takes and what it hands yt-dlp.

#include "DownloaderArguments.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

namespace kv {
namespace {

using Args = std::vector<std::string>;

// One row of the mapping table: a test name, the arguments the program hands lib/youtube-dl, and
// the yt-dlp arguments expected back.
struct MappingCase {
    const char* name;
    Args ours;
    Args theirs; // empty: refused
};

class MappingCases : public ::testing::TestWithParam<MappingCase> {};

// The error text must be empty exactly when a non-empty list is expected, so a refusal that still
// returns arguments fails, and so does a success that carries an error.
TEST_P(MappingCases, MapToTodaysDownloader) {
    const downloader::Mapping m = downloader::mapArguments(GetParam().ours);
    EXPECT_EQ(m.arguments, GetParam().theirs);
    EXPECT_EQ(m.error.empty(), !GetParam().theirs.empty()) << m.error;
}

// Expected output for the program's usual line (--restrict-filenames --max-quality url). The
// trailing "--" makes yt-dlp read everything after it as an address.
const Args kFixed = {
    "--ignore-config", "-o", "%(title)s-%(id)s.%(ext)s", "--restrict-filenames", "-f", "b", "--"};

// Each address is appended after kFixed, so it always follows the "--".
Args fixedThen(const Args& addresses) {
    Args all = kFixed;
    all.insert(all.end(), addresses.begin(), addresses.end());
    return all;
}

// An option-like address survives only after "--" and is refused without it. A line with no
// address is refused. A bare address gets only the options every mapping adds, so
// --restrict-filenames and -f b appear only when the program asked for them.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, MappingCases,
    ::testing::Values(
        MappingCase{"TheProgramsLine",
                    {"--restrict-filenames", "--max-quality", "url", "--", "http://a/b c"},
                    fixedThen({"http://a/b c"})},
        MappingCase{"AddressLastWithoutEnd",
                    {"--restrict-filenames", "--max-quality", "url", "http://a/b"},
                    fixedThen({"http://a/b"})},
        MappingCase{"OptionLikeAddressAfterEnd",
                    {"--restrict-filenames", "--max-quality", "url", "--", "--exec=id"},
                    fixedThen({"--exec=id"})},
        MappingCase{"OptionLikeAddressWithoutEnd",
                    {"--restrict-filenames", "--max-quality", "url", "--exec=id"},
                    {}},
        MappingCase{"NoAddress", {"--restrict-filenames", "--max-quality", "url"}, {}},
        MappingCase{"PlainAddress",
                    {"http://a/b"},
                    {"--ignore-config", "-o", "%(title)s-%(id)s.%(ext)s", "--", "http://a/b"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Runs the built lib/youtube-dl against a fake yt-dlp script kept in a per-test temporary
// directory, which is removed with the fixture.
class Adapter : public ::testing::Test {
protected:
    // A fake yt-dlp: prints each argument on its own line, or runs `body`.
    void fake(const QByteArray& body) {
        QFile script(dir.filePath("yt-dlp"));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\n" + body + "\n");
        script.close();
        // Without the owner execute bit the adapter could not start the script.
        script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
    }

    void start(QProcess& p, const QStringList& args) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The tests rely on the adapter starting the program named by KORVALIN_YTDLP, so the fake
        // script runs instead of any real yt-dlp.
        env.insert("KORVALIN_YTDLP", dir.filePath("yt-dlp"));
        p.setProcessEnvironment(env);
        // Merged channels let readAll see the "ERROR: " line whichever stream the adapter writes
        // it to.
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral(KORVALIN_BUILD_APP_DIR "/lib/youtube-dl"), args);
        // An ASSERT inside a void helper returns only from the helper, and the test goes on after
        // it.
        ASSERT_TRUE(p.waitForStarted(10000));
    }

    QTemporaryDir dir;
};

TEST_F(Adapter, HandsTheAddressOverAsOneArgumentAfterTheOptions) {
    // Prefixing each argument with "ARG:" exposes the exact argument split, and exit code 3 shows
    // whether the adapter passes the downloader's exit code through.
    fake(R"(for a in "$@"; do printf 'ARG:%s\n' "$a"; done; exit 3)");
    // A space, a double quote and an --exec lookalike in the address would turn into extra ARG
    // lines if anything split or re-parsed it on the way.
    const QString address = "http://127.0.0.1:1/a b\" --exec 'id'";
    QProcess p;
    start(p, {"--restrict-filenames", "--max-quality", "url", "--", address});
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(p.exitCode(), 3) << "its exit code is the downloader's";
    // SkipEmptyParts drops the empty piece after the final newline.
    const QStringList lines = QString::fromUtf8(p.readAll()).split('\n', Qt::SkipEmptyParts);
    EXPECT_EQ(lines, (QStringList{"ARG:--ignore-config", "ARG:-o", "ARG:%(title)s-%(id)s.%(ext)s",
                                  "ARG:--restrict-filenames", "ARG:-f", "ARG:b", "ARG:--",
                                  "ARG:" + address}));
}

TEST_F(Adapter, RefusesAnUnknownOptionWithAnErrorLine) {
    // If "ran" is absent from the output, the adapter refused before starting the downloader.
    fake("echo ran");
    QProcess p;
    // --exec=id has no "--" before it, so it counts as an option the adapter does not know.
    start(p, {"--restrict-filenames", "--exec=id"});
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_NE(p.exitCode(), 0);
    const QString out = QString::fromUtf8(p.readAll());
    EXPECT_TRUE(out.startsWith("ERROR: ")) << out.toStdString();
    EXPECT_FALSE(out.contains("ran"));
}

TEST_F(Adapter, EndingItEndsTheDownloader) {
    const QString pidFile = dir.filePath("pid");
    // $$ is the script's pid, and exec lets sleep take over that same pid, so the pid file names
    // the process to check later.
    fake("echo $$ > '" + pidFile.toUtf8() + "'; exec sleep 30");
    QProcess p;
    start(p, {"--", "http://127.0.0.1:1/x"});
    // Polls up to 200 times 25 ms, about 5 seconds, for the pid to appear. waitForFinished serves
    // as a short wait that also returns early if the adapter dies.
    for (int i = 0; i < 200 && QFile(pidFile).size() == 0; ++i)
        p.waitForFinished(25);
    QFile f(pidFile);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const pid_t child = f.readAll().trimmed().toInt();
    ASSERT_GT(child, 0);
    p.terminate(); // SIGTERM to the adapter alone
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(p.exitStatus(), QProcess::CrashExit) << "it ends by the same signal";
    // Signal 0 only asks whether the pid exists, so a non-zero result means the sleep process has
    // ended.
    EXPECT_NE(::kill(child, 0), 0) << "the downloader still runs";
}

} // namespace
} // namespace kv
