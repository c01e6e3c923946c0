#include "app/SettingsFile.h"

#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <tuple>
#include <unistd.h>

namespace kv {
namespace {

QByteArray readBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

const QByteArray kFile = "[Korvalin]\r\n"
                         "Format=mkv\r\n"
                         "OutputFolder=\r\n"
                         "  Gain = 3 \r\n"
                         "Lang=German\r\n"
                         "[Other]\r\n"
                         "Format=mp4\r\n"
                         "Only=here\r\n";

struct ReadCase {
    const char* section;
    const char* key;
    const char* expected; // with the fallback "<default>"
};

class SettingsRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(SettingsRead, FindsTheValue) {
    QTemporaryDir dir;
    const QString path = dir.filePath("kv.ini");
    writeBytes(path, kFile);
    const SettingsFile settings(path);
    const ReadCase& c = GetParam();
    EXPECT_EQ(settings.read(c.section, c.key, "<default>"), QString::fromUtf8(c.expected));
}

const ReadCase kReadCases[] = {
    {"Korvalin", "Format", "mkv"},
    {"KORVALIN", "format", "mkv"}, // names match without regard to case
    {"korvalin", "LANG", "German"},
    {"Korvalin", "OutputFolder", ""},     // present but empty: empty, not the default
    {"Korvalin", "Gain", "3"},            // blanks around key and value
    {"Korvalin", "Missing", "<default>"}, // absent: the default
    {"Korvalin", "Only", "<default>"},    // a key of another section
    {"Other", "Format", "mp4"},
    {"Nowhere", "Format", "<default>"},
};
INSTANTIATE_TEST_SUITE_P(Cases, SettingsRead, ::testing::ValuesIn(kReadCases));

struct WriteCase {
    const char* key;
    const char* value;
    QByteArray expected;
};

class SettingsWrite : public ::testing::TestWithParam<WriteCase> {};

TEST_P(SettingsWrite, ChangesOneLineInPlace) {
    QTemporaryDir dir;
    const QString path = dir.filePath("kv.ini");
    writeBytes(path, "[Korvalin]\r\nFormat=mkv\r\nVBitrate=2000\r\n[Other]\r\nA=1\r\n");
    SettingsFile settings(path);
    const WriteCase& c = GetParam();
    ASSERT_TRUE(settings.write("korvalin", c.key, c.value));
    EXPECT_EQ(readBytes(path), c.expected);
}

const WriteCase kWriteCases[] = {
    // The file's spelling of the key stays, and the line stays where it was.
    {"FORMAT", "mp4", "[Korvalin]\r\nFormat=mp4\r\nVBitrate=2000\r\n[Other]\r\nA=1\r\n"},
    {"vbitrate", "", "[Korvalin]\r\nFormat=mkv\r\nVBitrate=\r\n[Other]\r\nA=1\r\n"},
    // A new key ends its own section, not the file.
    {"Tune", "2", "[Korvalin]\r\nFormat=mkv\r\nVBitrate=2000\r\nTune=2\r\n[Other]\r\nA=1\r\n"},
};
INSTANTIATE_TEST_SUITE_P(Cases, SettingsWrite, ::testing::ValuesIn(kWriteCases));

TEST(SettingsFile, ValueWithALineBreakIsRefused) {
    QTemporaryDir dir;
    const QString path = dir.filePath("kv.ini");
    writeBytes(path, kFile);
    SettingsFile settings(path);
    EXPECT_FALSE(settings.write("Korvalin", "OutputFolder", "/v/a\r\nPassword=x"));
    EXPECT_FALSE(settings.write("Korvalin", "OutputFolder", "/v/a\nLang=x"));
    EXPECT_EQ(readBytes(path), kFile);
}

TEST(SettingsFile, NewSectionIsAppended) {
    QTemporaryDir dir;
    SettingsFile settings(dir.filePath("kv.ini"));
    ASSERT_TRUE(settings.write("Korvalin", "Format", "mkv"));
    EXPECT_EQ(readBytes(settings.path()), "[Korvalin]\r\nFormat=mkv\r\n");
}

// A full disk, made by a file size limit in a child process (which works
// for root too): the write fails and the old file stays whole.
TEST(SettingsFile, FullDiskLeavesTheOldFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("kv.ini");
    writeBytes(path, kFile);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{64, 64};
        setrlimit(RLIMIT_FSIZE, &limit);
        SettingsFile settings(path);
        _exit(settings.write("Korvalin", "Format", QString(200, 'y')) ? 1 : 0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the failed write was reported as success";
    EXPECT_EQ(readBytes(path), kFile);
}

// A writer killed at an arbitrary moment must leave either the old or the new
// file, never a half-written or empty one.
TEST(SettingsFile, KilledWriterLeavesACompleteFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("kv.ini");
    // Long enough that a write takes measurable time.
    QByteArray old = "[Korvalin]\r\nValue=old\r\n";
    for (int i = 0; i < 2000; ++i)
        old += "Key" + QByteArray::number(i) + "=" + QByteArray(40, 'x') + "\r\n";
    writeBytes(path, old);

    for (int round = 0; round < 5; ++round) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            SettingsFile settings(path);
            for (int i = 0;; ++i)
                std::ignore = settings.write("Korvalin", "Value", i % 2 ? "odd" : "even");
        }
        usleep(20000 + round * 7000);
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));

        const QByteArray now = readBytes(path);
        const qsizetype at = now.indexOf("Value=");
        ASSERT_GE(at, 0) << "round " << round;
        const QByteArray value = now.mid(at + 6, now.indexOf('\r', at) - at - 6);
        ASSERT_TRUE(value == "old" || value == "odd" || value == "even") << value.constData();
        QByteArray expected = old;
        expected.replace("Value=old", "Value=" + value);
        ASSERT_EQ(now, expected) << "round " << round;
    }
}

} // namespace
} // namespace kv
