#pragma once

#include <QStringList>

namespace kv {

// The program with its window: starts up, converts `files` at once, and runs
// until the window is closed. Returns the exit status.
int runWindow(const QString& appFolder, const QStringList& files);

} // namespace kv
