#pragma once

#include "encoder/AudioArgs.h"

#include <QString>

#include <optional>

namespace kv {

struct AppContext;
class PanelModel;

// The automatic bitrate for a source width (kbit/s): the last ladder row
// whose threshold the width reaches; nullopt below 240.
std::optional<int> ladderBitrate(int sourceWidth);

// The video half of the bitrate and audio builder: the spin value and
// VideoBitrateArgs ("-b N" for the custom profile, else empty), with its
// log lines.
void buildVideoBitrateArgs(AppContext& ctx);
// BuildBitrateAndAudioArgs: the video half, then the audio half.
void buildBitrateAndAudioArgs(AppContext& ctx);

// The rules of the two bitrate check boxes, run after the box changed (its
// click handler stores the setting first): ticking "Auto" clears "Original
// bitrate" and locks the spin; ticking "Original bitrate" sets the spin from
// the source's bitrate and clears "Auto"; clearing either frees or resets the
// spin.
void autoBitrateBoxRules(AppContext& ctx);
void originalBitrateBoxRules(AppContext& ctx);
// The spin's arrow buttons: clear "Auto", then the entry update.
void vBitrateSpinArrowClick(AppContext& ctx, const EntryUpdate& updateEntry = {});

// The rounding of RoundBitrateClick for a whole value: to the nearest
// multiple of a step that depends on the size, halves to the even multiple.
int roundBitrate(int value);
// RoundBitrateClick: rounds the spin value.
void roundBitrateClick(PanelModel& panel);
// PlusLblClick: cycles the spin step 100 -> 1000 -> 10000 -> 100000 -> 100.
void plusLblClick(PanelModel& panel);

} // namespace kv
