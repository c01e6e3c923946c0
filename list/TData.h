#pragma once

#include <QString>

#include <cstdint>

namespace kv {

// The settings one conversion-list entry converts with: a snapshot of the
// video settings panel taken when the entry was added (and re-taken by the
// re-capturing panel changes while the entry is selected). Field order and
// meaning are fixed; other steps and the settings signature rely on them.
struct TData {
    QString FileName;            // path, disc/folder path or online address
    std::int32_t Presets = 0;    // PresetsBox item, 0..14
    std::int32_t FileFormat = 0; // 0 MKV, 1 MP4
    std::int32_t VideoBitrate = 0;
    bool AutoBitrate = false;
    bool OriginalBitrate = false;
    std::int32_t ResizeBoxCount = 0; // items ResizeBox held at capture, 1..11
    std::int32_t Resize = 0;         // output width; 0 keeps the source width
    bool Decomb = false;
    bool NoCrop = false;
    std::int32_t Tune = 0; // 0 none, 1 film, 2 animation
    bool AlwaysMakeASample = false;
    std::int32_t AudioCodec = 0;   // 0 AAC, 1 AC3, 2 MP3
    std::int32_t AudioBitrate = 0; // kbit/s: 128 .. 640
    QString AudioLang;
    bool KeepAllAudio = false;
    QString SubtitleLang;
    std::int32_t SubSettings = 0; // SubtitleGroup item, 0..3
    QString ExtSub;
    bool Compress = false;
    std::int32_t SplitSize = 0;      // SplitBox item, 0..6
    std::int32_t EncryptionType = 0; // EncryptionBox item, 0..2
    bool DeleteAfterC = false;
    bool DontConvertOnlineV = false;
    QString StartTime; // hh:mm:ss, "00:00:00" = from the beginning
    QString StopTime;  // hh:mm:ss, "00:00:00" = to the end

    bool operator==(const TData&) const = default;
};

// A fresh record for a new entry: everything zero except the source and the
// two times.
inline TData newRecord(const QString& fileName) {
    TData d;
    d.FileName = fileName;
    d.StartTime = QStringLiteral("00:00:00");
    d.StopTime = QStringLiteral("00:00:00");
    return d;
}

} // namespace kv
