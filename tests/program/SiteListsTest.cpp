/*
 * Checks how siteListsIn reads the DownSites.txt list from a folder path that ends in '/'. A file
 * that is present replaces the built-in supported list, while the broken list stays built in.
 * Parameterised cases write raw bytes and compare the entries read back. They cover blanks, empty
 * lines, lone CR line ends, 8-bit code page text, and UTF-8 and UTF-16 marks. A last test shows
 * that a list read from UTF-16 is used by itsAnOnlineVideoFile to recognise URLs.
 */
#include "download/SiteLists.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kv {
namespace {

TEST(SiteLists, FilesReplaceTheBuiltInLists) {
    QTemporaryDir lib;
    QFile file(lib.filePath("DownSites.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("youtube.com\r\nvimeo.com\r\n");
    file.close();

    // The folder is passed with its trailing separator, so the file name is joined straight onto
    // it.
    const SiteLists sites = siteListsIn(lib.path() + '/');
    EXPECT_EQ(sites.supported, (QStringList{"youtube.com", "vimeo.com"}));
    // No file: the built-in list stays.
    EXPECT_EQ(sites.broken, builtInBrokenSites());
}

// The lists are read as the lines of a text file of the 8-bit code page,
// unless a byte-order mark says UTF-8 or UTF-16; each line is kept as it is.
struct ListFileCase {
    const char* name;
    QByteArray bytes;
    QStringList entries;
};

class ListFiles : public ::testing::TestWithParam<ListFileCase> {};

TEST_P(ListFiles, AreReadLineByLineUnchanged) {
    QTemporaryDir lib;
    QFile file(lib.filePath("DownSites.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(GetParam().bytes);
    file.close();
    EXPECT_EQ(siteListsIn(lib.path() + '/').supported, GetParam().entries);
}

// Builds UTF-16 bytes with the matching mark, FF FE for little endian or FE FF for big endian,
// then the two bytes of each code unit in that order. For example, 'a' (0x0061) becomes 61 00 in
// little endian and 00 61 in big endian.
QByteArray utf16(const QString& text, bool littleEndian) {
    QByteArray bytes = littleEndian ? QByteArray("\xFF\xFE") : QByteArray("\xFE\xFF");
    for (QChar c : text) {
        const char low = char(c.unicode() & 0xFF);
        const char high = char(c.unicode() >> 8);
        bytes.append(littleEndian ? low : high);
        bytes.append(littleEndian ? high : low);
    }
    return bytes;
}

// Each case pairs raw file bytes with the entries expected. A trailing blank, an empty line and a
// leading tab all survive. A file with no final line end still yields its last line. With a mark,
// the same lines come back as from plain text.
const ListFileCase kListFiles[] = {
    {"BlanksAndEmptyLinesStay",
     "youtube.com \r\n\r\n\tvimeo.com\n",
     {"youtube.com ", "", "\tvimeo.com"}},
    {"ALoneCREndsALine", "a.example\rb.example", {"a.example", "b.example"}},
    {"EightBitIsTheCodePage",
     "caf\xe9.example\r\n\x80.example\r\n",
     {QString::fromUtf8("caf\u00e9.example"), QString::fromUtf8("\u20ac.example")}},
    {"Utf8WithItsMark",
     "\xEF\xBB\xBF"
     "caf\xc3\xa9.example\r\n",
     {QString::fromUtf8("caf\u00e9.example")}},
    {"Utf16LittleEndian",
     utf16("youtube.com\r\nvimeo.com\r\n", true),
     {"youtube.com", "vimeo.com"}},
    {"Utf16BigEndian", utf16("youtube.com\nvimeo.com", false), {"youtube.com", "vimeo.com"}},
};
INSTANTIATE_TEST_SUITE_P(Cases, ListFiles, ::testing::ValuesIn(kListFiles),
                         [](const auto& info) { return std::string(info.param.name); });

// A UTF-16 list recognises its sites.
TEST(SiteLists, AUtf16ListRecognisesItsSites) {
    QTemporaryDir lib;
    QFile file(lib.filePath("DownSites.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(utf16("vimeo.com\r\n", true));
    file.close();
    const SiteLists sites = siteListsIn(lib.path() + '/');
    // The URL's host is a listed entry; example.org is not listed, so that URL is rejected.
    EXPECT_TRUE(itsAnOnlineVideoFile(sites, "https://vimeo.com/12345"));
    EXPECT_FALSE(itsAnOnlineVideoFile(sites, "https://example.org/12345"));
}

} // namespace
} // namespace kv
