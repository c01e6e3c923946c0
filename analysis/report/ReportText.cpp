/*
 * Turns a report's memo text into its saved form and bytes: alignedReportLines lines the colons up
 * with blanks, reportFileBytes encodes the lines, and writeReportFile stores them through
 * saveFileSafely.
 */
#include "analysis/report/ReportText.h"

#include "app/SafeSave.h"
#include "app/Windows1252.h"

#include <QFile>

namespace kv {
namespace {

constexpr qsizetype kColonColumn = 30;

} // namespace

QStringList alignedReportLines(const QString& memoText) {
    QString text = memoText;
    text.remove(QLatin1Char('\t'));
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines) {
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        if (colon < 0)
            continue;
        // "Format\t\t\t: AVC" loses its tabs and becomes "Format: AVC", with the colon at 6. Then
        // 30 - 7 = 23 blanks go in before the colon, which moves it to index 29. Only the first
        // colon moves, so a colon inside a value stays where it is.
        const qsizetype blanks = kColonColumn - (colon + 1);
        if (blanks > 0)
            line.insert(colon, QString(blanks, QLatin1Char(' ')));
    }
    return lines;
}

bool encodeWindows1252(const QString& text, QByteArray& bytes) {
    bytes.clear();
    bytes.reserve(text.size());
    for (const QChar c : text) {
        char byte = 0;
        // Encoding stops at the first character with no byte, and the partial bytes are left for
        // the caller to discard.
        if (!windows1252Byte(c.unicode(), byte))
            return false;
        bytes.append(byte);
    }
    return true;
}

QByteArray reportFileBytes(const QStringList& lines) {
    QString text;
    for (const QString& line : lines)
        text += line + QStringLiteral("\r\n");
    QByteArray bytes;
    if (encodeWindows1252(text, bytes))
        return bytes;
    // The fallback encodes the whole text again, so a file is never a mix of the two encodings.
    return text.toUtf8();
}

bool writeReportFile(const QString& path, const QStringList& lines, QString* error) {
    return saveFileSafely(path, reportFileBytes(lines), error);
}

} // namespace kv
