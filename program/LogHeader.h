#pragma once

namespace kv {

class RunLog;
struct SystemInfo;

// The block of version, processor and system lines every run log starts with.
void writeLogHeader(RunLog& log, const SystemInfo& system);

} // namespace kv
