#include "state/rules/AudioRules.h"

#include "app/AppContext.h"
#include "app/SettingsFile.h"
#include "encoder/AudioArgs.h"
#include "state/JobState.h"
#include "state/PanelModel.h"

#include <QtMath>

namespace kv {

namespace {

const QString kSection = QStringLiteral("Korvalin");

} // namespace

void mixdownChange(AppContext& ctx) {
    const int item = ctx.panel.MixdownBox.itemIndex();
    if (item < 0)
        return;
    ctx.job.pieces.MixdownArgs = mixdownOption(item);
}

void mixdownBoxChange(AppContext& ctx, const EntryUpdate& updateEntry) {
    mixdownChange(ctx);
    if (updateEntry)
        updateEntry();
}

void gainSpinChange(AppContext& ctx, const EntryUpdate& updateEntry) {
    ctx.settings.write(kSection, QStringLiteral("Gain"),
                       QString::number(qRound(ctx.panel.GainSpin.value())));
    if (updateEntry)
        updateEntry();
}

void fillAudioBitrateList(PanelModel& panel) {
    QStringList items;
    const int count = panel.AudioCodecBox.itemIndex() == 1 ? 8 : 5;
    for (int i = 0; i < count; ++i)
        items.append(audioBitrateValue(i) + QStringLiteral(" Kbps"));
    panel.ABitrateBox.setItems(items);
    panel.ABitrateBox.setItemIndex(2);
}

void aBitrateBoxChange(AppContext& ctx, const EntryUpdate& updateEntry) {
    const int item = ctx.panel.ABitrateBox.itemIndex();
    if (item >= 0)
        ctx.settings.write(kSection, QStringLiteral("ABitrate"), QString::number(item));
    if (updateEntry)
        updateEntry();
}

void audioCodecBoxChange(AppContext& ctx, const EntryUpdate& updateEntry) {
    fillAudioBitrateList(ctx.panel);
    const int codec = ctx.panel.AudioCodecBox.itemIndex();
    if (codec >= 0 && codec <= 2)
        ctx.settings.write(kSection, QStringLiteral("ACodec"), QString::number(codec));
    if (codec == 0 || codec == 2)
        ctx.panel.ABitrateBox.setItemIndex(2);
    aBitrateBoxChange(ctx, updateEntry);
}

void keepAllAudioBoxClick(AppContext& ctx) {
    const bool keepAll = ctx.panel.KeepAllAudioBox.checked();
    ctx.settings.write(kSection, QStringLiteral("KeepAllAudio"),
                       keepAll ? QStringLiteral("1") : QStringLiteral("0"));
    ctx.panel.AudioLang.setEnabled(!keepAll);
}

} // namespace kv
