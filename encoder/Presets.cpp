#include "encoder/Presets.h"

#include "app/AppContext.h"
#include "app/RunLog.h"
#include "app/SettingsFile.h"
#include "state/JobState.h"
#include "state/PanelModel.h"

#include <array>
#include <optional>

namespace kv {

namespace {

struct Profile {
    const char* presetName; // nullptr: the custom profile's own pieces
    const char* logName;
};

constexpr std::array<Profile, kProfileCount> kProfiles{{
    {"Normal", "Normal"},
    {"High Profile", "High"},
    {"iPod", "iPod"},
    {"iPhone & iPod Touch", "iPod touch"},
    {"iPad", "iPad"},
    {"Android", "Android"},
    {"Android Tablet", "Android Tablet"},
    {"AppleTV", "Apple TV"},
    {"AppleTV 2", "Apple TV 2"},
    {"AppleTV 3", "Apple TV 3"},
    {nullptr, "Custom"},
    {"Normal", "480p"},
    {"Normal", "576p"},
    {"High Profile", "720p"},
    {"Windows Phone 8", "Windows Phone 8"},
}};

bool inTable(int profile) {
    return profile >= 0 && profile < kProfileCount;
}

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

constexpr int kMp4 = 1;

// Profiles 0, 11 and 12 enable the container choice like profile 1 does, so
// that leaving a device profile never leaves it locked.
const PanelRow kNormalRow{true,          {true, 2},     {true, {}},         {},
                          {true, false}, {true, false}, ListState{true, {}}};
const PanelRow kHighRow{true,         {true, 2},     {true, {}},         {},
                        {true, true}, {true, false}, ListState{true, {}}};
const PanelRow kIpodRow{
    false, {false, 1}, {false, 0}, 700, {false, false}, {false, false}, ListState{false, kMp4}};
const PanelRow kIpodTouchRow{
    false, {false, 1}, {false, 0}, {}, {false, false}, {true, false}, ListState{false, kMp4}};
const PanelRow kIpadRow{
    false, {true, 1}, {true, {}}, {}, {false, false}, {false, false}, ListState{false, kMp4}};
const PanelRow kAndroidRow{false,          {true, 0},      {true, {}},         {},
                           {false, false}, {false, false}, ListState{true, {}}};
const PanelRow kAndroidTabletRow{false,          {true, 1},      {true, {}},         {},
                                 {false, false}, {false, false}, ListState{true, {}}};
const PanelRow kAppleTvRow{
    false, {true, 2}, {true, {}}, {}, {true, false}, {true, false}, ListState{false, kMp4}};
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

QString presetOption(int profile) {
    if (!inTable(profile) || !kProfiles[profile].presetName)
        return {};
    return QStringLiteral("--preset=\"") + QString::fromUtf8(kProfiles[profile].presetName) +
           QLatin1Char('"');
}

QString presetLogLine(int profile) {
    if (!inTable(profile))
        return {};
    return QStringLiteral(" Preset: ") + QString::fromUtf8(kProfiles[profile].logName);
}

QString containerExtension(int formatItem, int profile) {
    if (formatItem != kMp4)
        return QStringLiteral("mkv");
    if (profile >= 7 && profile <= 9)
        return QStringLiteral("m4v");
    return QStringLiteral("mp4");
}

void applyProfileEnabling(PanelModel& panel, int profile) {
    applyRow(panel, profile, false);
}

void applyProfilePanel(PanelModel& panel, int profile) {
    applyRow(panel, profile, true);
}

void presetsBoxChange(AppContext& ctx, const EntryUpdate& updateEntry) {
    const int profile = ctx.panel.PresetsBox.itemIndex();
    if (inTable(profile)) {
        ctx.settings.write(QStringLiteral("Korvalin"), QStringLiteral("Presets"),
                           QString::number(profile));
        applyProfilePanel(ctx.panel, profile);
    }
    if (updateEntry)
        updateEntry();
}

void buildPresetArgs(AppContext& ctx) {
    CommandPieces& p = ctx.job.pieces;
    p.VideoEncoderArgs.clear();
    p.TitleArgs.clear();
    p.VerboseArgs.clear();
    p.AnamorphicArgs.clear();
    p.DetelecineArgs.clear();
    p.VfrArgs.clear();

    const int profile = ctx.job.inputs.profile;
    p.ContainerExt = containerExtension(ctx.job.inputs.formatItem, profile);

    if (!inTable(profile))
        return;
    if (profile == kCustomProfile) {
        p.PresetArgs.clear();
        p.VideoEncoderArgs = QStringLiteral("-e x264");
        p.TitleArgs = QStringLiteral("-t 1 --angle 1 -c 1-16");
        p.VerboseArgs = QStringLiteral("-x b-adapt=2:rc-lookahead=50 --verbose=0");
        p.AnamorphicArgs = QStringLiteral("--loose-anamorphic --modulus 16");
        p.VfrArgs = QStringLiteral("--vfr");
    } else {
        p.PresetArgs = presetOption(profile);
        p.VerboseArgs = QStringLiteral("--verbose=0");
    }
    ctx.log.add(presetLogLine(profile));
}

} // namespace kv
