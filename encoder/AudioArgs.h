#pragma once

#include <QString>

#include <array>
#include <functional>

namespace kv {

struct AppContext;
class PanelModel;

// The audio half of the bitrate and audio builder: the seven audio pieces
// (-a, -E, -B, -6, -R, -D, --gain), each with its own leading blank, and their
// seven log lines. May tick KeepAllAudioBox when no track matches.
void buildAudioArgs(AppContext& ctx);

// MixdownChange: MixdownArgs from MixdownBox; no selection keeps the value.
void mixdownChange(AppContext& ctx);

// A hook that stores the panel into the selected list entry
// (GeneralUpdateVideoSettings); the list owner supplies it.
using EntryUpdate = std::function<void()>;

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
