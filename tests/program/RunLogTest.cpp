/*
 * Checks the exact bytes RunLog writes to disk: a UTF-8 byte-order mark, then each added line
 * ending in CR LF. A table of cases fills a log through add, event, separator and clear. It fixes
 * the clock so event lines carry a known time, then compares the file byte for byte. Further tests
 * show that each write rewrites the whole file, that quick and durable writes can alternate, that
 * event stamps have the form hh:mm:ss, and that a write into a missing folder returns false.
 */
#include "app/RunLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace kv {
namespace {

// Returns the marker "<missing>" when the file cannot be opened, so a missing file fails the byte
// comparison instead of matching empty content.
QByteArray readBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

struct LogCase {
    const char* name;
    std::function<void(RunLog&)> fill;
    QByteArray expected;
};

class LogFileBytes : public ::testing::TestWithParam<LogCase> {};

TEST_P(LogFileBytes, AreUtf8WithBomAndCrLf) {
    QTemporaryDir dir;
    RunLog log(dir.filePath("log.txt"));
    // The fixed clock makes the event prefix "14:05:09: " predictable in the expected bytes.
    log.setClock([] { return QStringLiteral("14:05:09"); });
    GetParam().fill(log);
    ASSERT_TRUE(log.writeFile());
    EXPECT_EQ(readBytes(log.filePath()), GetParam().expected);
}

// Even an empty log writes the three-byte mark, as the Empty case shows.
const LogCase kLogCases[] = {
    {"Empty", [](RunLog&) {}, "\xEF\xBB\xBF"},
    {"PlainAndEmptyLines",
     [](RunLog& log) {
         log.add(" Sample too: yes.");
         // A null QString is written as an empty line, so the file ends with two CR LF pairs.
         log.add(QString());
     },
     "\xEF\xBB\xBF Sample too: yes.\r\n\r\n"},
    {"EventLine", [](RunLog& log) { log.event("START Converting..."); },
     "\xEF\xBB\xBF"
     "14:05:09: START Converting...\r\n"},
    {"NonAsciiFileName",
     [](RunLog& log) { log.add(QStringLiteral(" File(0) name: /v/Café – 東京.mkv")); },
     "\xEF\xBB\xBF File(0) name: /v/Caf\xC3\xA9 \xE2\x80\x93 \xE6\x9D\xB1\xE4\xBA\xAC.mkv\r\n"},
    {"Separators",
     [](RunLog& log) {
         log.add(RunLog::separator());
         log.add(RunLog::endSeparator());
     },
     "\xEF\xBB\xBF -------------------------------------------\r\n"
     " ------------------------------\r\n"},
    // A cleared log starts over: nothing of the earlier lines survives.
    {"ClearedLog",
     [](RunLog& log) {
         log.add(" old");
         log.clear();
         log.add(" new");
     },
     "\xEF\xBB\xBF new\r\n"},
};
// The case name becomes the test name suffix, for example Cases/LogFileBytes.Empty.
INSTANTIATE_TEST_SUITE_P(Cases, LogFileBytes, ::testing::ValuesIn(kLogCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RunLog, EachWriteReplacesTheWholeFile) {
    QTemporaryDir dir;
    RunLog log(dir.filePath("log.txt"));
    log.add(" one");
    ASSERT_TRUE(log.writeFile());
    log.add(" two");
    ASSERT_TRUE(log.writeFile());
    EXPECT_EQ(readBytes(log.filePath()), "\xEF\xBB\xBF one\r\n two\r\n");
}

TEST(RunLog, QuickAndDurableWritesLeaveOnlyTheWholeFile) {
    QTemporaryDir dir;
    RunLog log(dir.filePath("log.txt"));
    log.add(" one");
    ASSERT_TRUE(log.writeFile());
    log.add(" two");
    ASSERT_TRUE(log.writeFileDurably());
    log.add(" three");
    ASSERT_TRUE(log.writeFile());
    EXPECT_EQ(readBytes(log.filePath()), "\xEF\xBB\xBF one\r\n two\r\n three\r\n");
    // After the mixed writes only log.txt is in the folder, so neither kind of write leaves
    // another file behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"log.txt"});
    // The written file must be readable by other users.
    EXPECT_TRUE(QFileInfo(log.filePath()).permissions() & QFileDevice::ReadOther);
}

TEST(RunLog, EventTimeIsTheLocalTimeOfDay) {
    RunLog log;
    log.event("CONVERT FINISHED.");
    ASSERT_EQ(log.lines().size(), 1);
    // Without setClock the stamp comes from the real time, so only its shape is checked: three
    // pairs of digits.
    EXPECT_TRUE(QRegularExpression("^\\d\\d:\\d\\d:\\d\\d: CONVERT FINISHED\\.$")
                    .match(log.lines().first())
                    .hasMatch())
        << log.lines().first().toStdString();
}

TEST(RunLog, UnwritableFolderIsReported) {
    // The folder does not exist, so writeFile must report failure.
    RunLog log("/nonexistent-folder/log.txt");
    log.add(" x");
    EXPECT_FALSE(log.writeFile());
}

} // namespace
} // namespace kv
