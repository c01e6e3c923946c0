#pragma once

#include "state/PanelModel.h"

#include <QStringList>

namespace kv::test {

// The encoder-related controls filled as the main window fills them, with
// the shipped defaults: Normal profile, MKV, tune None, AAC at 192 Kbps,
// mixdown Dolby Pro Logic II, gain 0, the spin at 2000 in 700..300000.
inline void fillEncoderPanel(PanelModel& panel) {
    QStringList profiles;
    for (int i = 0; i < 15; ++i)
        profiles.append(QStringLiteral("profile %1").arg(i));
    panel.PresetsBox.setItems(profiles);
    panel.PresetsBox.setItemIndex(0);
    panel.FormatGroupBox.setItems({QStringLiteral("MKV"), QStringLiteral("MP4")});
    panel.FormatGroupBox.setItemIndex(0);
    panel.TuneBox.setItems(
        {QStringLiteral("None"), QStringLiteral("Film"), QStringLiteral("Animation")});
    panel.TuneBox.setItemIndex(0);
    panel.AudioCodecBox.setItems(
        {QStringLiteral("AAC"), QStringLiteral("AC3"), QStringLiteral("MP3")});
    panel.AudioCodecBox.setItemIndex(0);
    panel.ABitrateBox.setItems({QStringLiteral("128 Kbps"), QStringLiteral("160 Kbps"),
                                QStringLiteral("192 Kbps"), QStringLiteral("256 Kbps"),
                                QStringLiteral("320 Kbps")});
    panel.ABitrateBox.setItemIndex(2);
    QStringList mixdowns;
    for (int i = 0; i < 9; ++i)
        mixdowns.append(QStringLiteral("mixdown %1").arg(i));
    panel.MixdownBox.setItems(mixdowns);
    panel.MixdownBox.setItemIndex(4);
    panel.GainSpin.setRange(-20, 20);
    panel.GainSpin.setValue(0);
    panel.VBitrateSpin.setRange(700, 300000);
    panel.VBitrateSpin.setValue(2000);
}

} // namespace kv::test
