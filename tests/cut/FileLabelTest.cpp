/*
 * Checks that cutFileLabelText drops the folder and wraps a long name only after a blank, tab or
 * hyphen, within 60 columns, losing and adding nothing. It also checks that wrapAtBreaks leaves
 * short names and unbroken runs whole.
 */
#include "cut/FileLabel.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace kv {
namespace {

TEST(FileLabel, ShowsTheNameWithoutFolder) {
    EXPECT_EQ(cutFileLabelText("/home/me/films/holiday.mkv"), "holiday.mkv");
}

TEST(FileLabel, WrapsAfterBlanksTabsAndHyphens) {
    const QString name = "A very long film name - with several parts\tand words that go on "
                         "past sixty columns-and-further.mkv";
    const QStringList lines = cutFileLabelText("/films/" + name).split('\n');
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines.join(QString()), name); // nothing lost, nothing added
    for (const QString& line : lines.mid(0, lines.size() - 1)) {
        EXPECT_LE(line.size(), 60) << line.toStdString();
        const QChar last = line.back();
        EXPECT_TRUE(last == ' ' || last == '\t' || last == '-') << line.toStdString();
    }
    // The first line is 58 characters and ends with "that ". Adding "go " would make it 61, past
    // the 60-column limit, so the break falls after "that ".
    EXPECT_EQ(lines[0], "A very long film name - with several parts\tand words that ");
}

TEST(FileLabel, ShortNamesAndUnbrokenRunsStayWhole) {
    EXPECT_EQ(wrapAtBreaks("short name.mkv", 60), "short name.mkv");
    const QString run(70, 'x');
    EXPECT_EQ(wrapAtBreaks(run, 60), run);
    // A run too long for any line still goes on a line of its own, after the last break character
    // before it, so "ab " ends the first line.
    EXPECT_EQ(wrapAtBreaks("ab " + run, 60), "ab \n" + run);
}

} // namespace
} // namespace kv
