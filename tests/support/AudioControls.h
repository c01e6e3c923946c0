#pragma once

namespace kv {
class PanelModel;
}

namespace kv::test {

// The audio controls as the settings panel starts them: AAC at 192 Kbps,
// mixdown item 4 (Dolby Pro Logic II), gain 0, English chosen.
void startAudioControls(PanelModel& panel);

} // namespace kv::test
