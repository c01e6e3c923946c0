#pragma once

#include <QString>

#include <array>

namespace kv {

// What the analysis of one source found; the builders of the encoder's
// command line decide on it. Stream numbers count from 1 in the tables'
// comments; the arrays count from 0 (index 0 is stream 1).
struct SourceFacts {
    QString SourceExtension;
    int VideoTrackCount = 0;
    int AudioTrackCount = 0;
    int TextTrackCount = 0;
    std::array<QString, 10> ACodec; // "Format" of audio streams 1..10
    std::array<QString, 10> ALang;  // "Language/String" of audio streams 1..10
    std::array<QString, 20> TextFormat;
    std::array<QString, 20> TextLang;
    bool BitrateIsOverall = false;
    QString SourceVideoBitrate;
    QString SourceFrameRate;
    QString SourceStandard;
    QString SourceWidth;
    QString SourceHeight;
    QString CutStartText = QStringLiteral("00:00:00");
    QString CutStopText = QStringLiteral("00:00:00");
};

} // namespace kv
