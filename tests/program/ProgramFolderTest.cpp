/*
 * Runs the built korvalin executable as a separate process from a copy of its program folder. The
 * tests check its command-line options, the settings file written on a first batch start, and the
 * log and error lines given when tools are missing or unloadable. SetUp copies the executable, lib
 * and languages into a temporary folder, recreating symbolic links as links. run starts the
 * process without a display, with a fixed locale and a working directory outside the folder, and
 * keeps both output streams. The missing-tool cases delete or overwrite files in lib before
 * running, then read log.txt line by line.
 */
#include "state/rules/SettingsPanel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kv {
namespace {

// Returns <missing> when the file cannot be opened, so a comparison shows the file was absent
// instead of matching empty content.
QByteArray readBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// A copy of the built program folder in a temporary folder: the executable,
// the tool folder (links stay links) and the languages folder.
class ProgramFolder : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        const QDir built(QStringLiteral(KORVALIN_BUILD_APP_DIR));
        ASSERT_TRUE(QFile::copy(built.filePath("korvalin"), dir.filePath("korvalin")));
        for (const char* sub : {"lib", "languages"}) {
            ASSERT_TRUE(QDir(dir.path()).mkpath(sub));
            const QDir from(built.filePath(sub));
            for (const QFileInfo& entry :
                 from.entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot)) {
                const QString to = dir.filePath(QString(sub) + '/' + entry.fileName());
                // A link is recreated with the same target, so the copy still uses the built tool;
                // a plain file is copied.
                const bool copied = entry.isSymLink() ? QFile::link(entry.symLinkTarget(), to)
                                                      : QFile::copy(entry.filePath(), to);
                ASSERT_TRUE(copied) << to.toStdString();
            }
        }
    }

    // Waits at most 60 seconds, then returns the exit code, or -1 when the process did not exit
    // normally.
    int run(const QStringList& args) {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The display variables are removed so the run has no screen, and the tests read its
        // messages from standard error.
        env.remove("DISPLAY");
        env.remove("WAYLAND_DISPLAY");
        // LANG is fixed so the output does not follow the host's locale.
        env.insert("LANG", "C.UTF-8");
        process.setProcessEnvironment(env);
        // Running from another directory checks that kv.ini, log.txt and downloads land in the
        // program folder rather than the working directory.
        process.setWorkingDirectory(QDir::tempPath()); // not the program folder
        process.start(dir.filePath("korvalin"), args);
        EXPECT_TRUE(process.waitForFinished(60000));
        out = process.readAllStandardOutput();
        err = process.readAllStandardError();
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

    QString folder() const { return dir.path() + '/'; }

    QTemporaryDir dir;
    QByteArray out;
    QByteArray err;
};

TEST_F(ProgramFolder, VersionAndHelpArePrinted) {
    EXPECT_EQ(run({"--version"}), 0);
    EXPECT_EQ(out, "1.0.0.1\n");
    EXPECT_EQ(run({"--help"}), 0);
    EXPECT_TRUE(out.contains("--batch")) << out.constData();
    // Neither starts the program: no settings file appears.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("kv.ini")));
}

TEST_F(ProgramFolder, FirstBatchStartWritesTheDefaultSettings) {
    // A log of an earlier run is gone after the start.
    QFile leftover(dir.filePath("log.txt"));
    ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    leftover.write("earlier run\r\n");
    leftover.close();

    EXPECT_EQ(run({"--batch"}), 0) << err.constData();

    // The expected file is the default lines with AOutputFolder set to the downloads folder inside
    // the program folder, joined by CRLF with a trailing CRLF.
    QStringList expected = defaultSettingsLines();
    const qsizetype at = expected.indexOf("AOutputFolder=");
    ASSERT_GE(at, 0);
    expected[at] = "AOutputFolder=" + folder() + "downloads/";
    // Split=0 must be among the defaults, so a change to that default fails here too.
    ASSERT_TRUE(expected.contains("Split=0"));
    EXPECT_EQ(readBytes(dir.filePath("kv.ini")), expected.join("\r\n").toUtf8() + "\r\n");
    EXPECT_TRUE(QFileInfo(dir.filePath("downloads")).isDir());
    // With every tool present nothing has written the log yet.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("log.txt")));
    EXPECT_TRUE(err.isEmpty()) << err.constData();

    // A second start leaves the settings as they are.
    const QByteArray first = readBytes(dir.filePath("kv.ini"));
    EXPECT_EQ(run({"--batch"}), 0);
    EXPECT_EQ(readBytes(dir.filePath("kv.ini")), first);
}

TEST_F(ProgramFolder, UnknownOptionIsRefused) {
    EXPECT_NE(run({"--frobnicate"}), 0);
    EXPECT_TRUE(err.contains("--frobnicate"));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("kv.ini")));
}

// removed deletes lib entries and replaced swaps them for text files. logLines are the log lines
// after the 15-line header, and messages are the ERROR lines expected on standard error, both in
// order.
struct MissingToolCase {
    const char* name;
    std::vector<const char*> removed;  // from lib/
    std::vector<const char*> replaced; // in lib/ by a text file
    QStringList logLines;
    QStringList messages;
};

class MissingTools : public ProgramFolder, public ::testing::WithParamInterface<MissingToolCase> {};

TEST_P(MissingTools, LogAndMessagesThenExit) {
    const MissingToolCase& c = GetParam();
    for (const char* name : c.removed)
        ASSERT_TRUE(QFile::remove(dir.filePath(QString("lib/") + name))) << name;
    for (const char* name : c.replaced) {
        const QString path = dir.filePath(QString("lib/") + name);
        ASSERT_TRUE(QFile::remove(path)) << name;
        QFile text(path);
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        text.write("not a library\n");
    }

    EXPECT_NE(run({"--batch"}), 0);

    const QByteArray bytes = readBytes(dir.filePath("log.txt"));
    // Three leading bytes are required and skipped before the text is split on CRLF; removeLast
    // drops the empty piece after the final CRLF.
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF")) << bytes.constData();
    ASSERT_TRUE(bytes.endsWith("\r\n"));
    QStringList lines = QString::fromUtf8(bytes.mid(3)).split("\r\n");
    lines.removeLast();
    // 15 header lines, then one line for each failed tool.
    ASSERT_EQ(lines.size(), 15 + c.logLines.size()) << bytes.constData();
    EXPECT_EQ(lines[0], " -------------------------------------------");
    EXPECT_EQ(lines[2], "                Korvalin 1.0.0.1");
    EXPECT_TRUE(lines[9].startsWith(" CPU name: "));
    EXPECT_TRUE(lines[12].startsWith(" OS: "));
    // The program folder is writable: the portable home, named in the header.
    EXPECT_EQ(lines[13], " Home: portable folder " + dir.path() + "/");
    EXPECT_EQ(lines[14], " -------------------------------------------");
    EXPECT_EQ(lines.mid(15), c.logLines);

    QStringList shown;
    // Only lines starting with ERROR are compared, so other output on standard error does not fail
    // the check.
    for (const QString& line : QString::fromUtf8(err).split('\n'))
        if (line.startsWith("ERROR"))
            shown.append(line);
    EXPECT_EQ(shown, c.messages) << err.constData();
}

// Entries are named as they appear in lib, while the log and messages name .exe and .dll files. In
// AllThree the removal order differs from the expected order, which shows the lines follow check
// order rather than removal order.
const MissingToolCase kMissingToolCases[] = {
    {"Encoder",
     {"HandBrakeCLI"},
     {},
     {" ERROR while loading HandBrakeCLI.exe"},
     {"ERROR while loading HandBrakeCLI.exe. The program abort."}},
    {"EncoderAndDownloader",
     {"HandBrakeCLI", "youtube-dl"},
     {},
     {" ERROR while loading HandBrakeCLI.exe", " ERROR while loading youtube-dl.exe"},
     {"ERROR while loading HandBrakeCLI.exe. The program abort.",
      "ERROR while loading youtube-dl.exe. The program abort."}},
    {"MediaInfoLibrary",
     {"libmediainfo.so.0"},
     {},
     {" ERROR while loading MediaInfo.dll"},
     {"ERROR while loading MediaInfo.dll. The program abort."}},
    {"MediaInfoLibraryUnloadable",
     {},
     {"libmediainfo.so.0"},
     {" ERROR while loading MediaInfo.dll"},
     {"ERROR while loading MediaInfo.dll. The program abort."}},
    // Every check runs: all three missing give three lines in check order.
    {"AllThree",
     {"youtube-dl", "libmediainfo.so.0", "HandBrakeCLI"},
     {},
     {" ERROR while loading HandBrakeCLI.exe", " ERROR while loading MediaInfo.dll",
      " ERROR while loading youtube-dl.exe"},
     {"ERROR while loading HandBrakeCLI.exe. The program abort.",
      "ERROR while loading MediaInfo.dll. The program abort.",
      "ERROR while loading youtube-dl.exe. The program abort."}},
};
// Each instance is named after the case's name field, so a failure names its case.
INSTANTIATE_TEST_SUITE_P(Cases, MissingTools, ::testing::ValuesIn(kMissingToolCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace kv
