#pragma once

#include <QString>

namespace kv {

class LanguageTable;

// The supported-pattern text: "|" + the 62 video patterns and 7 more + ";" +
// the 59 audio patterns and 13 more (common formats the tools read: each
// group keeps its given patterns in order, the new ones at its end). It is
// the pattern part of the open dialog's filter and the text the extension
// check searches. ("amr−nb" and "amr−wb" are written
// with the minus sign U+2212, as the program always had them.)
const QString& supportedPatternText();

// The add dialog's filter: OPENSAVE 2 ("All supported files") followed by
// the supported-pattern text.
QString openDialogFilter(const LanguageTable& lang);

// The extension of a path: from the last "." of its file name to the end,
// the dot included; empty when the name has no dot.
QString fileExtension(const QString& path);

// The path's extension occurs, ignoring case, anywhere in the supported-
// pattern text: a plain text search, so ".mp" (inside "*.mp4;") passes. A
// name without extension, or ending in a bare ".", does not.
bool hasSupportedExtension(const QString& path);

} // namespace kv
