#include "tests/analysis/disc/BluRayFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <vector>

namespace kv::test {

namespace {

// Big-endian fields of any width, as the BDMV files pack them.
class Bits {
public:
    void put(int width, quint64 value) {
        for (int i = width - 1; i >= 0; --i) {
            acc_ = quint8((acc_ << 1) | ((value >> i) & 1));
            if (++filled_ == 8) {
                bytes_.append(char(acc_));
                acc_ = 0;
                filled_ = 0;
            }
        }
    }
    void text(const char* s) {
        for (; *s; ++s)
            put(8, quint8(*s));
    }
    void zeros(int count) {
        for (int i = 0; i < count; ++i)
            put(8, 0);
    }
    // Overwrites a 32-bit field written earlier (a length or an address).
    void set32(qsizetype at, quint32 value) {
        for (int i = 0; i < 4; ++i)
            bytes_[at + i] = char(value >> (24 - 8 * i));
    }
    void set16(qsizetype at, quint16 value) {
        bytes_[at] = char(value >> 8);
        bytes_[at + 1] = char(value);
    }
    qsizetype size() const { return bytes_.size(); }
    const QByteArray& bytes() const { return bytes_; }

private:
    QByteArray bytes_;
    quint8 acc_ = 0;
    int filled_ = 0;
};

struct KeyFrame {
    quint64 pts = 0; // 90 kHz
    quint32 packet = 0;
};

struct ClipFacts {
    std::vector<KeyFrame> keyFrames;
    quint64 firstPts = 0;
    quint64 endPts = 0; // after the last frame
    quint32 packets = 0;
};

bool probe(const QString& clip, ClipFacts& facts) {
    QProcess ffprobe;
    ffprobe.start(QStringLiteral("ffprobe"),
                  {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"),
                   QStringLiteral("v"), QStringLiteral("-show_entries"),
                   QStringLiteral("packet=pts,duration,pos,flags"), QStringLiteral("-of"),
                   QStringLiteral("csv=p=0"), clip});
    if (!ffprobe.waitForFinished(30000) || ffprobe.exitCode() != 0)
        return false;
    bool first = true;
    const QStringList lines = QString::fromUtf8(ffprobe.readAllStandardOutput()).split(u'\n');
    for (const QString& line : lines) {
        const QStringList f = line.split(u',');
        if (f.size() < 4)
            continue;
        const quint64 pts = f[0].toULongLong();
        const quint64 duration = f[1].toULongLong();
        if (first || pts < facts.firstPts)
            facts.firstPts = pts;
        first = false;
        facts.endPts = std::max(facts.endPts, pts + duration);
        if (f[3].startsWith(u'K'))
            facts.keyFrames.push_back({pts, quint32(f[2].toULongLong() / 192)});
    }
    facts.packets = quint32(QFileInfo(clip).size() / 192);
    return !facts.keyFrames.empty();
}

bool save(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray indexFile() {
    Bits b;
    b.text("INDX0200");
    b.put(32, 78); // index start: after the app info
    b.put(32, 0);  // no extension data
    b.zeros(24);
    b.put(32, 34); // app info
    b.zeros(34);
    const qsizetype lengthAt = b.size();
    b.put(32, 0);
    for (int object = 0; object < 2; ++object) { // first play, top menu: movie object 0
        b.put(2, 1);
        b.put(30, 0);
        b.put(2, 0);
        b.put(14, 0);
        b.put(16, 0);
        b.put(32, 0);
    }
    b.put(16, 1); // one title
    b.put(2, 1);  // HDMV
    b.put(2, 0);
    b.put(28, 0);
    b.put(2, 0); // movie
    b.put(14, 0);
    b.put(16, 0); // movie object 0
    b.put(32, 0);
    b.set32(lengthAt, quint32(b.size() - lengthAt - 4));
    return b.bytes();
}

QByteArray movieObjectFile() {
    Bits b;
    b.text("MOBJ0200");
    b.put(32, 0);
    b.zeros(28);
    const qsizetype lengthAt = b.size();
    b.put(32, 0);
    b.put(32, 0);
    b.put(16, 1); // one object: "play playlist 0"
    b.put(16, 0);
    b.put(16, 1);
    // PLAY_PL (group branch, sub-group play, immediate operand) 0.
    b.put(3, 1);
    b.put(2, 0);
    b.put(3, 2);
    b.put(1, 1);
    b.put(1, 0);
    b.put(2, 0);
    b.put(4, 0);
    b.put(4, 0);
    b.put(4, 0);
    b.put(3, 0);
    b.put(5, 0);
    b.put(32, 0);
    b.put(32, 0);
    b.set32(lengthAt, quint32(b.size() - lengthAt - 4));
    return b.bytes();
}

// One stream entry and its attributes, for the playlist's stream table.
void streamEntry(Bits& b, quint16 pid, bool video) {
    b.put(8, 9);
    b.put(8, 1); // a stream of the play item's clip
    b.put(16, pid);
    b.zeros(6);
    b.put(8, 5);
    if (video) {
        b.put(8, 0x1b); // H.264
        b.put(4, 5);    // 720p
        b.put(4, 3);    // 25 fps
        b.zeros(3);
    } else {
        b.put(8, 0x81); // AC-3
        b.put(4, 3);    // stereo
        b.put(4, 1);    // 48 kHz
        b.text("eng");
    }
}

QByteArray playlistFile(const ClipFacts& clip) {
    const quint32 in = quint32(clip.firstPts / 2); // 45 kHz
    const quint32 out = quint32(clip.endPts / 2);
    Bits b;
    b.text("MPLS0200");
    const qsizetype addresses = b.size();
    b.put(32, 0);
    b.put(32, 0);
    b.put(32, 0);
    b.zeros(20);
    b.put(32, 14); // app info
    b.put(8, 0);
    b.put(8, 1); // sequential playback
    b.put(16, 0);
    b.zeros(8);
    b.put(16, 0);

    b.set32(addresses, quint32(b.size()));
    const qsizetype listLength = b.size();
    b.put(32, 0);
    b.put(16, 0);
    b.put(16, 1); // one play item
    b.put(16, 0); // no sub-paths
    const qsizetype itemLength = b.size();
    b.put(16, 0);
    b.text("00000");
    b.text("M2TS");
    b.put(11, 0);
    b.put(1, 0);
    b.put(4, 1); // connection condition
    b.put(8, 0); // STC id
    b.put(32, in);
    b.put(32, out);
    b.zeros(8);
    b.put(8, 0);
    b.put(8, 0);
    b.put(16, 0);
    const qsizetype stnLength = b.size();
    b.put(16, 0);
    b.put(16, 0);
    b.put(8, 1); // video
    b.put(8, 1); // audio
    b.zeros(5);
    b.zeros(5);
    streamEntry(b, 0x1011, true);
    streamEntry(b, 0x1100, false);
    b.set16(stnLength, quint16(b.size() - stnLength - 2));
    b.set16(itemLength, quint16(b.size() - itemLength - 2));
    b.set32(listLength, quint32(b.size() - listLength - 4));

    // The playlist mark: one entry mark at the start.
    b.set32(addresses + 4, quint32(b.size()));
    b.put(32, 14);
    b.put(16, 1);
    b.put(8, 0);
    b.put(8, 1); // entry mark
    b.put(16, 0);
    b.put(32, in);
    b.put(16, 0xffff);
    b.put(32, 0);
    return b.bytes();
}

QByteArray clipInfoFile(const ClipFacts& clip) {
    Bits b;
    b.text("HDMV0200");
    const qsizetype addresses = b.size();
    b.zeros(20);
    b.zeros(12);

    // Clip info.
    const qsizetype clipLength = b.size();
    b.put(32, 0);
    b.put(16, 0);
    b.put(8, 1); // clip stream type
    b.put(8, 1); // main TS of a movie
    b.put(32, 0);
    b.put(32, 6000000); // recording rate, bytes per second
    b.put(32, clip.packets);
    b.zeros(128);
    b.put(16, 30); // TS type info
    b.put(8, 0x80);
    b.text("HDMV");
    b.zeros(25);
    b.set32(clipLength, quint32(b.size() - clipLength - 4));

    // Sequence info: one ATC and one STC sequence over the clip.
    b.set32(addresses, quint32(b.size()));
    const qsizetype sequenceLength = b.size();
    b.put(32, 0);
    b.put(8, 0);
    b.put(8, 1);
    b.put(32, 0);
    b.put(8, 1);
    b.put(8, 0);
    b.put(16, 0x1011); // ffmpeg carries the PCR on the video PID
    b.put(32, 0);
    b.put(32, quint32(clip.firstPts / 2));
    b.put(32, quint32(clip.endPts / 2));
    b.set32(sequenceLength, quint32(b.size() - sequenceLength - 4));

    // Program info: the video and audio streams.
    b.set32(addresses + 4, quint32(b.size()));
    const qsizetype programLength = b.size();
    b.put(32, 0);
    b.put(8, 0);
    b.put(8, 1);
    b.put(32, 0);
    b.put(16, 0x0100); // PMT PID
    b.put(8, 2);
    b.put(8, 0);
    b.put(16, 0x1011);
    b.put(8, 21);
    b.put(8, 0x1b);
    b.put(4, 5);
    b.put(4, 3);
    b.put(4, 3);
    b.put(4, 0);
    b.zeros(18);
    b.put(16, 0x1100);
    b.put(8, 21);
    b.put(8, 0x81);
    b.put(4, 3);
    b.put(4, 1);
    b.text("eng");
    b.zeros(16);
    b.set32(programLength, quint32(b.size() - programLength - 4));

    // CPI: the entry point map of the video's key frames, one coarse entry
    // for each fine one.
    b.set32(addresses + 8, quint32(b.size()));
    const qsizetype cpiLength = b.size();
    b.put(32, 0);
    b.put(12, 0);
    b.put(4, 1); // EP map
    const qsizetype epMap = b.size();
    const auto count = quint32(clip.keyFrames.size());
    b.put(8, 0);
    b.put(8, 1);
    b.put(16, 0x1011);
    b.put(10, 0);
    b.put(4, 1); // video
    b.put(16, count);
    b.put(18, count);
    b.put(32, quint32(b.size() + 4 - epMap));
    b.put(32, 4 + 8 * count); // where the fine entries start
    for (quint32 i = 0; i < count; ++i) {
        const KeyFrame& k = clip.keyFrames[i];
        b.put(18, i);
        b.put(14, (k.pts >> 19) & 0x3fff);
        b.put(32, k.packet);
    }
    for (const KeyFrame& k : clip.keyFrames) {
        b.put(1, 0);
        b.put(3, 1);
        b.put(11, (k.pts >> 9) & 0x7ff);
        b.put(17, k.packet & 0x1ffff);
    }
    b.set32(cpiLength, quint32(b.size() - cpiLength - 4));

    // No clip marks.
    b.set32(addresses + 12, quint32(b.size()));
    b.put(32, 0);
    return b.bytes();
}

} // namespace

bool writeBluRayMetadata(const QString& root) {
    const QString bdmv = root + QStringLiteral("/BDMV/");
    ClipFacts clip;
    if (!probe(bdmv + QStringLiteral("STREAM/00000.m2ts"), clip))
        return false;
    return save(bdmv + QStringLiteral("index.bdmv"), indexFile()) &&
           save(bdmv + QStringLiteral("MovieObject.bdmv"), movieObjectFile()) &&
           save(bdmv + QStringLiteral("PLAYLIST/00000.mpls"), playlistFile(clip)) &&
           save(bdmv + QStringLiteral("CLIPINF/00000.clpi"), clipInfoFile(clip));
}

} // namespace kv::test
