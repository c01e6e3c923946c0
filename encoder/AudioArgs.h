#pragma once

#include "encoder/BuildContext.h"

#include <QString>

#include <array>

namespace kv {

// The audio half of the bitrate and audio builder: the seven audio pieces
// (-a, -E, -B, -6, -R, -D, --gain), each with its own leading blank, and their
// seven log lines. Keeps every track (and shows it) when none matches the
// language.
void buildAudioArgs(const BuildContext& ctx);

// The tables behind the pieces; out-of-range items give empty texts.
QString audioEncoderName(int codecItem);    // 0 "faac", 1 "ffac3", 2 "lame"
QString audioSourceFormat(int codecItem);   // 0 "AAC", 1 "AC-3", 2 "MPEG Audio"
QString audioBitrateValue(int bitrateItem); // 0 "128" ... 7 "640"
QString mixdownOption(int mixdownItem);     // 0 " -6 auto" ... 8 " -6 7point1"

// One flag per audio slot, slot 1 first.
using AudioMarks = std::array<bool, 10>;
// The marks as ten digits, slot 1 first ("0100000000").
QString marksText(const AudioMarks& marks);

} // namespace kv
