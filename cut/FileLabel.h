#pragma once

#include <QString>

namespace kv {

// The cut window's file label: the file name without its folder, wrapped
// into lines of at most 60 characters after blanks, tabs and hyphens. A run
// without any of them that is longer than a line stays whole.
QString cutFileLabelText(const QString& path);

// The wrapping alone: lines joined by "\n".
QString wrapAtBreaks(const QString& text, int maxColumns);

} // namespace kv
