/*
 * Maps a PresetsBox item index to the encoder's --preset option, a run-log name and a container
 * extension through one fixed table. buildPresetArgs empties the pieces it sets, then writes
 * either the table's preset or the custom profile's fixed x264 pieces, and logs the choice.
 */
#include "encoder/Presets.h"

#include "app/RunLog.h"
#include "state/JobState.h"

#include <array>

namespace kv {

namespace {

struct Profile {
    const char* presetName; // nullptr: the custom profile's own pieces
    const char* logName;
};

// Indexed by profile item, so the order matters; 480p and 576p reuse Normal and 720p reuses High
// Profile, differing only in the log name.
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
    if (formatItem != kMp4Format)
        return QStringLiteral("mkv");
    // Items 7 to 9 are the three Apple TV rows; with MP4, profile 8 gives m4v and profile 5 gives
    // mp4.
    if (profile >= 7 && profile <= 9)
        return QStringLiteral("m4v");
    return QStringLiteral("mp4");
}

void buildPresetArgs(const BuildContext& ctx) {
    CommandPieces& p = ctx.job.pieces;
    // Cleared first so pieces from an earlier job's profile do not carry over; a table preset sets
    // only PresetArgs and VerboseArgs again.
    p.VideoEncoderArgs.clear();
    p.TitleArgs.clear();
    p.VerboseArgs.clear();
    p.AnamorphicArgs.clear();
    p.DetelecineArgs.clear();
    p.VfrArgs.clear();

    const int profile = ctx.job.inputs.profile;
    // Set before the range check, so an index outside the table still gets an extension.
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
