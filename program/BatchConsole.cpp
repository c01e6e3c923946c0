#include "program/BatchConsole.h"

#include <algorithm>

#include <unistd.h>

namespace kv {

void StderrMessages::show(const QString& text, Icon) {
    QTextStream(stderr) << text << '\n';
}

ProgressLine::ProgressLine(QTextStream& out) : out_(out), terminal_(isatty(STDOUT_FILENO) != 0) {}

void ProgressLine::show(const QString& text) {
    if (!terminal_)
        return;
    // The line is padded to the widest text shown so far, so a shorter text fully covers a longer
    // one.
    width_ = std::max(width_, text.size());
    out_ << '\r' << text.leftJustified(width_);
    out_.flush();
}

void ProgressLine::clear() {
    // Off a terminal width_ stays 0, so clearing writes nothing.
    if (width_ > 0)
        out_ << '\r' << QString(width_, QLatin1Char(' ')) << '\r';
    width_ = 0;
}

} // namespace kv
