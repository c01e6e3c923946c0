/*
 * Tests the text helpers behind a saved or sent media report. alignedReportLines splits a report
 * memo into lines and lines up each label's first colon, reportFileBytes turns lines into file
 * bytes, and writeReportFile stores them. Further cases cover the names derived from a media path,
 * the e-mail check, the sender lines added to a sent report, and the name of the file that is
 * sent.
 */
#include "analysis/report/ReportText.h"
#include "analysis/report/MediaReport.h"
#include "analysis/report/SendInfo.h"

#include <QDateTime>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kv {
namespace {

TEST(SavedReport, ColonsMoveToColumnThirtyAndHeadersStay) {
    const QString memo = QStringLiteral("General\n"
                                        "Complete name\t\t: /clips/a.mkv\n"
                                        "Width\t\t\t: 1 920 pixels\n"
                                        "Format Settings, RefFrames\t: 4 frames\n"
                                        "Display aspect ratio\t: 16:9\n"
                                        "\n");
    // The memo ends with a blank line and then a final newline, and splitting keeps the empty
    // piece after the last one, hence seven lines with two empty ones at the end.
    const QStringList lines = alignedReportLines(memo);
    ASSERT_EQ(lines.size(), 7);
    EXPECT_EQ(lines[0], "General");
    // Every label is padded with blanks to 29 characters before ": ": "Complete name" has 13, so
    // it gets 16 blanks. The tabs and the original colon are dropped.
    EXPECT_EQ(lines[1], "Complete name" + QString(16, ' ') + ": /clips/a.mkv");
    // Width, 24 blanks, ": " and the value: the colon at column 30.
    EXPECT_EQ(lines[2], "Width" + QString(24, ' ') + ": 1 920 pixels");
    EXPECT_EQ(lines[2].indexOf(':'), 29);
    // A label of 26 characters plus 3 blanks again reaches 29; the comma inside the label does not
    // count as a separator.
    EXPECT_EQ(lines[3], "Format Settings, RefFrames" + QString(3, ' ') + ": 4 frames");
    // Only the first colon moves; a colon in the value stays where it is.
    EXPECT_EQ(lines[4], "Display aspect ratio" + QString(9, ' ') + ": 16:9");
    EXPECT_EQ(lines[5], "");
    EXPECT_EQ(lines[6], "");
}

// A label of 28 characters still gets one blank. From 29 on, the colon follows the label directly,
// so a long label is never shortened.
TEST(SavedReport, LabelsOfTwentyNineCharactersOrMoreGetNoBlanks) {
    const struct {
        QString label;
        QString saved;
    } cases[] = {
        {QString(28, 'x'), QString(28, 'x') + " : v"},
        {QString(29, 'x'), QString(29, 'x') + ": v"},
        {QString(35, 'x'), QString(35, 'x') + ": v"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(alignedReportLines(c.label + "\t: v").value(0), c.saved)
            << c.label.size() << " characters";
}

TEST(SavedReport, BytesEndEachLineWithCrLfWithoutByteOrderMark) {
    // The last line, even an empty one, gets its own CRLF, so three lines give three line ends and
    // the bytes start directly with the first text.
    const QByteArray bytes = reportFileBytes({"General", "Width" + QString(24, ' ') + ": 1", ""});
    EXPECT_EQ(bytes, "General\r\nWidth                        : 1\r\n\r\n");
}

TEST(SavedReport, Windows1252WhenItHoldsEveryCharacterUtf8Otherwise) {
    const struct {
        QString text;
        QByteArray bytes;
    } cases[] = {
        {QStringLiteral("caf\u00e9 \u20ac"), QByteArray("caf\xe9 \x80\r\n")},
        {QStringLiteral("\u201cquoted\u201d"), QByteArray("\x93quoted\x94\r\n")},
        // One character outside the code page turns the whole text to UTF-8.
        {QStringLiteral("caf\u00e9 \u0424\u0438\u043b\u044c\u043c"),
         QStringLiteral("caf\u00e9 \u0424\u0438\u043b\u044c\u043c\r\n").toUtf8()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(reportFileBytes({c.text}), c.bytes) << c.text.toStdString();
}

TEST(SavedReport, WritingReplacesAnExistingFileAndReportsFailure) {
    QTemporaryDir dir;
    const QString path = dir.filePath("a_mediainfo.txt");
    // The second, shorter write must truncate the file: reading it back finds only the new line
    // and nothing of "longer text".
    ASSERT_TRUE(writeReportFile(path, {"old", "longer text"}));
    ASSERT_TRUE(writeReportFile(path, {"new"}));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "new\r\n");

    QString error;
    // A folder that does not exist makes the write fail, and the optional error argument is then
    // filled with a non-empty reason.
    EXPECT_FALSE(writeReportFile(dir.filePath("missing/folder/x.txt"), {"x"}, &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(ReportNames, ExtractFileNameEXDropsFolderAndLastExtension) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"film.mkv", "film"},
        {"/home/me/film.mkv", "film"},
        {"/home/me/film.part1.mkv", "film.part1"},
        {"/home/my.folder/film", "film"},
        {"film", "film"},
        {".hidden", ""},
        {"C:\\films\\a.mkv", "C:\\films\\a"}, // "\" is a character like any other here
        {"", ""},
    };
    // Per these cases, the result keeps what follows the last "/" and drops everything from the
    // last "." on. A dot in a folder name is ignored, and a name whose only dot is its first
    // character becomes empty.
    for (const auto& c : cases)
        EXPECT_EQ(extractFileNameEX(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
    // The suggested name appends "_mediainfo.txt" to the name without its extension, while the
    // caption keeps the full name.
    EXPECT_EQ(suggestedReportFileName("film.mkv"), "film_mediainfo.txt");
    EXPECT_EQ(mediaReportCaption("film.mkv"), "MediaInfo - film.mkv");
}

TEST(SendInfo, EmailValidity) {
    const struct {
        const char* text;
        bool valid;
    } cases[] = {
        {"me@ab.cd", true},  // five characters after "@", "." third from the end
        {"me@a.cd", false},  // four characters after "@"
        {"me@abc.d", false}, // the only "." second to last
        {"me@abcd.", false}, // "." last
        {"me@abcde", false}, // no "."
        {"@ab.cd", false},   // nothing before "@"
        {"me", false},       // no "@"
        {"", false},         //
        {"a.b-c_d@mail.example.org", true},
        {"me@a.bcd", true},    // the first "." decides
        {"me@ab.c.d", true},   // first "." third from the end... of five? no: at 3 of 6
        {"m e@ab.cd", false},  // blank
        {"me+x@ab.cd", false}, // "+" is not allowed
        {"me@ab.cd@x", false}, // a second "@" is not allowed after the first
        {"m\u00e9@ab.cd", false},
    };
    // Together these cases require allowed characters before a single "@", at least five
    // characters after it, and at least two characters after the first "." there. Blanks, "+" and
    // non-ASCII letters make an address invalid.
    for (const auto& c : cases)
        EXPECT_EQ(isValidEmail(QString::fromUtf8(c.text)), c.valid) << c.text;
}

TEST(SendInfo, SenderLinesOnlyForAValidAddressTheUserTyped) {
    const QStringList report{"General", "Format" + QString(24, ' ') + ": Matroska", ""};
    const QString initial = QStringLiteral("Your email...");
    // A valid typed address adds three lines after the report: an empty line, the sender line and
    // another empty line.
    EXPECT_EQ(sendInfoLines(report, "me@ab.cd", initial),
              report + QStringList({"", "Sender: me@ab.cd", ""}));
    // The placeholder text itself, an empty field and an invalid address all return the report
    // unchanged.
    for (const QString& text : {initial, QString(), QStringLiteral("not an address")})
        EXPECT_EQ(sendInfoLines(report, text, initial), report) << text.toStdString();
}

TEST(SendInfo, FileNamesHoldNoColonOrSlash) {
    const QDateTime when(QDate(2026, 12, 13), QTime(9, 5, 7));
    // The hour may appear with or without a leading zero, so the check further down accepts either
    // form.
    const QString name = sendInfoFileName(when, "ab12");
    EXPECT_TRUE(name.startsWith("SendInfo_")) << name.toStdString();
    EXPECT_TRUE(name.endsWith("_ab12.txt")) << name.toStdString();
    EXPECT_FALSE(name.contains(':'));
    EXPECT_FALSE(name.contains('/'));
    EXPECT_FALSE(name.contains('\\'));
    EXPECT_TRUE(name.contains("09_05_07") || name.contains("9_05_07")) << name.toStdString();
    EXPECT_EQ(changeChrInTime("12:30:00"), "12_30_00");
}

} // namespace
} // namespace kv
