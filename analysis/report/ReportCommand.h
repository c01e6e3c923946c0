#pragma once

#include <QString>
#include <QStringList>

#include <cstdio>

namespace kv {

// korvalin --report FILE… [--save OUT.txt]: the saved form of each file's
// media report, one after the other, on `out` or, with `saveTo`, written to
// that file. No window, no run log, no settings. A file that cannot be read
// is named on `err` and left out; the status is then 1 (2 for no file at
// all, 1 when the MediaInfo library does not load or OUT cannot be written).
int runReport(const QString& appFolder, const QStringList& files, const QString& saveTo,
              std::FILE* out = stdout, std::FILE* err = stderr);

} // namespace kv
