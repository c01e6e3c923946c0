/*
 * Converts time text to and from the masked hh:mm:ss form; maskedTimeText splits on colons into
 * three right-aligned two-character groups, and the other functions build on its result.
 */
#include "cut/TimeMask.h"

#include <QStringList>

#include <algorithm>

namespace kv {

namespace {

constexpr int kGroups = 3;
constexpr int kGroupWidth = 2;

QString maskedGroup(QString group) {
    // An overlong group keeps its rightmost two characters ("123" gives "23"); a short one gets
    // leading blanks.
    if (group.size() > kGroupWidth)
        group = group.right(kGroupWidth);
    while (group.size() < kGroupWidth)
        group.prepend(QLatin1Char(' '));
    for (QChar& c : group) {
        // Only 1 to 9 survive, so "05" reads " 5".
        if (c < QLatin1Char('1') || c > QLatin1Char('9'))
            c = QLatin1Char(' ');
    }
    return group;
}

} // namespace

QString maskedTimeText(const QString& text) {
    const QStringList groups = text.split(QLatin1Char(':'));
    QStringList masked;
    for (int i = 0; i < kGroups; ++i)
        masked.append(maskedGroup(i < groups.size() ? groups[i] : QString()));
    return masked.join(QLatin1Char(':'));
}

QString timeEditText(const QString& text) {
    return maskedTimeText(text).replace(QLatin1Char(' '), QLatin1Char('0'));
}

bool timeFieldIsBlank(const QString& text) {
    return maskedTimeText(text) == QLatin1String("  :  :  ");
}

QString secondsToTimeText(qint64 seconds) {
    // Clamped to 0..359999 seconds; 3725 gives "01:02:05".
    seconds = std::clamp<qint64>(seconds, 0, 99 * 3600 + 59 * 60 + 59);
    return QString::asprintf("%02lld:%02lld:%02lld", seconds / 3600, seconds / 60 % 60,
                             seconds % 60);
}

} // namespace kv
