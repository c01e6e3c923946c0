#pragma once

#include "state/rules/EntryUpdate.h"

namespace kv {

struct AppContext;
class PanelModel;

// The enabled states a profile leaves on the panel, and the values of the
// controls it disables: what start-up runs for the stored profile. The
// other ticks, selections and values come from the settings file; a
// control the profile locks must hold the profile's value (the user could
// not change it, and the encoder would get it). The bitrate boxes and the
// spin, locked by every profile but the custom one, keep the file's values.
void applyProfileEnabling(PanelModel& panel, int profile);
// The whole profile routine: the enabled states plus the ticks, selections
// and values the profile imposes (run when the user picks a profile).
void applyProfilePanel(PanelModel& panel, int profile);

// PresetsBoxChange: stores `Presets`, runs the profile routine, then the
// entry update.
void presetsBoxChange(AppContext& ctx, const EntryUpdate& updateEntry = {});

} // namespace kv
