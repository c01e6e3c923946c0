#pragma once

#include <QString>

namespace kv {

// The cut window's time fields, masked "!99:99:99;1;0": six digit positions
// as hh:mm:ss, the colons kept in the text, "0" as the blank character.
// A zero and an unfilled position look alike, so both read back as a blank:
// "00:01:05" reads "  : 1: 5", an untouched field "  :  :  ".

// What a field given `text` reads back. A group of two characters keeps its
// positions; a shorter group is right-aligned ("!": the missing positions
// come first as blanks), so the analysis' "1:23:45" reads " 1:23:45" and
// "::45" reads "  :  :45". Anything but a digit is a blank.
QString maskedTimeText(const QString& text);

// What the field shows: the read-back text with every blank as "0".
QString timeEditText(const QString& text);

// The field holds no time other than zeros.
bool timeFieldIsBlank(const QString& text);

// Whole seconds as the player kit formats them: "hh:mm:ss", two digits
// each (hours stop at 99).
QString secondsToTimeText(qint64 seconds);

} // namespace kv
