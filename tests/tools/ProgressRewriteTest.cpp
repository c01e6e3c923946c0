/*
 * Checks ProgressRewriter, which passes console output through and gives each encoding progress
 * update that stops at its percent the rate part it lacks. Streams are given as pieces fed in
 * order, with "|" standing for a pause. The cases cover updates split at any byte, several updates
 * in one read, and text that must pass unchanged.
 */
#include "ProgressRewrite.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kv::handbrake::ProgressRewriter;

// The placeholder appended to an update that ends at its percent sign with no rate part of its
// own.
const std::string rate = " (0.00 fps, avg 0.00 fps, ETA --h--m--s)";

// The stream as read pieces; "|" marks where the stream went quiet.
struct RewriteCase {
    const char* name;
    std::vector<std::string> pieces;
    std::string expected;
};

void PrintTo(const RewriteCase& c, std::ostream* os) {
    *os << c.name;
}

// Feeds each piece in turn, calls endUpdate at each pause marker, and calls it once more at the
// end so any held update is flushed; the outputs are concatenated.
std::string run(const std::vector<std::string>& pieces) {
    ProgressRewriter rewriter;
    std::string out;
    for (const std::string& piece : pieces) {
        out += piece == "|" ? rewriter.endUpdate() : rewriter.feed(piece);
    }
    return out + rewriter.endUpdate();
}

class ProgressRewrite : public testing::TestWithParam<RewriteCase> {};

TEST_P(ProgressRewrite, GivesEveryUpdateARatePart) {
    EXPECT_EQ(run(GetParam().pieces), GetParam().expected);
}

// early ends at its percent and so needs the rate part; late already carries one and must pass as
// is.
const std::string early = "\rEncoding: task 1 of 1, 54.80 %";
const std::string late = "\rEncoding: task 1 of 1, 57.73 % (107.94 fps, avg 104.06 fps, ETA "
                         "00h00m03s)";

// Only Encoding lines of the exact task-of-percent shape are completed. Muxing, a start-time
// search, an over-long number, or an update cut before its percent all pass unchanged. A carriage
// return that breaks a partial match starts a new one.
const RewriteCase cases[] = {
    {"BareUpdateThenQuiet", {early, "|"}, early + rate},
    {"BareUpdateAtTheEnd", {early}, early + rate},
    {"CompleteUpdatePassesUnchanged", {late, "|"}, late},
    {"FinalLineFeed", {early, "|", late, "\n"}, early + rate + late + "\n"},
    {"LineFeedRightAfterABareUpdate", {early + "\n"}, early + rate + "\n"},
    {"UpdatesInOneRead", {early + early + late + "\n"}, early + rate + early + rate + late + "\n"},
    {"SplitInsideTheText", {"\rEncoding: ta", "sk 1 of 1, 54.", "80 %", "|"}, early + rate},
    {"SplitAfterTheCarriageReturn", {"\r", "Encoding: task 1 of 1, 54.80 %"}, early + rate},
    {"SplitBeforeTheRatePart",
     {"\rEncoding: task 1 of 1, 57.73 %", " (107.94 fps, avg 104.06 fps, ETA 00h00m03s)"},
     late},
    {"SplitInsideTheRatePart",
     {"\rEncoding: task 1 of 1, 57.73 % (107.", "94 fps, avg 104.06 fps, ETA 00h00m03s)", "|"},
     late},
    {"SplitBetweenBlankAndParenthesis",
     {"\rEncoding: task 1 of 1, 57.73 % ", "(107.94 fps, avg 104.06 fps, ETA 00h00m03s)"},
     late},
    {"SecondPass",
     {"\rEncoding: task 2 of 2, 3.10 %", "|"},
     "\rEncoding: task 2 of 2, 3.10 %" + rate},
    {"BannerLinesPassThrough",
     {"libdvdread: Encrypted DVD support unavailable.\n", early, "|"},
     "libdvdread: Encrypted DVD support unavailable.\n" + early + rate},
    {"MuxingPassesThrough",
     {"\rMuxing: this may take awhile...", "|"},
     "\rMuxing: this may take awhile..."},
    {"StartTimeSearchPassesThrough",
     {"\rEncoding: task 1 of 1, Searching for start time, 12.00 %", "|"},
     "\rEncoding: task 1 of 1, Searching for start time, 12.00 %"},
    {"OtherTextAfterThePercentPassesThrough", {early + " done\n"}, early + " done\n"},
    {"UnfinishedUpdateIsNotCompleted",
     {"\rEncoding: task 1 of 1, 54.", "|"},
     "\rEncoding: task 1 of 1, 54."},
    {"CarriageReturnLineFeed", {"line\r\n"}, "line\r\n"},
    {"CarriageReturnBreakingAMatchStartsAnother",
     {"\rEncoding: task 1\r", "Encoding: task 1 of 1, 54.80 %"},
     "\rEncoding: task 1" + early + rate},
    {"LongNumbersAreNotHeld",
     {"\rEncoding: task 12345678901234567890 of 1, 1.00 %", "|"},
     "\rEncoding: task 12345678901234567890 of 1, 1.00 %"},
    {"NonAsciiPassesThrough", {"\xc3\xa9t\xc3\xa9\n"}, "\xc3\xa9t\xc3\xa9\n"},
};

// Names each generated test by its case name, so these names must stay valid test identifiers.
INSTANTIATE_TEST_SUITE_P(Streams, ProgressRewrite, testing::ValuesIn(cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Every split of a real stream into two reads gives the same bytes as one
// read.
TEST(ProgressRewriteSplit, AnySplitPointGivesTheSameOutput) {
    // A banner line, two bare updates, two complete ones and a final line feed.
    const std::string stream = "banner\n" + early + early + late + late + "\n";
    const std::string whole = run({stream});
    // Splits run from 0 through the full length, so empty first and last pieces are covered too.
    for (std::size_t at = 0; at <= stream.size(); ++at) {
        EXPECT_EQ(run({stream.substr(0, at), stream.substr(at)}), whole) << "split at " << at;
    }
}

// Only the update being written is held: text before it leaves at once, and
// a complete update leaves with the byte that ends it.
TEST(ProgressRewriteHolding, WritesAllButTheUpdateInProgress) {
    ProgressRewriter rewriter;
    // Text before the carriage return leaves at once; from the return on, the partial update is
    // held.
    EXPECT_EQ(rewriter.feed("banner\n\rEncoding: task 1 of 1, 5"), "banner\n");
    EXPECT_TRUE(rewriter.holding());
    EXPECT_EQ(rewriter.feed(".00 %"), "");
    EXPECT_EQ(rewriter.endUpdate(), "\rEncoding: task 1 of 1, 5.00 %" + rate);
    EXPECT_FALSE(rewriter.holding());
    // A carriage return followed by text that can't begin an update is written at once, and
    // nothing is held.
    EXPECT_EQ(rewriter.feed("\rMux"), "\rMux");
    EXPECT_FALSE(rewriter.holding());
}

} // namespace
