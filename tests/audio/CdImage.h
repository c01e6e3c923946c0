#pragma once

#include <QMap>
#include <QString>

#include <vector>

namespace kv::test {

// One track of a generated disc: a tone of its own frequency.
struct ToneTrack {
    double seconds = 1;
    int frequency = 440;
    QString title;
    QString performer;
};

struct CdImageLayout {
    std::vector<ToneTrack> tracks;
    QString title;         // CD-TEXT of the disc
    QString performer;     //
    bool dataOnly = false; // one MODE1 data track instead of audio
};

// Writes NAME.bin (44.1 kHz 16-bit stereo little-endian, each track a whole
// number of sectors) and NAME.cue into `dir`; returns the cue's path.
QString writeCdImage(const QString& dir, const QString& name, const CdImageLayout& layout);

// The samples per channel of a track as the image holds it (whole sectors).
qint64 trackSamples(const ToneTrack& track);

// The decoded samples per channel of an MP3 (ffmpeg, gapless), -1 on error;
// `mono` receives the decoded left channel when not null.
qint64 decodedSamples(const QString& mp3, std::vector<qint16>* mono = nullptr);

// Of `candidates`, the frequency strongest in `samples` (Goertzel).
int dominantFrequency(const std::vector<qint16>& samples, const std::vector<int>& candidates);

// The tags of an MP3 by ffprobe, by their ffprobe names ("track",
// "title", "artist", "album").
QMap<QString, QString> mp3Tags(const QString& mp3);
// The audio bit rate of an MP3 by ffprobe, in bit/s.
int mp3BitRate(const QString& mp3);

} // namespace kv::test
