#pragma once

#include <QString>
#include <QStringList>

namespace kv {

// lame reads WAV, AIFF, AU and Wave64 with plain samples, FLAC, Ogg Vorbis
// and MPEG audio by itself, in mono or stereo. Anything else (AAC, Opus,
// WMA, AC-3, DTS, ...) it takes as raw samples and writes noise with exit
// status 0, so such a source is decoded by ffmpeg into lame's standard
// input instead.

// Whether lame reads a source of this MediaInfo General "Format", first
// audio stream "Format" and channel count (0: unknown) itself.
bool lameReadsDirectly(const QString& containerFormat, const QString& audioFormat, int channels);

// ffmpeg's arguments: the first audio stream of `input` as a WAV stream on
// standard output, mixed down to stereo when `downmix` (lame takes at most
// two channels).
QStringList decoderArguments(const QString& input, bool downmix);

// The run log's line of a decoded MP3 conversion (with the leading blank):
// the decoder's command line, " | ", and lame's reading its standard input
// ("-"), as a shell shows a pipe.
QString decodedLameCommandText(const QString& appFolder, const QStringList& decoderArgs,
                               const QString& bitrateArgs, const QString& output);

} // namespace kv
