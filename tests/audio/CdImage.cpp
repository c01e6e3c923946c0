/*
 * Generates CD images of sine tones for the rip tests and inspects the MP3s that come back, using
 * the ffmpeg and ffprobe command-line tools. writeCdImage lays each ToneTrack out as whole
 * 588-sample sectors of 16-bit stereo PCM in a .bin file and writes a matching cue sheet whose
 * INDEX positions are sector offsets in minutes, seconds and frames. trackSamples gives that
 * sector-rounded length, so tests can compare decoded lengths against exactly what the image
 * holds. decodedSamples, mp3Tags and mp3BitRate each start an external tool and wait at most 30
 * seconds, answering with -1, an empty map or 0 when it does not finish in time. dominantFrequency
 * runs one Goertzel filter per candidate frequency over decoded samples.
 */
#include "tests/audio/CdImage.h"

#include <QFile>
#include <QProcess>
#include <QtEndian>

#include <cmath>
#include <numbers>

namespace kv::test {

namespace {

// Samples per second per channel; with kSectorSamples this gives 75 sectors per second (588 × 75 =
// 44100).
constexpr int kRate = 44100;
// Per channel: 588 frames × 2 channels × 2 bytes = 2352 bytes, one raw CD sector.
constexpr int kSectorSamples = 588; // 2352 bytes of 16-bit stereo

// Formats a sector offset as MM:SS:FF at 75 frames per second, each part zero-padded to two
// digits, e.g. 225 → "00:03:00", 4575 → "01:01:00".
QString msf(qint64 sector) {
    return QStringLiteral("%1:%2:%3")
        .arg(sector / 75 / 60, 2, 10, QLatin1Char('0'))
        .arg(sector / 75 % 60, 2, 10, QLatin1Char('0'))
        .arg(sector % 75, 2, 10, QLatin1Char('0'));
}

// Prints only the values of `entries`, with no keys or section wrappers, so a single entry comes
// back as one bare value; gives an empty string when ffprobe has not finished within 30 seconds.
QString ffprobe(const QString& mp3, const QString& entries) {
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                 entries, QStringLiteral("-of"),
                 QStringLiteral("default=noprint_wrappers=1:nokey=1"), mp3});
    if (!probe.waitForFinished(30000))
        return {};
    return QString::fromUtf8(probe.readAllStandardOutput()).trimmed();
}

} // namespace

// The tone's length rounded to the nearest sample, then up to a whole sector: 1.2 s → 52920
// samples (exactly 90 sectors); 0.5 s → 22050 → 37.5 sectors → 38 → 22344 samples.
qint64 trackSamples(const ToneTrack& track) {
    const qint64 samples = qint64(std::llround(track.seconds * kRate));
    return (samples + kSectorSamples - 1) / kSectorSamples * kSectorSamples;
}

// Returns the cue path, or an empty string if either file cannot be opened for writing; the cue is
// written last, after all PCM.
QString writeCdImage(const QString& dir, const QString& name, const CdImageLayout& layout) {
    const QString bin = dir + QLatin1Char('/') + name + QStringLiteral(".bin");
    const QString cue = dir + QLatin1Char('/') + name + QStringLiteral(".cue");
    QFile binFile(bin);
    if (!binFile.open(QIODevice::WriteOnly))
        return {};
    QString text;
    if (!layout.performer.isEmpty())
        text += QStringLiteral("PERFORMER \"%1\"\n").arg(layout.performer);
    if (!layout.title.isEmpty())
        text += QStringLiteral("TITLE \"%1\"\n").arg(layout.title);
    text += QStringLiteral("FILE \"%1.bin\" BINARY\n").arg(name);
    // A data-only image is 300 zeroed sectors as one MODE1/2352 track, and layout.tracks is then
    // ignored.
    if (layout.dataOnly) {
        binFile.write(QByteArray(300 * 2352, '\0'));
        text += QStringLiteral("  TRACK 01 MODE1/2352\n    INDEX 01 00:00:00\n");
    }
    qint64 sector = 0;
    int number = 1;
    // Iterating an empty vector in data-only mode skips every audio track while keeping a single
    // loop.
    for (const ToneTrack& t : layout.dataOnly ? std::vector<ToneTrack>() : layout.tracks) {
        // Tracks are numbered from 01 in layout order, two digits wide.
        text += QStringLiteral("  TRACK %1 AUDIO\n").arg(number++, 2, 10, QLatin1Char('0'));
        if (!t.title.isEmpty())
            text += QStringLiteral("    TITLE \"%1\"\n").arg(t.title);
        if (!t.performer.isEmpty())
            text += QStringLiteral("    PERFORMER \"%1\"\n").arg(t.performer);
        // Each track starts at the sum of the sectors before it; because every track is
        // sector-aligned, the offset is always a whole sector.
        text += QStringLiteral("    INDEX 01 %1\n").arg(msf(sector));
        const qint64 samples = trackSamples(t);
        // Four bytes per stereo frame: left then right, 16 bits each.
        QByteArray pcm(samples * 4, Qt::Uninitialized);
        for (qint64 i = 0; i < samples; ++i) {
            // Amplitude 12000 stays well inside the 16-bit range, so rounding never overflows
            // qint16; both channels carry the same value.
            const auto v = qint16(std::lround(
                12000 * std::sin(2 * std::numbers::pi * t.frequency * double(i) / kRate)));
            qToLittleEndian(v, pcm.data() + i * 4);
            qToLittleEndian(v, pcm.data() + i * 4 + 2);
        }
        binFile.write(pcm);
        // Exact division, since trackSamples always returns a multiple of kSectorSamples.
        sector += samples / kSectorSamples;
    }
    QFile cueFile(cue);
    if (!cueFile.open(QIODevice::WriteOnly))
        return {};
    cueFile.write(text.toUtf8());
    return cue;
}

// Decodes to raw 16-bit little-endian stereo on standard output; -1 when ffmpeg times out after 30
// seconds or exits non-zero.
qint64 decodedSamples(const QString& mp3, std::vector<qint16>* mono) {
    QProcess decode;
    decode.start(QStringLiteral("ffmpeg"),
                 {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), mp3,
                  QStringLiteral("-f"), QStringLiteral("s16le"), QStringLiteral("-ac"),
                  QStringLiteral("2"), QStringLiteral("-")});
    if (!decode.waitForFinished(30000) || decode.exitCode() != 0)
        return -1;
    const QByteArray pcm = decode.readAllStandardOutput();
    // Four bytes per stereo frame; a trailing partial frame is dropped.
    const qint64 samples = pcm.size() / 4;
    if (mono) {
        mono->resize(std::size_t(samples));
        for (qint64 i = 0; i < samples; ++i)
            (*mono)[std::size_t(i)] = qFromLittleEndian<qint16>(pcm.constData() + i * 4);
    }
    return samples;
}

// Goertzel: the recurrence s = x + 2cos(ω)·s1 − s2 over all samples leaves s1, s2 from which the
// squared magnitude at frequency f follows; the strongest candidate wins, an earlier one on ties,
// and 0 comes back when `candidates` is empty.
int dominantFrequency(const std::vector<qint16>& samples, const std::vector<int>& candidates) {
    int best = 0;
    double bestPower = -1;
    for (int f : candidates) {
        const double coeff = 2 * std::cos(2 * std::numbers::pi * f / kRate);
        double s1 = 0;
        double s2 = 0;
        for (qint16 x : samples) {
            const double s = x + coeff * s1 - s2;
            s2 = s1;
            s1 = s;
        }
        const double power = s1 * s1 + s2 * s2 - coeff * s1 * s2;
        if (power > bestPower) {
            bestPower = power;
            best = f;
        }
    }
    return best;
}

// With keys printed, format tags come out as lines such as "TAG:title=Low"; the key is the text
// between "TAG:" and the first '=', the value is trimmed, and a repeated key keeps its last value.
// A timeout yields an empty map.
QMap<QString, QString> mp3Tags(const QString& mp3) {
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                 QStringLiteral("format_tags"), QStringLiteral("-of"),
                 QStringLiteral("default=noprint_wrappers=1"), mp3});
    QMap<QString, QString> tags;
    if (!probe.waitForFinished(30000))
        return tags;
    for (const QString& line : QString::fromUtf8(probe.readAllStandardOutput()).split(u'\n')) {
        const qsizetype eq = line.indexOf(u'=');
        if (line.startsWith(QStringLiteral("TAG:")) && eq > 0)
            tags.insert(line.mid(4, eq - 4), line.mid(eq + 1).trimmed());
    }
    return tags;
}

// toInt turns empty or non-numeric output into 0.
int mp3BitRate(const QString& mp3) {
    return ffprobe(mp3, QStringLiteral("stream=bit_rate")).toInt();
}

} // namespace kv::test
