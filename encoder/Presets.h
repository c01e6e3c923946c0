#pragma once

#include "encoder/AudioArgs.h"

#include <QString>

namespace kv {

struct AppContext;
class PanelModel;

// The fifteen profiles of PresetsBox, by item index.
inline constexpr int kProfileCount = 15;
inline constexpr int kCustomProfile = 10;
inline constexpr int kProfile480p = 11;
inline constexpr int kProfile576p = 12;
inline constexpr int kProfile720p = 13;

// The encoder's --preset option of a profile ("--preset=\"Normal\""); empty
// for the custom profile and for an index outside the table.
QString presetOption(int profile);
// The run-log line of a profile (" Preset: Normal"); empty outside the table.
QString presetLogLine(int profile);
// The container extension: "mkv" unless MP4 (FormatGroupBox item 1) is
// chosen; with MP4 the Apple TV profiles give "m4v", the others "mp4".
QString containerExtension(int formatItem, int profile);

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

// BuildPresetArgs: ContainerExt, PresetArgs or the custom profile's pieces,
// the preset log line; DetelecineArgs is emptied here (logged only).
void buildPresetArgs(AppContext& ctx);

} // namespace kv
