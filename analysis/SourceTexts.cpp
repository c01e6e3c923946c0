/*
 * Parses MediaInfo's unit texts: splits durations into hour, minute and second digits, turns Kbps
 * or Mbps rates into kbit/s digits, and cuts out parenthesized parts.
 */
#include "analysis/SourceTexts.h"

#include <QLocale>

#include <optional>

namespace kv {
namespace {

QString withoutBlanks(QString text) {
    return text.remove(QLatin1Char(' '));
}

std::optional<double> readDecimal(const QString& text) {
    QLocale c = QLocale::c();
    // A comma is never accepted as a group separator, so a comma text fails here and is retried
    // below with a dot.
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double value = c.toDouble(text, &ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

} // namespace

QString DurationParts::joined() const {
    return hours + QLatin1Char(':') + minutes + QLatin1Char(':') + seconds;
}

DurationParts parseDuration(const QString& text) {
    DurationParts parts;
    QString rest = withoutBlanks(text);
    // Units are cut in order. Milliseconds go before the seconds search so that the "s" of "ms" is
    // not taken: "45s678ms" becomes "45s678" and then gives "45".
    if (const qsizetype at = rest.indexOf(QLatin1Char('h')); at >= 0) {
        parts.hours = rest.left(at);
        rest = rest.mid(at + 1);
    }
    if (const qsizetype at = rest.indexOf(QLatin1String("mn")); at >= 0) {
        parts.minutes = rest.left(at);
        rest = rest.mid(at + 2);
    }
    if (const qsizetype at = rest.indexOf(QLatin1String("ms")); at >= 0)
        rest = rest.left(at);
    if (const qsizetype at = rest.indexOf(QLatin1Char('s')); at >= 0)
        parts.seconds = rest.left(at);
    return parts;
}

QString parseBitrate(const QString& text) {
    QString result = text;
    QString digits = text;
    // The Kbps case only strips the blanks: "1 500 Kbps" gives "1500".
    if (const qsizetype at = digits.indexOf(QLatin1String("Kbps")); at >= 0) {
        digits = withoutBlanks(digits.left(at));
        result = digits;
    }
    // After a Kbps match the digits no longer hold "Mbps", so at most one branch applies.
    if (const qsizetype at = digits.indexOf(QLatin1String("Mbps")); at >= 0) {
        digits = withoutBlanks(digits.left(at));
        // The decimal separator may be "." or ",", whatever the locale.
        std::optional<double> megabits = readDecimal(digits);
        if (!megabits && digits.contains(QLatin1Char(',')))
            megabits = readDecimal(QString(digits).replace(QLatin1Char(','), QLatin1Char('.')));
        if (megabits)
            result = QString::number(*megabits * 1000, 'g', 15);
    }
    return result;
}

QString extractParenthesized(const QString& text) {
    const qsizetype open = text.indexOf(QLatin1Char('('));
    const qsizetype close = text.indexOf(QLatin1Char(')'));
    // close <= open also covers ")(": a ")" before the "(" gives an empty result.
    if (open < 0 || close <= open)
        return {};
    return text.mid(open + 1, close - open - 1);
}

} // namespace kv
