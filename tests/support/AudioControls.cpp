/*
 * Puts the panel's audio controls into a fixed starting state for tests: codec, bitrate, mixdown,
 * gain and language. The codec list is filled and the codec chosen before fillAudioBitrateList is
 * called.
 */
#include "tests/support/AudioControls.h"

#include "app/LanguageNames.h"
#include "state/PanelModel.h"
#include "state/rules/AudioRules.h"

namespace kv::test {

void startAudioControls(PanelModel& panel) {
    panel.AudioCodecBox.setItems(
        {QStringLiteral("AAC"), QStringLiteral("AC3"), QStringLiteral("MP3")});
    panel.AudioCodecBox.setItemIndex(0);
    fillAudioBitrateList(panel);
    panel.MixdownBox.setItems({QStringLiteral("None"), QStringLiteral("Auto"),
                               QStringLiteral("Mono"), QStringLiteral("Stereo"),
                               QStringLiteral("Dolby Pro Logic II"),
                               QStringLiteral("Dolby Surround"), QStringLiteral("5.1 channels"),
                               QStringLiteral("6.1 channels"), QStringLiteral("7.1 channels")});
    // Index 4 selects "Dolby Pro Logic II".
    panel.MixdownBox.setItemIndex(4);
    panel.GainSpin.setRange(-20, 20);
    // Gain starts at 0, within the range of -20 to 20.
    panel.GainSpin.setValue(0);
    panel.AudioLang.setItems(languageNames());
    panel.AudioLang.setText(QStringLiteral("English"));
}

} // namespace kv::test
