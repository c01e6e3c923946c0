/*
 * Builds the text and the file name of a sent report: isValidEmail decides whether a typed sender
 * address is appended to the report's lines, and sendInfoFileName turns the local date and time
 * into a name with no ":", "/" or "\".
 */
#include "analysis/report/SendInfo.h"

#include <QLocale>

namespace kv {
namespace {

bool allowedEmailCharacters(QStringView part) {
    for (const QChar c : part) {
        const char16_t u = c.unicode();
        // Only ASCII letters, digits, "-", "." and "_" pass; any other character, even an accented
        // letter, rejects the whole part.
        const bool ok = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') ||
                        (u >= '0' && u <= '9') || u == '-' || u == '.' || u == '_';
        if (!ok)
            return false;
    }
    return true;
}

} // namespace

bool isValidEmail(const QString& text) {
    const qsizetype at = text.indexOf(QLatin1Char('@'));
    // Only the first "@" splits the text, so a second one lands in the domain and fails the
    // character check; "@" at index 0 leaves an empty local part.
    if (at <= 0)
        return false;
    const QStringView local = QStringView(text).left(at);
    const QStringView domain = QStringView(text).mid(at + 1);
    if (domain.size() < 5)
        return false;
    const qsizetype dot = domain.indexOf(QLatin1Char('.')); // counted from 0
    // The first dot needs at least two characters after it: for "ab.cd" dot is 2 and 3 > 3 is
    // false, so it passes; for "abc.d" dot is 3 and 4 > 3 rejects it.
    if (dot < 0 || dot + 1 > domain.size() - 2)
        return false;
    return allowedEmailCharacters(local) && allowedEmailCharacters(domain);
}

QStringList sendInfoLines(const QStringList& alignedLines, const QString& emailText,
                          const QString& initialEmailText) {
    QStringList lines = alignedLines;
    // A field still holding its initial text adds nothing, even when that text is a valid address.
    if (emailText != initialEmailText && !emailText.isEmpty() && isValidEmail(emailText))
        lines << QString() << QStringLiteral("Sender: ") + emailText << QString();
    return lines;
}

QString changeChrInTime(const QString& text) {
    QString changed = text;
    return changed.replace(QLatin1Char(':'), QLatin1Char('_'));
}

QString sendInfoFileName(const QDateTime& when, const QString& random) {
    const QLocale locale = QLocale::system();
    QString stamp = locale.toString(when.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
                    locale.toString(when.time(), QLocale::LongFormat);
    stamp = changeChrInTime(stamp);
    stamp.replace(QLatin1Char('/'), QLatin1Char('_')).replace(QLatin1Char('\\'), QLatin1Char('_'));
    return QStringLiteral("SendInfo_") + stamp + QLatin1Char('_') + random + QStringLiteral(".txt");
}

} // namespace kv
