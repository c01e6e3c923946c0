#pragma once

#include <QString>

namespace kv {

// The hours, minutes and seconds of a MediaInfo duration text, each as the
// digits found ("1h 23mn 45s 678ms" gives "1", "23", "45"; "45s 678ms" gives
// "", "", "45"). Missing units stay empty; no zeros are added.
struct DurationParts {
    QString hours;
    QString minutes;
    QString seconds;

    bool operator==(const DurationParts&) const = default;
    // As the cut panel shows it: "1:23:45", "::45".
    QString joined() const;
};

DurationParts parseDuration(const QString& text);

// A MediaInfo bit-rate text as kbit/s: "1 500 Kbps" gives "1500", "12.5 Mbps"
// and "12,5 Mbps" give "12500". Texts in other units are returned unchanged,
// and so is an Mbps text whose digits are no number.
QString parseBitrate(const QString& text);

// ExtractParenthesized: the text strictly between the first "(" and the first
// ")" ("1 (0x1)" gives "0x1"); empty when either is missing or ")" comes first.
QString extractParenthesized(const QString& text);

} // namespace kv
