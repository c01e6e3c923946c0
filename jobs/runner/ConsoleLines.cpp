#include "jobs/runner/ConsoleLines.h"

namespace kv {

QList<ConsoleReport> ConsoleLines::arrive(QByteArrayView bytes) {
    return take(decoder_.decode(bytes));
}

QList<ConsoleReport> ConsoleLines::finish() {
    return take(decoder_.finish());
}

QString ConsoleLines::currentLine() const {
    return QString::fromUcs4(line_.data(), qsizetype(line_.size()));
}

void ConsoleLines::write(char32_t character) {
    // A line longer than any console shows is cut: a tool writing megabytes
    // without a line end would otherwise cost a copy of all of it per
    // arrival.
    if (position_ >= kMaxLineLength)
        return;
    if (position_ < line_.size())
        line_[position_] = character;
    else
        line_.push_back(character);
    ++position_;
}

QList<ConsoleReport> ConsoleLines::take(const QString& text) {
    QList<ConsoleReport> reports;
    if (text.isEmpty())
        return reports;
    bool afterLineFeed = false;
    for (const char32_t character : text.toUcs4()) {
        switch (character) {
        case U'\n':
            reports.append({currentLine(), afterLineFeed});
            afterLineFeed = true;
            line_.clear();
            position_ = 0;
            break;
        case U'\r':
            position_ = 0;
            break;
        case U'\f':
            reports.append({QStringLiteral("\f"), afterLineFeed});
            break;
        default:
            write(character);
        }
    }
    reports.append({currentLine(), afterLineFeed});
    return reports;
}

} // namespace kv
