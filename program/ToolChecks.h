#pragma once

#include <functional>

namespace kv {

struct AppContext;

// Checks the tool folder in the start-up order: the video encoder, the
// MediaInfo library (loaded by `loadMediaInfo`), the downloader and the CD
// ripper. Every failed check logs its line and shows its message; all checks
// run. Returns false when any failed (the log file is then written).
bool checkTools(AppContext& ctx, const std::function<bool()>& loadMediaInfo, bool ripperAvailable);

} // namespace kv
