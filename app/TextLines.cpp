/*
 * Splits text into lines and reads 8-bit text files: a byte-order mark selects UTF-8 or UTF-16,
 * and any other bytes are read as Windows-1252 before the split.
 */
#include "app/TextLines.h"

#include "app/Windows1252.h"

#include <QStringDecoder>

namespace kv {

namespace {

QString decodeWith(QStringConverter::Encoding encoding, QByteArrayView bytes) {
    // Stateless, so each call decodes its bytes without carrying state from an earlier call.
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
    return decoder(bytes);
}

} // namespace

QStringList splitTextLines(const QString& text) {
    QStringList lines;
    QString current;
    // pending records whether characters follow the last break: "a\n" gives one line, and "a\nb"
    // gives two.
    bool pending = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            lines.append(current);
            current.clear();
            pending = false;
            // CR LF counts as a single break, so "a\r\nb" gives "a" and "b", while "a\r\rb" gives
            // "a", "" and "b".
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
                ++i;
            continue;
        }
        current.append(c);
        pending = true;
    }
    if (pending)
        lines.append(current);
    return lines;
}

std::optional<QString> decodeByByteOrderMark(const QByteArray& bytes) {
    // The three mark bytes are skipped, so the text does not start with U+FEFF.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return decodeWith(QStringConverter::Utf8, QByteArrayView(bytes).sliced(3));
    if (bytes.startsWith("\xFF\xFE"))
        return decodeWith(QStringConverter::Utf16LE, QByteArrayView(bytes).sliced(2));
    if (bytes.startsWith("\xFE\xFF"))
        return decodeWith(QStringConverter::Utf16BE, QByteArrayView(bytes).sliced(2));
    return std::nullopt;
}

QStringList codePageTextLines(const QByteArray& bytes) {
    return splitTextLines(decodeByByteOrderMark(bytes).value_or(fromWindows1252(bytes)));
}

} // namespace kv
