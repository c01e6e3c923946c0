#pragma once

#include "encoder/BuildContext.h"

#include <QString>

#include <optional>

namespace kv {

// The rate assumed for a source whose video bitrate is unknown (kbit/s).
inline constexpr int kUnknownSourceBitrate = 2500;

// A bitrate text as a whole number, nullopt when it is none.
std::optional<int> sourceRate(const QString& text);
// The spin value as a whole number, halves to even.
int wholeBitrate(double value);

// The automatic bitrate for a source width (kbit/s): the last ladder row
// whose threshold the width reaches; nullopt below 240.
std::optional<int> ladderBitrate(int sourceWidth);

// The video half of the bitrate and audio builder: the bitrate the job
// encodes with (shown in the spin) and VideoBitrateArgs ("-b N" for the custom profile, else
// empty), with its log lines.
void buildVideoBitrateArgs(const BuildContext& ctx);
// BuildBitrateAndAudioArgs: the video half, then the audio half.
void buildBitrateAndAudioArgs(const BuildContext& ctx);

// The rounding of RoundBitrateClick for a whole value: to the nearest
// multiple of a step that depends on the size, halves to the even multiple.
int roundBitrate(int value);

} // namespace kv
