#pragma once

#include <QString>

#include <optional>

namespace kv {

struct AppContext;

// cpRead: one read event of the encoder runner, shown on the window. A form
// feed empties the hidden ProcessListBox; a line that starts on a new line
// within its arrival is ignored; otherwise the line replaces the last row of
// ProcessListBox and a progress line shows its progress text as the caption
// of ConvertProgressLbl (the window centres it in CPanel). Returns that
// text, for whoever follows the job.
std::optional<QString> cpRead(AppContext& ctx, const QString& line, bool startsOnNewLine);

} // namespace kv
