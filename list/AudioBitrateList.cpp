/*
 * Refills the audio bitrate box from the codec box's index and then picks a fixed entry.
 */
#include "list/AudioBitrateList.h"

#include "state/PanelModel.h"

namespace kv {

void fillAudioBitrateList(PanelModel& panel) {
    QStringList items{QStringLiteral("128 Kbps"), QStringLiteral("160 Kbps"),
                      QStringLiteral("192 Kbps"), QStringLiteral("256 Kbps"),
                      QStringLiteral("320 Kbps")};
    // Index 1 gets eight rates; every other index keeps the first five.
    if (panel.AudioCodecBox.itemIndex() == 1) // AC3 carries the higher rates too
        items << QStringLiteral("384 Kbps") << QStringLiteral("448 Kbps")
              << QStringLiteral("640 Kbps");
    panel.ABitrateBox.setItems(items);
    // Index 2 is "192 Kbps" in both lists, because both start with the same five rates.
    panel.ABitrateBox.setItemIndex(2);
}

} // namespace kv
