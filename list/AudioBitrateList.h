#pragma once

#include <QStringList>

namespace kv {

class PanelModel;

// The audio bitrates offered for each codec, in kbit/s, as ABitrateBox lists
// them: AAC and MP3 offer the first five, AC3 all eight.
inline constexpr int kAudioBitrates[8] = {128, 160, 192, 256, 320, 384, 448, 640};

// FillAudioBitrateList: refills ABitrateBox to suit AudioCodecBox and
// selects "192 Kbps". Runs no handler.
void fillAudioBitrateList(PanelModel& panel);

} // namespace kv
