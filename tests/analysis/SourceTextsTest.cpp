/*
 * Table tests for the helpers that turn MediaInfo texts into parts. parseDuration splits texts
 * like "1h 23mn 45s 678ms" into hours, minutes and seconds, leaving any missing part empty, and
 * joins them as "h:m:s". parseBitrate gives kilobits as text: it drops thousands spaces and
 * multiplies Mbps by 1000, and leaves any other text unchanged. extractParenthesized returns what
 * stands inside the first pair of parentheses.
 */
#include "analysis/SourceTexts.h"

#include <gtest/gtest.h>

namespace kv {
namespace {

struct DurationCase {
    const char* text;
    const char* hours;
    const char* minutes;
    const char* seconds;
    const char* cutStop;
};

class ParseDuration : public ::testing::TestWithParam<DurationCase> {};

TEST_P(ParseDuration, SplitsHoursMinutesSeconds) {
    const DurationCase& c = GetParam();
    const DurationParts parts = parseDuration(QString::fromUtf8(c.text));
    EXPECT_EQ(parts.hours, QString::fromUtf8(c.hours));
    EXPECT_EQ(parts.minutes, QString::fromUtf8(c.minutes));
    EXPECT_EQ(parts.seconds, QString::fromUtf8(c.seconds));
    // joined puts the three parts together with colons, empty ones included. For example "2mn 5s"
    // gives "", "2" and "5", which join to ":2:5".
    EXPECT_EQ(parts.joined(), QString::fromUtf8(c.cutStop));
}

// The "10h" case shows that parts keep their digits as read, with no zero padding. An empty text
// gives three empty parts, which join to "::".
INSTANTIATE_TEST_SUITE_P(
    Texts, ParseDuration,
    ::testing::Values(DurationCase{"1h 23mn 45s 678ms", "1", "23", "45", "1:23:45"},
                      DurationCase{"2mn 5s 40ms", "", "2", "5", ":2:5"},
                      DurationCase{"45s 678ms", "", "", "45", "::45"},
                      DurationCase{"1h 23mn", "1", "23", "", "1:23:"},
                      DurationCase{"2h 5mn 0s 138ms", "2", "5", "0", "2:5:0"},
                      DurationCase{"2mn 5s", "", "2", "5", ":2:5"},
                      // under a second: the "ms" is cut before "s" is looked for
                      DurationCase{"678ms", "", "", "", "::"},
                      DurationCase{"10h 0mn 0s 0ms", "10", "0", "0", "10:0:0"},
                      DurationCase{"", "", "", "", "::"}));

struct BitrateCase {
    const char* text;
    const char* kbits;
};

class ParseBitrate : public ::testing::TestWithParam<BitrateCase> {};

TEST_P(ParseBitrate, GivesKilobitsAsText) {
    EXPECT_EQ(parseBitrate(QString::fromUtf8(GetParam().text)),
              QString::fromUtf8(GetParam().kbits));
}

// The Mbps cases show the multiplication: "12.5" and the comma form "12,5" both give 12500, and
// "1.1" gives 1100. A Kbps text only loses its grouping spaces.
INSTANTIATE_TEST_SUITE_P(
    Texts, ParseBitrate,
    ::testing::Values(BitrateCase{"1 500 Kbps", "1500"}, BitrateCase{"3 000 Kbps", "3000"},
                      BitrateCase{"12 345 Kbps", "12345"}, BitrateCase{"95.5 Kbps", "95.5"},
                      BitrateCase{"12.5 Mbps", "12500"}, BitrateCase{"12,5 Mbps", "12500"},
                      BitrateCase{"150 Mbps", "150000"}, BitrateCase{"1.1 Mbps", "1100"},
                      // other units and unreadable digits stay as they are
                      BitrateCase{"4 873 bps", "4 873 bps"}, BitrateCase{"1.2 Gbps", "1.2 Gbps"},
                      BitrateCase{"x.y Mbps", "x.y Mbps"}, BitrateCase{"", ""}));

// Only a "(" followed later by a ")" counts. "(open", "close)" and ") before (" all give an empty
// text, and so does a text with no parentheses.
TEST(ExtractParenthesized, TakesTheTextBetweenTheFirstParentheses) {
    const std::pair<const char*, const char*> cases[] = {
        {"1 (0x1)", "0x1"}, {"224 (0xE0)", "0xE0"}, {"(a)(b)", "a"}, {"()", ""},         {"5", ""},
        {"", ""},           {"(open", ""},          {"close)", ""},  {") before (", ""},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(extractParenthesized(QString::fromUtf8(text)), QString::fromUtf8(expected))
            << text;
}

} // namespace
} // namespace kv
