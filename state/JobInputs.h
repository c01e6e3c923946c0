#pragma once

#include <QString>
#include <QStringList>

namespace kv {

// The choices of one job that live only on the panel, as they stood when the
// job took its entry. The analysis and the builders read these, never the
// panel: a click on another entry or a changed setting during the job changes
// the panel and the selected record only.
struct JobInputs {
    int profile = 0;     // PresetsBox item
    int formatItem = 0;  // FormatGroupBox item: 0 MKV, 1 MP4
    int tuneItem = 0;    // TuneBox item
    bool noCrop = false; // NoCropBox
    bool decomb = false; // DecombBox
    // ResizeBox: the shown choice and the offered sizes.
    QString resizeText;
    QStringList resizeItems;
    // The user picked the size by hand: the analysis keeps it.
    bool sizeChosen = false;
    // VBitrateSpin and its range; the bitrate boxes.
    double videoBitrate = 0;
    double videoBitrateMinimum = 0;
    double videoBitrateMaximum = 0;
    bool autoBitrate = false;
    bool originalBitrate = false;
    // The audio choices.
    int audioCodecItem = 0;   // AudioCodecBox item
    int audioBitrateItem = 0; // ABitrateBox item
    int mixdownItem = -1;     // MixdownBox item; -1 keeps the last mixdown
    double gain = 0;          // GainSpin
    QString audioLang;        // AudioLang
    bool keepAllAudio = false;
    int mp3BitrateItem = -1; // AABitrateBox item
    // The subtitle choices.
    int subtitleChoice = 0; // SubtitleGroup item
    QString subtitleLang;
    QString externalSub; // ExternalSubEdit
    // The sample and disc choices.
    bool alwaysMakeASample = false;
    bool convertAllVideoFiles = false;
    // The archive choices; the password as typed, kept in memory only.
    bool makeArchive = false;
    int splitSize = 0;
    int encryptionType = -1;
    bool deleteAfter = false;
    QString archivePassword;

    // The spin's value as the spin keeps it: within its range.
    double boundedVideoBitrate(double value) const;
};

} // namespace kv
