#pragma once

#include "state/rules/EntryUpdate.h"

namespace kv {

struct AppContext;
class PanelModel;

// The audio controls' rules on the panel.

// MixdownChange: MixdownArgs from MixdownBox; no selection keeps the value.
void mixdownChange(AppContext& ctx);
// MixdownBoxChange: mixdownChange, then the entry update.
void mixdownBoxChange(AppContext& ctx, const EntryUpdate& updateEntry = {});
// GainSpinChange: stores `Gain` as a whole number, then the entry update.
void gainSpinChange(AppContext& ctx, const EntryUpdate& updateEntry = {});
// AudioCodecBoxChange: refills ABitrateBox, stores `ACodec`, selects
// "192 Kbps" again for AAC and MP3, then runs aBitrateBoxChange.
void audioCodecBoxChange(AppContext& ctx, const EntryUpdate& updateEntry = {});
// ABitrateBoxChange: stores `ABitrate` (only with a selection), then the
// entry update.
void aBitrateBoxChange(AppContext& ctx, const EntryUpdate& updateEntry = {});
// KeepAllAudioBoxClick: stores `KeepAllAudio`; AudioLang is enabled only
// while the box is clear.
void keepAllAudioBoxClick(AppContext& ctx);

// FillAudioBitrateList: five bitrates for AAC and MP3, eight for AC3, with
// "192 Kbps" selected.
void fillAudioBitrateList(PanelModel& panel);

} // namespace kv
