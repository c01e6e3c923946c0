/*
 * Generates small media files with ffmpeg from its lavfi test sources and caches them in a shared
 * folder under the system temp path, named by a hash of a generator tag, the full ffmpeg argument
 * list and the extension. clip() builds the arguments with ffmpegArguments and hashes them, then
 * returns a cached file or runs ffmpeg into a temporary sibling name and publishes it by rename,
 * so parallel test processes never see a half-written file. ffmpegHasEncoder and defaultVideoCodec
 * each ask ffmpeg once per process and keep the answer in a function-local static. The other
 * helpers copy a file under a chosen name, write a plain-text file, and link the system MediaInfo
 * library into a program folder.
 */
#include "tests/support/Clips.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>

#include <cstdio>
#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

namespace kv::test {
namespace {

// Bump when the way clips are made changes, so stale cached clips are not used.
constexpr auto kGeneratorVersion = "clips-1";

// mkpath also succeeds when the folder already exists, so every call can create it and callers
// never prepare it.
QString cacheFolder() {
    const QString folder = QDir::tempPath() + QStringLiteral("/korvalin-clips");
    QDir().mkpath(folder);
    return folder;
}

// The process id and a random 32-bit value printed as eight hex digits keep temporary names apart
// across processes and calls, e.g. "x.mkv.part-1234-0a1b2c3d.mkv"; the extension stays last so
// ffmpeg can still infer the container from the name.
QString temporarySibling(const QString& finalPath, const QString& extension) {
    return finalPath + QStringLiteral(".part-%1-%2.%3")
                           .arg(::getpid())
                           .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'))
                           .arg(extension);
}

// Moves a finished file into place; a racing process may have won already,
// which is as good.
bool publish(const QString& temporary, const QString& finalPath) {
    // On POSIX, std::rename replaces an existing target in one step, so a reader sees either no
    // file or a complete one.
    if (std::rename(QFile::encodeName(temporary).constData(),
                    QFile::encodeName(finalPath).constData()) == 0)
        return true;
    // When the rename fails, the temporary is removed and success is reported only if another
    // process's file already sits at the final path.
    QFile::remove(temporary);
    return QFileInfo::exists(finalPath);
}

// An existing file is taken as is, without comparing its content; a failed open or a short write
// returns false before anything is published.
bool writeOnce(const QString& path, const QByteArray& content) {
    if (QFileInfo::exists(path))
        return true;
    const QString temporary = temporarySibling(path, QStringLiteral("tmp"));
    QFile file(temporary);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        return false;
    file.close();
    return publish(temporary, path);
}

// Every subtitle track of every clip reads this one file, whose two cues span 0 to 1.9 seconds.
QString subtitleSource() {
    const QString path = cacheFolder() + QStringLiteral("/subtitle-source.srt");
    writeOnce(path, "1\n00:00:00,000 --> 00:00:01,000\nHello\n\n"
                    "2\n00:00:01,000 --> 00:00:01,900\nWorld\n\n");
    return path;
}

// Only "mp3" is renamed, to ffmpeg's libmp3lame encoder; every other spec name is passed to ffmpeg
// unchanged.
QString ffmpegAudioCodec(const QString& codec) {
    if (codec == QLatin1String("mp3"))
        return QStringLiteral("libmp3lame");
    return codec;
}

// The first call asks ffmpeg for its encoder list, and the static keeps the answer for the rest of
// the process.
QString defaultVideoCodec() {
    static const QString codec = ffmpegHasEncoder(QStringLiteral("libx264"))
                                     ? QStringLiteral("libx264")
                                     : QStringLiteral("mpeg4");
    return codec;
}

// The ffmpeg arguments before the output name.
QStringList ffmpegArguments(const ClipSpec& clipSpec) {
    // QString::number gives "2" for 2 and "1.5" for 1.5; the same text serves as the source
    // durations and as -t.
    const QString seconds = QString::number(clipSpec.seconds);
    // inputs holds the global options and the -i sources, and output holds the per-stream options;
    // they are joined at the end so that every input comes before the output options.
    QStringList inputs{QStringLiteral("-hide_banner"), QStringLiteral("-v"),
                       QStringLiteral("error"), QStringLiteral("-nostdin"), QStringLiteral("-y")};
    QStringList output;
    // Counts the -i sources added so far; each -map names its source by this index. With video,
    // two audio tracks and one subtitle, the maps are 0:v, 1:a, 2:a, 3:s.
    int input = 0;

    if (clipSpec.video || clipSpec.ntscDvd) {
        // For the DVD case the size and rate are fixed, and width, height and frameRate are
        // ignored.
        const QString size = clipSpec.ntscDvd
                                 ? QStringLiteral("720x480")
                                 : QStringLiteral("%1x%2").arg(clipSpec.width).arg(clipSpec.height);
        const QString rate = clipSpec.ntscDvd ? QStringLiteral("30000/1001") : clipSpec.frameRate;
        inputs << QStringLiteral("-f") << QStringLiteral("lavfi") << QStringLiteral("-i")
               << QStringLiteral("testsrc2=size=%1:rate=%2:duration=%3").arg(size, rate, seconds);
        output << QStringLiteral("-map") << QStringLiteral("%1:v").arg(input++);
        // A DVD clip gets no video codec or bitrate here; -target ntsc-dvd, added further down,
        // supplies them.
        if (!clipSpec.ntscDvd) {
            const QString codec =
                clipSpec.videoCodec.isEmpty() ? defaultVideoCodec() : clipSpec.videoCodec;
            output << QStringLiteral("-c:v") << codec;
            if (codec == QLatin1String("libx264"))
                output << QStringLiteral("-preset") << QStringLiteral("ultrafast");
            if (clipSpec.videoKbps > 0)
                output << QStringLiteral("-b:v") << QStringLiteral("%1k").arg(clipSpec.videoKbps);
        }
    }

    // Each audio track gets its own sine source at 440 Hz plus 110 Hz per index (440, 550, 660
    // ...), so no two tracks carry the same tone; i also addresses that track's codec and language
    // options.
    for (qsizetype i = 0; i < clipSpec.audio.size(); ++i) {
        const AudioTrackSpec& track = clipSpec.audio[i];
        inputs << QStringLiteral("-f") << QStringLiteral("lavfi") << QStringLiteral("-i")
               << QStringLiteral("sine=frequency=%1:sample_rate=48000:duration=%2")
                      .arg(440 + 110 * i)
                      .arg(seconds);
        output << QStringLiteral("-map") << QStringLiteral("%1:a").arg(input++);
        if (!clipSpec.ntscDvd)
            output << QStringLiteral("-c:a:%1").arg(i) << ffmpegAudioCodec(track.codec);
        if (!track.language.isEmpty())
            output << QStringLiteral("-metadata:s:a:%1").arg(i)
                   << QStringLiteral("language=") + track.language;
    }

    // Each subtitle track adds another -i of the same SRT file, and its codec option converts it,
    // e.g. to ass or mov_text.
    for (qsizetype i = 0; i < clipSpec.subtitles.size(); ++i) {
        const SubtitleTrackSpec& track = clipSpec.subtitles[i];
        inputs << QStringLiteral("-i") << subtitleSource();
        output << QStringLiteral("-map") << QStringLiteral("%1:s").arg(input++)
               << QStringLiteral("-c:s:%1").arg(i) << track.codec;
        if (!track.language.isEmpty())
            output << QStringLiteral("-metadata:s:s:%1").arg(i)
                   << QStringLiteral("language=") + track.language;
    }

    if (clipSpec.ntscDvd)
        output << QStringLiteral("-target") << QStringLiteral("ntsc-dvd");
    // -t limits the output to the same length; extraOutputArgs come last, directly before the
    // output name that clip() appends.
    output << QStringLiteral("-t") << seconds << clipSpec.extraOutputArgs;
    return inputs + output;
}

} // namespace

// The listing is fetched once per process, waiting up to 30 s for ffmpeg. Each line is collapsed
// to single spaces, and its second word (the encoder name after the flags column) must match
// exactly. If ffmpeg gives no output, every name reports false.
bool ffmpegHasEncoder(const QString& name) {
    static const QString listing = [] {
        QProcess ffmpeg;
        ffmpeg.start(QStringLiteral("ffmpeg"),
                     {QStringLiteral("-hide_banner"), QStringLiteral("-encoders")});
        ffmpeg.waitForFinished(30000);
        return QString::fromUtf8(ffmpeg.readAllStandardOutput());
    }();
    for (const QString& line : listing.split(QLatin1Char('\n'))) {
        const QStringList words = line.simplified().split(QLatin1Char(' '));
        if (words.size() >= 2 && words[1] == name)
            return true;
    }
    return false;
}

// The key chains the tag, each argument and the extension with a separator byte, so ["a b"] and
// ["a","b"] hash differently; the first 20 hex digits of its SHA-1 name the file. The temporary
// output name is not part of the key.
QString clip(const ClipSpec& clipSpec) {
    const QStringList arguments = ffmpegArguments(clipSpec);
    QByteArray key = kGeneratorVersion;
    for (const QString& argument : arguments)
        key += '\x1f' + argument.toUtf8();
    key += '\x1f' + clipSpec.extension.toUtf8();
    const QString hash = QString::fromLatin1(
        QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex().left(20));
    const QString finalPath =
        cacheFolder() + QLatin1Char('/') + hash + QLatin1Char('.') + clipSpec.extension;
    if (QFileInfo::exists(finalPath))
        return finalPath;

    const QString temporary = temporarySibling(finalPath, clipSpec.extension);
    QProcess ffmpeg;
    // Merging the channels makes ffmpeg's error text part of readAll, so the failure message shows
    // it.
    ffmpeg.setProcessChannelMode(QProcess::MergedChannels);
    ffmpeg.start(QStringLiteral("ffmpeg"), arguments + QStringList{temporary});
    const bool finished = ffmpeg.waitForFinished(60000);
    // A run past 60 s, a crash, a nonzero exit or a missing output file all count as failure; the
    // test is marked failed but keeps running.
    if (!finished || ffmpeg.exitStatus() != QProcess::NormalExit || ffmpeg.exitCode() != 0 ||
        !QFileInfo::exists(temporary)) {
        ADD_FAILURE() << "ffmpeg could not make the clip: " << arguments.join(u' ').toStdString()
                      << "\n"
                      << ffmpeg.readAll().toStdString();
        QFile::remove(temporary);
        return {};
    }
    return publish(temporary, finalPath) ? finalPath : QString();
}

// The target is removed first because QFile::copy does not overwrite.
QString copyAs(const QString& source, const QString& dir, const QString& name) {
    const QString target = QDir(dir).filePath(name);
    QFile::remove(target);
    return QFile::copy(source, target) ? target : QString();
}

// An existing file is truncated; the path is returned whether or not the open succeeded.
QString textFileNamed(const QString& dir, const QString& name) {
    const QString path = QDir(dir).filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write("This is not a video, only a few words of plain text.\n");
    return path;
}

// The loader resolves libmediainfo.so.0 by its usual search once per process, and the full path of
// the loaded object is read from its link map; an empty result means no library was found.
QString installMediaInfoLibrary(const QString& appFolder) {
    static const QString systemPath = [] {
        QString path;
        if (void* probe = ::dlopen("libmediainfo.so.0", RTLD_LAZY | RTLD_LOCAL)) {
            link_map* map = nullptr;
            if (::dlinfo(probe, RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name)
                path = QFile::decodeName(map->l_name);
            ::dlclose(probe);
        }
        return path;
    }();
    if (systemPath.isEmpty())
        return {};
    // appFolder must end in '/', since nothing is inserted between it and "lib".
    const QString target = appFolder + QStringLiteral("lib/libmediainfo.so.0");
    QDir().mkpath(appFolder + QStringLiteral("lib"));
    // Removing first lets a repeated call replace an earlier link, since QFile::link does not
    // overwrite.
    QFile::remove(target);
    return QFile::link(systemPath, target) ? target : QString();
}

} // namespace kv::test
