#pragma once

#include <QStringList>

namespace kv {

// Batch mode: converts `files` with the settings in kv.ini without a window
// and returns the exit status: 0 only when every entry produced its output
// (and, with no file, when the program started cleanly).
int runBatch(const QString& appFolder, const QStringList& files);

} // namespace kv
