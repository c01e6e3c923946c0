#include "analysis/report/ReportText.h"

#include <QFile>
#include <QSaveFile>

namespace kv {
namespace {

constexpr qsizetype kColonColumn = 30;

// The characters Windows-1252 puts at 0x80..0x9F (0 where it has none).
constexpr char16_t kHighControls[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

bool windows1252Byte(char16_t c, char& byte) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
        byte = char(c);
        return true;
    }
    for (int i = 0; i < 32; ++i) {
        if (kHighControls[i] != 0 && kHighControls[i] == c) {
            byte = char(0x80 + i);
            return true;
        }
    }
    return false;
}

} // namespace

QStringList alignedReportLines(const QString& memoText) {
    QString text = memoText;
    text.remove(QLatin1Char('\t'));
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines) {
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        if (colon < 0)
            continue;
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
    return text.toUtf8();
}

bool writeReportFile(const QString& path, const QStringList& lines, QString* error) {
    QSaveFile file(path);
    const QByteArray bytes = reportFileBytes(lines);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace kv
