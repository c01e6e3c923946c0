#pragma once

#include "state/rules/EntryUpdate.h"

namespace kv {

struct AppContext;
class PanelModel;

// The rules of the two bitrate check boxes, run after the box changed (its
// click handler stores the setting first): ticking "Auto" clears "Original
// bitrate" and locks the spin; ticking "Original bitrate" sets the spin from
// the source's bitrate and clears "Auto"; clearing either frees or resets the
// spin.
void autoBitrateBoxRules(AppContext& ctx);
void originalBitrateBoxRules(AppContext& ctx);
// The spin's arrow buttons: clear "Auto", then the entry update.
void vBitrateSpinArrowClick(AppContext& ctx, const EntryUpdate& updateEntry = {});

// RoundBitrateClick: rounds the spin value.
void roundBitrateClick(PanelModel& panel);
// PlusLblClick: cycles the spin step 100 -> 1000 -> 10000 -> 100000 -> 100.
void plusLblClick(PanelModel& panel);

} // namespace kv
