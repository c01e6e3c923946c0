#pragma once

#include <QString>

namespace kv {

class RunLog;
struct SystemInfo;

// The block of version, processor and system lines every run log starts with;
// `homeLine`, when given, closes it and says where the program keeps its files.
void writeLogHeader(RunLog& log, const SystemInfo& system, const QString& homeLine = QString());

} // namespace kv
