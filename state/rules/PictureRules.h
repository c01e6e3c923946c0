#pragma once

#include "state/rules/EntryUpdate.h"

namespace kv {

struct AppContext;

// TuneBoxChange: stores `Tune`, sets TuneArgs, then the entry update.
void tuneBoxChange(AppContext& ctx, const EntryUpdate& updateEntry = {});
// ResizeBoxChange: the user chose a width by hand; then the entry update.
void resizeBoxChange(AppContext& ctx, const EntryUpdate& updateEntry = {});

} // namespace kv
