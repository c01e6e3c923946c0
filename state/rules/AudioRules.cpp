/*
 * Handlers for the audio controls that turn panel choices into the mixdown piece and stored
 * settings, then refresh the current entry through updateEntry when one is given.
 * audioCodecBoxChange refills the bitrate list first. It then stores the codec and passes on to
 * aBitrateBoxChange, so the bitrate is stored too and updateEntry runs once.
 */
#include "state/rules/AudioRules.h"

#include "app/AppContext.h"
#include "app/SettingsKeys.h"
#include "encoder/AudioArgs.h"
#include "state/JobState.h"
#include "state/PanelModel.h"

#include <QtMath>

namespace kv {

namespace {} // namespace

void mixdownChange(AppContext& ctx) {
    const int item = ctx.panel.MixdownBox.itemIndex();
    // With no mixdown selected, the previous MixdownArgs stay in place.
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
    // The gain is stored rounded: 2.6 is stored as 3.
    writeSetting(ctx.settings, SettingsKeys::Gain, qRound(ctx.panel.GainSpin.value()))
        .reportedByHandler();
    if (updateEntry)
        updateEntry();
}

void fillAudioBitrateList(PanelModel& panel) {
    QStringList items;
    // Codec item 1 offers eight bitrates, every other codec five. In both lists the third item
    // (index 2) is selected.
    const int count = panel.AudioCodecBox.itemIndex() == 1 ? 8 : 5;
    for (int i = 0; i < count; ++i)
        items.append(audioBitrateValue(i) + QStringLiteral(" Kbps"));
    panel.ABitrateBox.setItems(items);
    // Selecting in a combo box runs no handler, so the bitrate setting is written only by the
    // caller.
    panel.ABitrateBox.setItemIndex(2);
}

void aBitrateBoxChange(AppContext& ctx, const EntryUpdate& updateEntry) {
    const int item = ctx.panel.ABitrateBox.itemIndex();
    if (item >= 0)
        writeSetting(ctx.settings, SettingsKeys::ABitrate, item).reportedByHandler();
    if (updateEntry)
        updateEntry();
}

void audioCodecBoxChange(AppContext& ctx, const EntryUpdate& updateEntry) {
    fillAudioBitrateList(ctx.panel);
    const int codec = ctx.panel.AudioCodecBox.itemIndex();
    // Only codec items 0 to 2 are stored; no selection writes nothing.
    if (codec >= 0 && codec <= 2)
        writeSetting(ctx.settings, SettingsKeys::ACodec, codec).reportedByHandler();
    if (codec == 0 || codec == 2)
        ctx.panel.ABitrateBox.setItemIndex(2);
    aBitrateBoxChange(ctx, updateEntry);
}

void keepAllAudioBoxClick(AppContext& ctx) {
    const bool keepAll = ctx.panel.KeepAllAudioBox.checked();
    writeSetting(ctx.settings, SettingsKeys::KeepAllAudio, keepAll).reportedByHandler();
    // The language field is enabled only while not every track is kept.
    ctx.panel.AudioLang.setEnabled(!keepAll);
}

} // namespace kv
