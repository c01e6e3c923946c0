#include "state/rules/ProfileRules.h"

#include "app/AppContext.h"
#include "app/SettingsKeys.h"
#include "encoder/Presets.h"
#include "state/PanelModel.h"

#include <optional>

namespace kv {

namespace {

// What one profile routine does to a control: its enabled state, and the
// value it imposes (nullopt: left as it is).
struct CheckState {
    bool enabled;
    std::optional<bool> checked;
};
struct ListState {
    bool enabled;
    std::optional<int> item;
};

struct PanelRow {
    bool resizeEnabled;
    ListState audioBitrate; // ABitrateBox: 0 "128 Kbps", 1 "160 Kbps", 2 "192 Kbps"
    ListState audioCodec;   // AudioCodecBox: 0 AAC
    std::optional<int> videoBitrate;
    CheckState decomb;
    CheckState noCrop;
    std::optional<ListState> format; // nullopt: the routine leaves FormatGroupBox alone
};

// Profiles 0, 11 and 12 enable the container choice like profile 1 does, so
// that leaving a device profile never leaves it locked.
const PanelRow kNormalRow{true,          {true, 2},     {true, {}},         {},
                          {true, false}, {true, false}, ListState{true, {}}};
const PanelRow kHighRow{true,         {true, 2},     {true, {}},         {},
                        {true, true}, {true, false}, ListState{true, {}}};
const PanelRow kIpodRow{false,
                        {false, 1},
                        {false, 0},
                        700,
                        {false, false},
                        {false, false},
                        ListState{false, kMp4Format}};
const PanelRow kIpodTouchRow{
    false, {false, 1}, {false, 0}, {}, {false, false}, {true, false}, ListState{false, kMp4Format}};
const PanelRow kIpadRow{
    false, {true, 1}, {true, {}}, {}, {false, false}, {false, false}, ListState{false, kMp4Format}};
const PanelRow kAndroidRow{false,          {true, 0},      {true, {}},         {},
                           {false, false}, {false, false}, ListState{true, {}}};
const PanelRow kAndroidTabletRow{false,          {true, 1},      {true, {}},         {},
                                 {false, false}, {false, false}, ListState{true, {}}};
const PanelRow kAppleTvRow{
    false, {true, 2}, {true, {}}, {}, {true, false}, {true, false}, ListState{false, kMp4Format}};
const PanelRow kCustomRow{true,         {true, {}},    {true, {}},         {},
                          {true, true}, {true, false}, ListState{true, {}}};
const PanelRow kWindowsPhoneRow{false,        {false, 0},    {false, {}},        {},
                                {true, true}, {true, false}, ListState{true, {}}};

const PanelRow& panelRow(int profile) {
    switch (profile) {
    case 1:
    case 13:
        return kHighRow;
    case 2:
        return kIpodRow;
    case 3:
        return kIpodTouchRow;
    case 4:
        return kIpadRow;
    case 5:
        return kAndroidRow;
    case 6:
        return kAndroidTabletRow;
    case 7:
    case 8:
    case 9:
        return kAppleTvRow;
    case kCustomProfile:
        return kCustomRow;
    case 14:
        return kWindowsPhoneRow;
    default:
        return kNormalRow;
    }
}

void applyRow(PanelModel& panel, int profile, bool withValues) {
    const PanelRow& row = panelRow(profile);
    const bool custom = profile == kCustomProfile;

    // Without values (start-up) a locked control still takes its value.
    auto list = [withValues](Control& control, const ListState& state) {
        control.setEnabled(state.enabled);
        if ((withValues || !state.enabled) && state.item)
            control.setItemIndex(*state.item);
    };
    auto check = [withValues](Control& control, const CheckState& state) {
        control.setEnabled(state.enabled);
        if ((withValues || !state.enabled) && state.checked)
            control.setChecked(*state.checked);
    };

    panel.ResizeBox.setEnabled(row.resizeEnabled);
    // The codec first: the bitrate item counts in the codec's list.
    list(panel.AudioCodecBox, row.audioCodec);
    list(panel.ABitrateBox, row.audioBitrate);
    if (withValues && row.videoBitrate)
        panel.VBitrateSpin.setValue(*row.videoBitrate);
    check(panel.DecombBox, row.decomb);
    check(panel.NoCropBox, row.noCrop);
    if (row.format)
        list(panel.FormatGroupBox, *row.format);

    // Only the custom profile passes a bitrate of its own: every other one
    // clears and locks the bitrate choice.
    if (withValues && !custom) {
        panel.AutoBitrateBox.setChecked(false);
        panel.OriginalBitrateBox.setChecked(false);
    }
    panel.AutoBitrateBox.setEnabled(custom);
    panel.OriginalBitrateBox.setEnabled(custom);
    panel.VBitrateSpin.setEnabled(custom);
}

} // namespace

void applyProfileEnabling(PanelModel& panel, int profile) {
    applyRow(panel, profile, false);
}

void applyProfilePanel(PanelModel& panel, int profile) {
    applyRow(panel, profile, true);
}

void presetsBoxChange(AppContext& ctx, const EntryUpdate& updateEntry) {
    PanelModel& p = ctx.panel;
    const int profile = p.PresetsBox.itemIndex();
    if (profile >= 0 && profile < kProfileCount) {
        writeSetting(ctx.settings, SettingsKeys::Presets, profile).reportedByHandler();
        applyProfilePanel(p, profile);
    }
    // The routine's drop-down choices run no handler: they are stored here,
    // so that the next start shows what this pick produced.
    if (p.AudioCodecBox.itemIndex() >= 0 && p.AudioCodecBox.itemIndex() <= 2)
        writeSetting(ctx.settings, SettingsKeys::ACodec, p.AudioCodecBox.itemIndex())
            .reportedByHandler();
    if (p.ABitrateBox.itemIndex() >= 0)
        writeSetting(ctx.settings, SettingsKeys::ABitrate, p.ABitrateBox.itemIndex())
            .reportedByHandler();
    if (updateEntry)
        updateEntry();
}

} // namespace kv
