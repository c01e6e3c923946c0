#pragma once

#include <QString>

#include <optional>

namespace kv {

// The progress text of one line of the encoder's output, or nothing when the
// line is not a progress line (it lacks "fps, avg"): everything after the
// first "," up to and including the first "%", taken as it is; empty when the
// first "%" comes before the first ",".
std::optional<QString> encoderProgressText(const QString& line);

} // namespace kv
