#pragma once

#include <QByteArray>

namespace kv {

// The 44-byte header of a WAV stream of CD audio (44.1 kHz, 16-bit signed,
// stereo, little-endian) holding `dataBytes` bytes of samples: what lame
// reads from its standard input before the samples.
QByteArray cdAudioWavHeader(quint32 dataBytes);

} // namespace kv
