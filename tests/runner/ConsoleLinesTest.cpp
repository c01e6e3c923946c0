/*
 * Feeds raw tool output to ConsoleLines one arrival at a time and compares the reports from each
 * arrival and from finish() with what a console would show. Each report carries the current line's
 * text and whether it starts on a new line. A carriage return rewrites the line in place, a line
 * feed starts a new one, and a UTF-8 character split across arrivals is held until it is complete.
 * A separate test feeds an endless line and checks it is cut at kMaxLineLength.
 */
#include "jobs/runner/ConsoleLines.h"
#include "tests/runner/PrintReports.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace kv {

namespace {

// Every report from all arrivals, then those of finish(), in the order produced.
struct ArrivalCase {
    const char* name;
    QList<QByteArray> arrivals; // each one arrival of output; then the end
    QList<ConsoleReport> reports;
};

// Reports default to continuing the current line; pass true for one that begins on a new line.
ConsoleReport line(const char* utf8, bool startsOnNewLine = false) {
    return {QString::fromUtf8(utf8), startsOnNewLine};
}

// Each arrival reports the whole current line, not just the new bytes: "first " and then "first
// second". A form feed standing alone gets its own report, and the next line's report is not
// marked as new. Invalid bytes are replaced at once, while an unfinished character is replaced
// only at finish().
const ArrivalCase kCases[] = {
    {"OneUnfinishedLine", {"abc"}, {line("abc")}},
    {"LineFeedYieldsTrailingEmptyReport", {"abc\n"}, {line("abc"), line("", true)}},
    {"LaterLinesOfAnArrivalStartOnNewLine",
     {"a\nb\nc"},
     {line("a"), line("b", true), line("c", true)}},
    {"CarriageReturnRewritesWithNewestContent",
     {"\rEncoding: task 1 of 1, 1.00 %", "\rEncoding: task 1 of 1, 2.50 %"},
     {line("Encoding: task 1 of 1, 1.00 %"), line("Encoding: task 1 of 1, 2.50 %")}},
    {"RewriteInOneArrivalReportsOnlyTheResult", {"\r10 %\r20 %\r30 %"}, {line("30 %")}},
    {"ShorterRewriteLeavesTheRestAsAConsoleDoes", {"abcdef\rXY"}, {line("XYcdef")}},
    {"CarriageReturnLineFeedEndsALine", {"abc\r\n"}, {line("abc"), line("", true)}},
    {"LineSplitAcrossArrivals",
     {"first ", "second\n"},
     {line("first "), line("first second"), line("", true)}},
    {"FormFeedAloneIsAReportOfItsOwn",
     {"before\n", "\f", "after\n"},
     {line("before"), line("", true), line("\f"), line(""), line("after"), line("", true)}},
    {"FormFeedInsideALineKeepsTheLine", {"ab\fcd"}, {line("\f"), line("abcd")}},
    {"FormFeedAfterALineFeed", {"x\n\f"}, {line("x"), line("\f", true), line("", true)}},
    {"Utf8CharacterSplitAcrossArrivals",
     {"Gr\xC3",
      "\xBC\xC3\x9F"
      "e \xE2\x82",
      "\xAC\n"},
     {line("Gr"), line("Grüße "), line("Grüße €"), line("", true)}},
    {"ArrivalOfHalfACharacterReportsNothing", {"\xF0\x9F", "\x8E\xAC"}, {line("🎬")}},
    {"CarriageReturnOverwritesWholeCharacters", {"🎬b\rXY"}, {line("XY")}},
    {"UnfinishedCharacterAtTheEndBecomesReplacement",
     {"abc\xC3"},
     {line("abc"), line("abc\xEF\xBF\xBD")}},
    {"InvalidByteIsReplacedNotHeld",
     {"a\xFF"
      "b"},
     {line("a\xEF\xBF\xBD"
           "b")}},
    {"EmptyArrivalReportsNothing", {""}, {}},
};

class ConsoleLinesTest : public ::testing::TestWithParam<ArrivalCase> {};

TEST_P(ConsoleLinesTest, ReportsAsTheConsoleShowsIt) {
    // A fresh object per case, so no held bytes or line carry over.
    ConsoleLines console;
    QList<ConsoleReport> reports;
    for (const QByteArray& arrival : GetParam().arrivals)
        reports.append(console.arrive(arrival));
    // finish() runs after every arrival so that held partial characters surface.
    reports.append(console.finish());
    EXPECT_EQ(reports, GetParam().reports);
}

// A tool writing 16 MB without a line end: the line is cut at the cap, and
// each arrival's report is no longer than that.
TEST(ConsoleLinesLimit, AnEndlessLineIsCut) {
    ConsoleLines console;
    // 256 arrivals of 64 KiB make 16 MiB without any line end.
    const QByteArray piece(64 * 1024, 'x');
    qsizetype longest = 0;
    for (int i = 0; i < 256; ++i)
        for (const ConsoleReport& r : console.arrive(piece))
            longest = std::max(longest, r.text.size());
    // The longest report is exactly the cap, neither shorter nor longer.
    EXPECT_EQ(longest, qsizetype(ConsoleLines::kMaxLineLength));
    // The carriage return overwrites the start of the capped line, giving "newxxx…", and the line
    // feed then adds an empty report on a new line.
    const QList<ConsoleReport> after = console.arrive("\rnew\n");
    ASSERT_FALSE(after.isEmpty());
    EXPECT_TRUE(after.first().text.startsWith(QStringLiteral("newxxx")));
    EXPECT_EQ(after.last().text, QString());
}

INSTANTIATE_TEST_SUITE_P(Arrivals, ConsoleLinesTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace kv
