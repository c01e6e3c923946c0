/*
 * Measures an MP3's playing time by walking its frames from the first byte after any ID3v2 tag.
 * Each frame adds its samples divided by its sample rate. The walk stops at the first spot that
 * holds no valid layer III header, or at a frame that runs past the end. The file is memory-mapped
 * for the walk.
 */
#include "audio/rip/Mp3Length.h"

#include <QFile>

#include <array>

namespace kv {

namespace {

struct Frame {
    qint64 bytes = 0;
    int samples = 0;
    int rate = 0;
};

// A layer III frame header at `p`, or a frame of 0 bytes when there is none.
Frame frameAt(const uchar* p) {
    static constexpr std::array<int, 15> mpeg1Rates = {0,   32,  40,  48,  56,  64,  80, 96,
                                                       112, 128, 160, 192, 224, 256, 320};
    static constexpr std::array<int, 15> mpeg2Rates = {0,  8,  16, 24,  32,  40,  48, 56,
                                                       64, 80, 96, 112, 128, 144, 160};
    static constexpr std::array<int, 3> sampleRates = {44100, 48000, 32000};
    Frame f;
    // Every frame header starts with eleven set sync bits.
    if (p[0] != 0xFF || (p[1] & 0xE0) != 0xE0)
        return f;
    const int version = (p[1] >> 3) & 3; // 3: MPEG 1, 2: MPEG 2, 0: MPEG 2.5
    const int layer = (p[1] >> 1) & 3;   // 1: layer III
    const int bitrateIndex = p[2] >> 4;
    const int rateIndex = (p[2] >> 2) & 3;
    const int padding = (p[2] >> 1) & 1;
    if (version == 1 || layer != 1 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3)
        return f;
    const bool mpeg1 = version == 3;
    const int kbits =
        mpeg1 ? mpeg1Rates[std::size_t(bitrateIndex)] : mpeg2Rates[std::size_t(bitrateIndex)];
    // MPEG 2 halves the MPEG 1 sample rates, and MPEG 2.5 quarters them.
    f.rate = sampleRates[std::size_t(rateIndex)] >> (mpeg1 ? 0 : version == 2 ? 1 : 2);
    f.samples = mpeg1 ? 1152 : 576;
    // E.g. MPEG 1 at 128 kbit/s and 44100 Hz: 144 × 128000 / 44100 = 417 bytes, or 418 with
    // padding.
    f.bytes = qint64(mpeg1 ? 144 : 72) * kbits * 1000 / f.rate + padding;
    return f;
}

} // namespace

double mp3Seconds(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const qint64 size = file.size();
    if (size == 0)
        return 0;
    const uchar* data = file.map(0, size);
    if (!data)
        return -1;
    qint64 pos = 0;
    if (size >= 10 && data[0] == 'I' && data[1] == 'D' && data[2] == '3') {
        // The tag size is synchsafe, seven bits per byte. The 10-byte header is added, and a
        // 10-byte footer too when flag bit 0x10 is set.
        const qint64 tag = (qint64(data[6] & 0x7F) << 21) | (qint64(data[7] & 0x7F) << 14) |
                           (qint64(data[8] & 0x7F) << 7) | qint64(data[9] & 0x7F);
        pos = 10 + tag + ((data[5] & 0x10) ? 10 : 0);
    }
    double seconds = 0;
    while (pos + 4 <= size) {
        const Frame f = frameAt(data + pos);
        if (f.bytes < 4 || pos + f.bytes > size)
            break; // no frame, or one cut short
        // At 44100 Hz each MPEG 1 frame adds 1152 / 44100 ≈ 0.026 s.
        seconds += double(f.samples) / f.rate;
        pos += f.bytes;
    }
    return seconds;
}

} // namespace kv
