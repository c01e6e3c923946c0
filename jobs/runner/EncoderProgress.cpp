/*
 * Pulls an encoder line's progress text, after the first comma through the first percent sign, or
 * nothing without "fps, avg".
 */
#include "jobs/runner/EncoderProgress.h"

namespace kv {

std::optional<QString> encoderProgressText(const QString& line) {
    if (!line.contains(QLatin1String("fps, avg")))
        return std::nullopt;
    const qsizetype comma = line.indexOf(QLatin1Char(','));
    const qsizetype percent = line.indexOf(QLatin1Char('%'));
    if (percent < comma)
        return QString();
    return line.mid(comma + 1, percent - comma);
}

} // namespace kv
