/*
 * Builds the WAV header by appending its fields in RIFF order, each number written little-endian
 * by put32 or put16.
 */
#include "audio/rip/WavHeader.h"

#include <QtEndian>

namespace kv {

namespace {

void put32(QByteArray& out, quint32 value) {
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

void put16(QByteArray& out, quint16 value) {
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

} // namespace

QByteArray cdAudioWavHeader(quint32 dataBytes) {
    constexpr quint32 kRate = 44100;
    constexpr quint16 kChannels = 2;
    constexpr quint16 kBits = 16;
    QByteArray h;
    h.reserve(44);
    h.append("RIFF", 4);
    // Counts everything after this field: 4 + 8 + 16 + 8 header bytes plus the samples; e.g.
    // 176400 samples bytes give 176436.
    put32(h, 36 + dataBytes);
    h.append("WAVEfmt ", 8);
    put32(h, 16); // the format chunk's size
    put16(h, 1);  // PCM
    put16(h, kChannels);
    put32(h, kRate);
    // Bytes a second: 44100 × 2 × 16 / 8 = 176400; the next field is bytes per frame, 4.
    put32(h, kRate * kChannels * kBits / 8);
    put16(h, kChannels * kBits / 8);
    put16(h, kBits);
    h.append("data", 4);
    put32(h, dataBytes);
    return h;
}

} // namespace kv
