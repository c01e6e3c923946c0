#pragma once

#include "encoder/BuildContext.h"

namespace kv {

struct AppContext;

// The builders' view of a job's context: its state, the run log, the
// language table, and the archive settings taken once the output is named.
BuildContext jobBuild(AppContext& ctx);

} // namespace kv
