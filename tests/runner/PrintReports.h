#pragma once

#include "jobs/runner/ConsoleLines.h"

#include <ostream>

namespace kv {

// Readable failure output for read events; a form feed is shown as "\f".
inline void PrintTo(const ConsoleReport& report, std::ostream* os) {
    QString shown = report.text;
    shown.replace(QLatin1Char('\f'), QLatin1String("\\f"));
    *os << "{\"" << shown.toStdString() << "\", " << (report.startsOnNewLine ? "true" : "false")
        << "}";
}

} // namespace kv

inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}
