#include "cut/FileLabel.h"

#include <QFileInfo>

namespace kv {

namespace {

bool isBreak(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('-');
}

} // namespace

QString wrapAtBreaks(const QString& text, int maxColumns) {
    QString wrapped;
    qsizetype lineStart = 0;
    qsizetype lastBreak = -1; // index of the last break character on the line
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Character i would not fit: the line ends after its last break.
        if (i - lineStart + 1 > maxColumns && lastBreak >= lineStart) {
            wrapped += text.mid(lineStart, lastBreak - lineStart + 1);
            wrapped += QLatin1Char('\n');
            lineStart = lastBreak + 1;
        }
        if (isBreak(text[i]))
            lastBreak = i;
    }
    wrapped += text.mid(lineStart);
    return wrapped;
}

QString cutFileLabelText(const QString& path) {
    return wrapAtBreaks(QFileInfo(path).fileName(), 60);
}

} // namespace kv
