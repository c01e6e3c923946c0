/*
 * Builds small DVD, DVD image, VCD, SVCD and Blu-ray fixtures by running ffmpeg, dvdauthor and
 * genisoimage as child processes through run, which returns an empty string on success and an
 * error text otherwise. build hands each maker to cached, which reuses an entry already in the
 * versioned cache folder or builds it in a scratch folder and renames it into place. The ISO is
 * made from the DVD folder and the SVCD reuses the VCD folder, so build must make those first.
 * discFixtures runs build once per process, and copyFolder gives tests a writable copy of a
 * fixture.
 */
#include "tests/analysis/disc/DiscFixtures.h"

#include "tests/analysis/disc/BluRayFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <utility>

namespace kv::test {

namespace {

// Success gives an empty string; otherwise it gives the program name and the last 400 characters
// of its standard error. A process that does not finish within 120 s, crashes or exits non-zero
// counts as failed. `env` replaces the child's environment and defaults to the system one.
QString run(const QString& program, const QStringList& arguments,
            const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return program + QStringLiteral(" failed: ") +
               QString::fromUtf8(process.readAllStandardError()).right(400);
    return {};
}

// Encodes `seconds` of the lavfi test pattern with a sine tone, using one of ffmpeg's -target
// presets such as pal-dvd or pal-vcd. The -t option comes after both inputs, so it limits the
// output, since lavfi sources never end on their own.
QString ffmpeg(const QString& target, double seconds, const QString& output) {
    return run(QStringLiteral("ffmpeg"),
               {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"),
                QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                QStringLiteral("testsrc=size=352x288:rate=25"), QStringLiteral("-f"),
                QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("sine"),
                QStringLiteral("-t"), QString::number(seconds), QStringLiteral("-target"), target,
                output});
}

// Writes H.264 video and AC-3 audio as MPEG-TS in 192-byte M2TS packets, the layout
// writeBluRayMetadata reads. With -g 10 there is a key frame every 10 frames, 0.4 s at 25 fps, so
// a 2 s clip gives about 5 key frames for the entry point map. The parent folder is made first so
// ffmpeg has somewhere to write.
QString m2ts(double seconds, const QString& output) {
    QDir().mkpath(QFileInfo(output).path());
    return run(QStringLiteral("ffmpeg"), {QStringLiteral("-v"),
                                          QStringLiteral("error"),
                                          QStringLiteral("-y"),
                                          QStringLiteral("-f"),
                                          QStringLiteral("lavfi"),
                                          QStringLiteral("-i"),
                                          QStringLiteral("testsrc=size=320x240:rate=25"),
                                          QStringLiteral("-f"),
                                          QStringLiteral("lavfi"),
                                          QStringLiteral("-i"),
                                          QStringLiteral("sine"),
                                          QStringLiteral("-t"),
                                          QString::number(seconds),
                                          QStringLiteral("-c:v"),
                                          QStringLiteral("libx264"),
                                          QStringLiteral("-g"),
                                          QStringLiteral("10"),
                                          QStringLiteral("-x264-params"),
                                          QStringLiteral("force-cfr=1"),
                                          QStringLiteral("-pix_fmt"),
                                          QStringLiteral("yuv420p"),
                                          QStringLiteral("-c:a"),
                                          QStringLiteral("ac3"),
                                          QStringLiteral("-b:a"),
                                          QStringLiteral("96k"),
                                          QStringLiteral("-f"),
                                          QStringLiteral("mpegts"),
                                          QStringLiteral("-mpegts_m2ts_mode"),
                                          QStringLiteral("1"),
                                          output});
}

// Encodes a 2 s PAL DVD stream into `work`, then runs dvdauthor twice on the same output folder.
// The first run adds the stream as a title, and the second, with -T, writes the table of contents,
// so the order of the two runs matters. Both runs get VIDEO_FORMAT=PAL in their environment.
QString makeDvd(const QString& folder, const QString& work) {
    const QString mpg = work + QStringLiteral("/dvd.mpg");
    if (QString e = ffmpeg(QStringLiteral("pal-dvd"), 2, mpg); !e.isEmpty())
        return e;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VIDEO_FORMAT"), QStringLiteral("PAL"));
    if (QString e = run(QStringLiteral("dvdauthor"),
                        {QStringLiteral("-o"), folder, QStringLiteral("-t"), mpg}, env);
        !e.isEmpty())
        return e;
    return run(QStringLiteral("dvdauthor"), {QStringLiteral("-o"), folder, QStringLiteral("-T")},
               env);
}

// Bump when the way discs are made changes, so stale cached discs are not used.
constexpr auto kGeneratorVersion = "discs-1";

// Makes `name` in the shared cache once per machine: built in a private
// folder, then renamed into place (a racing process may have won already,
// which is as good).
QString cached(const QString& name,
               const std::function<QString(const QString&, const QString&)>& make,
               QString& failure) {
    // The folder name includes kGeneratorVersion, so changing that constant makes every fixture be
    // built again in a new folder.
    const QString cache =
        QDir::tempPath() + QStringLiteral("/korvalin-") + QLatin1String(kGeneratorVersion);
    const QString path = cache + QLatin1Char('/') + name;
    // Existence is the only check: anything already at `path` is reused as it is.
    if (QFileInfo::exists(path))
        return path;
    QDir().mkpath(cache);
    // The scratch folder sits inside the cache, so the final rename stays on one file system.
    // QTemporaryDir removes whatever is left in it when `work` goes out of scope.
    QTemporaryDir work(cache + QStringLiteral("/build-XXXXXX"));
    if (!work.isValid()) {
        failure = QStringLiteral("no temporary folder in ") + cache;
        return {};
    }
    const QString built = work.path() + QLatin1Char('/') + name;
    // Only the first error is kept, because build passes the same `failure` string to every
    // fixture.
    if (const QString error = make(built, work.path()); !error.isEmpty()) {
        if (failure.isEmpty())
            failure = name + QStringLiteral(": ") + error;
        return {};
    }
    // If the rename fails but `path` now exists, another process finished first and its copy is
    // used. The path is returned even when nothing could be put in place; in that case `failure`
    // records it.
    if (std::rename(QFile::encodeName(built).constData(), QFile::encodeName(path).constData()) !=
            0 &&
        !QFileInfo::exists(path) && failure.isEmpty())
        failure = name + QStringLiteral(": could not be put in place");
    return path;
}

// Encodes two PAL VCD tracks, AVSEQ01 for 1 s and AVSEQ02 for 2 s, as .mpg files and renames them
// to the .DAT names. Only the VCD and MPEGAV folders are made.
QString makeVcd(const QString& folder) {
    QDir().mkpath(folder + QStringLiteral("/VCD"));
    QDir().mkpath(folder + QStringLiteral("/MPEGAV"));
    for (const auto& [name, seconds] : {std::pair{"AVSEQ01", 1}, std::pair{"AVSEQ02", 2}}) {
        const QString base = folder + QStringLiteral("/MPEGAV/") + QLatin1String(name);
        if (QString e = ffmpeg(QStringLiteral("pal-vcd"), seconds, base + QStringLiteral(".mpg"));
            !e.isEmpty())
            return e;
        if (!QFile::rename(base + QStringLiteral(".mpg"), base + QStringLiteral(".DAT")))
            return QStringLiteral("rename failed");
    }
    return {};
}

// Puts an SVCD MPEG-2 track in MPEG2/AVSEQ01.MPG and copies the VCD's 2 s AVSEQ02.DAT to
// MPEGAV/AVSEQ01.DAT. `vcd` must already be built; if it is empty, the copy fails.
QString makeSvcd(const QString& folder, const QString& vcd) {
    for (const char* sub : {"SVCD", "VCD", "MPEG2", "MPEGAV"})
        QDir().mkpath(folder + QLatin1Char('/') + QLatin1String(sub));
    if (QString e =
            ffmpeg(QStringLiteral("pal-svcd"), 1, folder + QStringLiteral("/MPEG2/AVSEQ01.MPG"));
        !e.isEmpty())
        return e;
    if (!QFile::copy(vcd + QStringLiteral("/MPEGAV/AVSEQ02.DAT"),
                     folder + QStringLiteral("/MPEGAV/AVSEQ01.DAT")))
        return QStringLiteral("copy failed");
    return {};
}

// Writes two clips, 00000.m2ts for 2 s and 00001.m2ts for 1 s. writeBluRayMetadata describes only
// 00000.m2ts, so 00001 sits in STREAM without a playlist or clip info.
QString makeBluRay(const QString& folder) {
    for (const auto& [name, seconds] : {std::pair{"00000", 2}, std::pair{"00001", 1}})
        if (QString e = m2ts(seconds, folder + QStringLiteral("/BDMV/STREAM/") +
                                          QLatin1String(name) + QStringLiteral(".m2ts"));
            !e.isEmpty())
            return e;
    if (!writeBluRayMetadata(folder))
        return QStringLiteral("the Blu-ray metadata could not be written");
    return {};
}

// The ISO lambda captures `dvd` and the SVCD lambda captures `vcd` by reference, as local copies
// of paths already built. A fixture that fails leaves its path empty, and the remaining fixtures
// are still attempted.
DiscFixtures build() {
    DiscFixtures f;
    QString& failure = f.failure;
    f.dvdFolder = cached(
        QStringLiteral("HOLIDAY"),
        [](const QString& target, const QString& work) { return makeDvd(target, work); }, failure);
    const QString dvd = f.dvdFolder;
    f.dvdImage = cached(
        QStringLiteral("holiday.iso"),
        [&dvd](const QString& target, const QString&) {
            return run(QStringLiteral("genisoimage"),
                       {QStringLiteral("-quiet"), QStringLiteral("-dvd-video"),
                        QStringLiteral("-R"), QStringLiteral("-V"), QStringLiteral("HOLIDAY_ISO"),
                        QStringLiteral("-o"), target, dvd});
        },
        failure);
    f.vcdFolder = cached(
        QStringLiteral("vcd"),
        [](const QString& target, const QString&) { return makeVcd(target); }, failure);
    const QString vcd = f.vcdFolder;
    f.svcdFolder = cached(
        QStringLiteral("svcd"),
        [&vcd](const QString& target, const QString&) { return makeSvcd(target, vcd); }, failure);
    f.bluRayFolder = cached(
        QStringLiteral("bluray"),
        [](const QString& target, const QString&) { return makeBluRay(target); }, failure);
    return f;
}

} // namespace

const DiscFixtures& discFixtures() {
    // Being a function-local static, this builds the fixtures once, on the first call; concurrent
    // first calls wait until that build is done.
    static const DiscFixtures fixtures = build();
    return fixtures;
}

// Recurses into sub-folders and copies files, hidden ones included. It stops at the first entry
// that fails and leaves what it already copied. QFile::copy does not overwrite, so any name clash
// in an existing `to` makes the copy fail.
bool copyFolder(const QString& from, const QString& to) {
    if (!QDir().mkpath(to))
        return false;
    const QFileInfoList entries =
        QDir(from).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QFileInfo& entry : entries) {
        const QString target = to + QLatin1Char('/') + entry.fileName();
        const bool ok = entry.isDir() ? copyFolder(entry.filePath(), target)
                                      : QFile::copy(entry.filePath(), target);
        if (!ok)
            return false;
    }
    return true;
}

} // namespace kv::test
