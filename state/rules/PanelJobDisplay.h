#pragma once

#include "state/JobDisplay.h"

namespace kv {

struct AppContext;

// The display of a job on the window's panel: the cut fields, the size list,
// the bitrate spin and "Keep every audio" show what the job decided.
JobDisplay panelJobDisplay(AppContext& ctx);

// The same, shown only while `shown` says the panel still shows the job's
// entry.
JobDisplay panelJobDisplayWhile(AppContext& ctx, std::function<bool()> shown);

} // namespace kv
