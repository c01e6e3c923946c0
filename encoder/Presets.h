#pragma once

#include "encoder/BuildContext.h"

#include <QString>

namespace kv {

// The fifteen profiles of PresetsBox, by item index.
inline constexpr int kProfileCount = 15;
inline constexpr int kCustomProfile = 10;
inline constexpr int kProfile480p = 11;
inline constexpr int kProfile576p = 12;
inline constexpr int kProfile720p = 13;
// FormatGroupBox's item of MP4 (item 0 is MKV).
inline constexpr int kMp4Format = 1;

// The encoder's --preset option of a profile ("--preset=\"Normal\""); empty
// for the custom profile and for an index outside the table.
QString presetOption(int profile);
// The run-log line of a profile (" Preset: Normal"); empty outside the table.
QString presetLogLine(int profile);
// The container extension: "mkv" unless MP4 (FormatGroupBox item 1) is
// chosen; with MP4 the Apple TV profiles give "m4v", the others "mp4".
QString containerExtension(int formatItem, int profile);

// BuildPresetArgs: ContainerExt, PresetArgs or the custom profile's pieces,
// the preset log line; DetelecineArgs is emptied here (logged only).
void buildPresetArgs(const BuildContext& ctx);

} // namespace kv
