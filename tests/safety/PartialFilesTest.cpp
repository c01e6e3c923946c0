/*
 * Tests the partial-file scheme for encoder output. A .kvpart mark goes before the last extension,
 * and claims and renames never follow a link or replace an existing entry. A per-run journal lets
 * only this run's partial files be removed, and journals of dead runs are cleaned up while a
 * locked journal is left alone. It also checks which byte layouts SettingsFile::readableAsSettings
 * accepts.
 */
#include "app/PartialFiles.h"
#include "app/SettingsFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace kv {
namespace {

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // A short write counts as failure, not just a failed open.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    // An unreadable file reads as empty, so the content checks below also fail when the file is
    // missing.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct NameCase {
    const char* final;
    const char* partial;
};

class PartialName : public ::testing::TestWithParam<NameCase> {};

TEST_P(PartialName, MarkGoesBeforeTheLastExtension) {
    EXPECT_EQ(partialPathFor(QString::fromUtf8(GetParam().final)),
              QString::fromUtf8(GetParam().partial));
}

// Worked cases: "song.mp3.zip" gets the mark only before ".zip". In "/o.d/film" the dot of the
// folder is ignored and the mark is appended. A leading dot as in ".hidden" is not taken as an
// extension.
INSTANTIATE_TEST_SUITE_P(Cases, PartialName,
                         ::testing::Values(NameCase{"/o/film.mkv", "/o/film.kvpart.mkv"},
                                           NameCase{"/o/song.mp3.zip", "/o/song.mp3.kvpart.zip"},
                                           NameCase{"/o.d/film", "/o.d/film.kvpart"},
                                           NameCase{"/o/.hidden", "/o/.hidden.kvpart"}));

class PartialFilesTest : public ::testing::Test {
protected:
    void TearDown() override { partial_files::reset(); }
    QString path(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }
    QTemporaryDir dir;
};

TEST_F(PartialFilesTest, EveryEntryTakesANameAndLinksAreNeverFollowed) {
    ASSERT_TRUE(QFile::link(path("nowhere"), path("dangling.mkv")));
    ASSERT_TRUE(writeFile(path("target"), "precious"));
    ASSERT_TRUE(QFile::link(path("target"), path("link.mkv")));
    // A dangling link still counts as an existing entry, while a link to a real file is neither a
    // plain file nor sized (-1).
    EXPECT_TRUE(entryExists(path("dangling.mkv")));
    EXPECT_FALSE(isPlainFile(path("link.mkv")));
    EXPECT_EQ(plainFileSize(path("link.mkv")), -1);

    // Neither a claim nor a rename writes through a link or replaces it.
    EXPECT_FALSE(claimPartialFile(path("dangling.mkv")));
    EXPECT_FALSE(QFile::exists(path("nowhere")));
    ASSERT_TRUE(writeFile(path("new.kvpart.mkv"), "film"));
    QString error;
    // The rename must refuse a name held by a link. It names that path in the error, leaves the
    // target's content and the link as they were, and keeps the source file.
    EXPECT_FALSE(renameNoReplace(path("new.kvpart.mkv"), path("link.mkv"), &error));
    EXPECT_TRUE(error.contains(path("link.mkv")));
    EXPECT_EQ(readFile(path("target")), "precious");
    EXPECT_EQ(QFile::symLinkTarget(path("link.mkv")), path("target"));
    EXPECT_EQ(readFile(path("new.kvpart.mkv")), "film");
}

TEST_F(PartialFilesTest, ATakenNameGivesASuffixedOneAndNothingIsReplaced) {
    ASSERT_TRUE(writeFile(path("film.mkv"), "mine"));
    // film.mkv is taken, so the suffix generator's "abc123" is inserted before the extension, and
    // a plain partial file film_abc123.kvpart.mkv is created as the claim.
    const QString claimed =
        claimOutputName(path("film.mkv"), false, [] { return QStringLiteral("abc123"); });
    EXPECT_EQ(claimed, path("film_abc123.mkv"));
    EXPECT_TRUE(isPlainFile(path("film_abc123.kvpart.mkv")));
    // A second claimant of the same name gets another one.
    int n = 0;
    const QString second =
        claimOutputName(path("film.mkv"), false, [&n] { return QStringLiteral("x%1").arg(++n); });
    EXPECT_EQ(second, path("film_x1.mkv"));

    ASSERT_TRUE(writeFile(path("film_abc123.kvpart.mkv"), "new film"));
    ASSERT_TRUE(writeFile(path("film_abc123.mkv"), "arrived meanwhile"));
    const QString placed =
        placeFinishedFile(path("film_abc123.kvpart.mkv"), path("film_abc123.mkv"),
                          [] { return QStringLiteral("zzz999"); });
    EXPECT_EQ(placed, path("film_abc123_zzz999.mkv"));
    EXPECT_EQ(readFile(placed), "new film");
    EXPECT_EQ(readFile(path("film_abc123.mkv")), "arrived meanwhile");
    EXPECT_EQ(readFile(path("film.mkv")), "mine");
}

TEST_F(PartialFilesTest, InterruptionRemovesOnlyOurPartialFiles) {
    // Claims made after openJournal are recorded. forget() drops b because it was already placed,
    // so removeAll() must delete and return only a.
    partial_files::openJournal(dir.path());
    ASSERT_TRUE(claimPartialFile(path("a.kvpart.mkv")));
    ASSERT_TRUE(claimPartialFile(path("b.kvpart.mkv")));
    partial_files::forget(path("b.kvpart.mkv")); // placed meanwhile
    const QStringList removed = partial_files::removeAll();
    EXPECT_EQ(removed, QStringList{path("a.kvpart.mkv")});
    EXPECT_TRUE(QFile::exists(path("b.kvpart.mkv")));
}

TEST_F(PartialFilesTest, LeftoversOfADeadRunGoButNothingElse) {
    // A dead run's journal: a partial file of ours, a file without the mark,
    // a link with the mark, and a name that is gone.
    ASSERT_TRUE(writeFile(path("film.kvpart.mkv"), "half"));
    ASSERT_TRUE(writeFile(path("user.mkv"), "user"));
    ASSERT_TRUE(writeFile(path("target"), "precious"));
    ASSERT_TRUE(QFile::link(path("target"), path("link.kvpart.mkv")));
    // The journal is one encoded path per line, with a line feed after each entry, including the
    // last.
    const QByteArray list = QFile::encodeName(path("film.kvpart.mkv")) + '\n' +
                            QFile::encodeName(path("user.mkv")) + '\n' +
                            QFile::encodeName(path("link.kvpart.mkv")) + '\n' +
                            QFile::encodeName(path("gone.kvpart.mkv")) + '\n';
    ASSERT_TRUE(writeFile(path("kvpart-999999999.lst"), list));
    // A running instance's journal, held locked: left alone.
    ASSERT_TRUE(writeFile(path("live.kvpart.mkv"), "being written"));
    ASSERT_TRUE(
        writeFile(path("kvpart-999999998.lst"), QFile::encodeName(path("live.kvpart.mkv")) + '\n'));
    // The lock is taken on a separate descriptor, as another running instance would hold it.
    // removeLeftovers must then skip this journal and the file it lists.
    const int held = ::open(QFile::encodeName(path("kvpart-999999998.lst")).constData(), O_RDWR);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);

    // Of the dead journal's entries, only the marked plain file is removed. The unmarked file, the
    // marked link and its target stay, the missing name is skipped, and the dead journal itself is
    // deleted.
    const QStringList removed = partial_files::removeLeftovers(dir.path());
    ::close(held);
    EXPECT_EQ(removed, QStringList{path("film.kvpart.mkv")});
    EXPECT_FALSE(QFile::exists(path("film.kvpart.mkv")));
    EXPECT_FALSE(QFile::exists(path("kvpart-999999999.lst")));
    EXPECT_EQ(readFile(path("user.mkv")), "user");
    EXPECT_EQ(readFile(path("target")), "precious");
    EXPECT_EQ(QFile::symLinkTarget(path("link.kvpart.mkv")), path("target"));
    EXPECT_TRUE(QFile::exists(path("live.kvpart.mkv")));
    EXPECT_TRUE(QFile::exists(path("kvpart-999999998.lst")));
}

struct FormatCase {
    const char* name;
    // Raw bytes, so rows can hold a zero byte or bytes that are not valid text.
    QByteArray bytes;
    bool readable;
};

class SettingsFileFormat : public ::testing::TestWithParam<FormatCase> {};

TEST_P(SettingsFileFormat, OnlyTextWithLineEndsOfItsFormatIsRead) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kv.ini"));
    ASSERT_TRUE(writeFile(path, GetParam().bytes));
    // Only whether the file is accepted is checked, not what it contains.
    EXPECT_EQ(SettingsFile::readableAsSettings(path), GetParam().readable);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsFileFormat,
    ::testing::Values(FormatCase{"CrLf", "[Korvalin]\r\nFormat=mkv\r\n", true},
                      FormatCase{"Lf", "[Korvalin]\nFormat=mkv\n", true},
                      FormatCase{"Utf8WithMark",
                                 "\xEF\xBB\xBF[Korvalin]\r\nLang=Fran\xC3\xA7\x61is\r\n", true},
                      FormatCase{"Latin1", "[Korvalin]\r\nLang=Fran\xE7\x61is\r\n", true},
                      FormatCase{"Utf16", QByteArray("\xFF\xFE[\0K\0]\0\r\0\n\0", 12), false},
                      FormatCase{"CrOnly", "[Korvalin]\rFormat=mkv\r", false},
                      FormatCase{"Binary",
                                 QByteArray("\x7F"
                                            "ELF\x02\x01\x01\0\0\0",
                                            10),
                                 false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace kv
