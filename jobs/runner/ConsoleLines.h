#pragma once

#include "jobs/runner/Utf8Carry.h"

#include <QByteArrayView>
#include <QList>
#include <QString>

#include <string>

namespace kv {

// One read event: a console line and whether a line feed came before it in
// the same arrival of output.
struct ConsoleReport {
    QString text;
    bool startsOnNewLine = false;

    bool operator==(const ConsoleReport&) const = default;
};

// Keeps a console program's current line the way its console shows it and
// turns each arrival of output into read events:
//  - "\n" reports the current line and starts a new, empty one;
//  - "\r" moves the writing position back to the start of the current line,
//    later characters overwrite what is there (the rest stays, as on a
//    console), so "\r\n" ends a line like "\n";
//  - a form feed is reported alone, as the text "\f", in its place among
//    the others; it leaves the current line as it is;
//  - when the arrival is used up, the current line is reported once more
//    (also when it is empty).
// A line keeps at most kMaxLineLength characters.
// The first report of an arrival has startsOnNewLine false; reports after a
// line-feed report of the same arrival have it true.
class ConsoleLines {
public:
    // Characters of a line past this many are dropped.
    static constexpr std::size_t kMaxLineLength = 64 * 1024;

    QList<ConsoleReport> arrive(QByteArrayView bytes);
    // The end of the output: an unfinished UTF-8 character left over becomes
    // a replacement character on the current line and is reported; nothing
    // is reported when nothing was left.
    QList<ConsoleReport> finish();

    QString currentLine() const;

private:
    QList<ConsoleReport> take(const QString& text);
    void write(char32_t character);

    Utf8Carry decoder_;
    std::u32string line_;
    std::size_t position_ = 0;
};

} // namespace kv
