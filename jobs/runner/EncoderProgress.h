#pragma once

#include <QString>

#include <optional>

namespace kv {

struct AppContext;

// The progress text of one line of the encoder's output, or nothing when the
// line is not a progress line (it lacks "fps, avg"): everything after the
// first "," up to and including the first "%", taken as it is; empty when the
// first "%" comes before the first ",".
std::optional<QString> encoderProgressText(const QString& line);

// cpRead: one read event of the encoder runner. A form feed empties the
// hidden ProcessListBox; a line that starts on a new line within its arrival
// is ignored; otherwise the line replaces the last row of ProcessListBox and
// a progress line shows its progress text as the caption of
// ConvertProgressLbl (the window centres it in CPanel). Returns that text,
// for whoever follows the job.
std::optional<QString> cpRead(AppContext& ctx, const QString& line, bool startsOnNewLine);

} // namespace kv
