#pragma once

namespace kv {

struct AppContext;
struct TData;

// GetVideoParam: captures the panel into `data` and rewrites the run log file.
void getVideoParam(AppContext& ctx, TData& data);
// SetVideoParam: applies `data` to the panel and makes its source the
// current one. The controls' handlers run (they enable what depends on
// them), but nothing is stored into any record or into kv.ini while the
// apply lasts. Only a ResizeBoxCount above 11 is corrected in `data`.
void setVideoParam(AppContext& ctx, TData& data);
// GeneralUpdateVideoSettings: captures the panel into the selected entry;
// does nothing without a selection or while a record is being applied.
void generalUpdateVideoSettings(AppContext& ctx);
// GeneralSetVideoSettings: applies the selected entry to the panel; does
// nothing without a selection.
void generalSetVideoSettings(AppContext& ctx);

} // namespace kv
