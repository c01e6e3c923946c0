#include "cut/TimeMask.h"

#include <gtest/gtest.h>

#include <ostream>

namespace kv {
namespace {

struct MaskCase {
    const char* given;
    const char* readBack;
    const char* shown;
    bool blank;
};

// What a field given a text reads back and shows: the analysis' durations,
// the player's times, typed texts with unfilled positions, odd inputs.
const MaskCase kMaskCases[] = {
    {"00:00:00", "  :  :  ", "00:00:00", true},   {"", "  :  :  ", "00:00:00", true},
    {"00:01:05", "  : 1: 5", "00:01:05", false},  {"01:23:45", " 1:23:45", "01:23:45", false},
    {"1:23:45", " 1:23:45", "01:23:45", false},  // the analysis' one-digit groups
    {"::45", "  :  :45", "00:00:45", false},     // and its empty groups
    {"2:5:0", " 2: 5:  ", "02:05:00", false},    // zeros read back as blanks
    {"10:20:30", "1 :2 :3 ", "10:20:30", false}, // and stay in their position
    {"1_:0_:__", "1 :  :  ", "10:00:00", false}, // typed, with unfilled places
    {"  :  :  ", "  :  :  ", "00:00:00", true},   {"ab:cd:ef", "  :  :  ", "00:00:00", true},
    {"123:45:67", "23:45:67", "23:45:67", false},
};

void PrintTo(const MaskCase& c, std::ostream* os) {
    *os << '"' << c.given << '"';
}

class TimeMask : public ::testing::TestWithParam<MaskCase> {};

TEST_P(TimeMask, ReadsBackAndShows) {
    const MaskCase& c = GetParam();
    EXPECT_EQ(maskedTimeText(QString::fromLatin1(c.given)), QString::fromLatin1(c.readBack));
    EXPECT_EQ(timeEditText(QString::fromLatin1(c.given)), QString::fromLatin1(c.shown));
    EXPECT_EQ(timeFieldIsBlank(QString::fromLatin1(c.given)), c.blank);
    // Reading back what was read back changes nothing.
    EXPECT_EQ(maskedTimeText(maskedTimeText(QString::fromLatin1(c.given))),
              QString::fromLatin1(c.readBack));
}

INSTANTIATE_TEST_SUITE_P(Cases, TimeMask, ::testing::ValuesIn(kMaskCases));

TEST(SecondsToTimeText, TwoDigitsEach) {
    EXPECT_EQ(secondsToTimeText(0), "00:00:00");
    EXPECT_EQ(secondsToTimeText(65), "00:01:05");
    EXPECT_EQ(secondsToTimeText(7500), "02:05:00");
    EXPECT_EQ(secondsToTimeText(-3), "00:00:00");
    EXPECT_EQ(secondsToTimeText(1000000), "99:59:59");
}

} // namespace
} // namespace kv
