#include "tests/analysis/disc/DiscFixtures.h"

#include "tests/analysis/disc/BluRayFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

namespace kv::test {

namespace {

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

QString ffmpeg(const QString& target, double seconds, const QString& output) {
    return run(QStringLiteral("ffmpeg"),
               {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"),
                QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                QStringLiteral("testsrc=size=352x288:rate=25"), QStringLiteral("-f"),
                QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("sine"),
                QStringLiteral("-t"), QString::number(seconds), QStringLiteral("-target"), target,
                output});
}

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

DiscFixtures build() {
    static QTemporaryDir dir;
    DiscFixtures f;
    const auto fail = [&f](const QString& what) {
        if (f.failure.isEmpty())
            f.failure = what;
    };
    if (!dir.isValid()) {
        fail(QStringLiteral("no temporary folder"));
        return f;
    }
    f.root = dir.path();
    const QString work = f.root + QStringLiteral("/work");
    QDir().mkpath(work);

    f.dvdFolder = f.root + QStringLiteral("/HOLIDAY");
    fail(makeDvd(f.dvdFolder, work));
    f.dvdImage = f.root + QStringLiteral("/holiday.iso");
    fail(run(QStringLiteral("genisoimage"),
             {QStringLiteral("-quiet"), QStringLiteral("-dvd-video"), QStringLiteral("-R"),
              QStringLiteral("-V"), QStringLiteral("HOLIDAY_ISO"), QStringLiteral("-o"), f.dvdImage,
              f.dvdFolder}));

    f.vcdFolder = f.root + QStringLiteral("/vcd");
    QDir().mkpath(f.vcdFolder + QStringLiteral("/VCD"));
    QDir().mkpath(f.vcdFolder + QStringLiteral("/MPEGAV"));
    fail(ffmpeg(QStringLiteral("pal-vcd"), 1, f.vcdFolder + QStringLiteral("/MPEGAV/AVSEQ01.mpg")));
    fail(ffmpeg(QStringLiteral("pal-vcd"), 2, f.vcdFolder + QStringLiteral("/MPEGAV/AVSEQ02.mpg")));
    for (const char* name : {"AVSEQ01", "AVSEQ02"}) {
        const QString base = f.vcdFolder + QStringLiteral("/MPEGAV/") + QLatin1String(name);
        QFile::rename(base + QStringLiteral(".mpg"), base + QStringLiteral(".DAT"));
    }

    f.svcdFolder = f.root + QStringLiteral("/svcd");
    for (const char* sub : {"SVCD", "VCD", "MPEG2", "MPEGAV"})
        QDir().mkpath(f.svcdFolder + QLatin1Char('/') + QLatin1String(sub));
    fail(
        ffmpeg(QStringLiteral("pal-svcd"), 1, f.svcdFolder + QStringLiteral("/MPEG2/AVSEQ01.MPG")));
    QFile::copy(f.vcdFolder + QStringLiteral("/MPEGAV/AVSEQ02.DAT"),
                f.svcdFolder + QStringLiteral("/MPEGAV/AVSEQ01.DAT"));

    f.bluRayFolder = f.root + QStringLiteral("/bluray");
    fail(m2ts(2, f.bluRayFolder + QStringLiteral("/BDMV/STREAM/00000.m2ts")));
    fail(m2ts(1, f.bluRayFolder + QStringLiteral("/BDMV/STREAM/00001.m2ts")));
    if (!writeBluRayMetadata(f.bluRayFolder))
        fail(QStringLiteral("the Blu-ray metadata could not be written"));
    return f;
}

} // namespace

const DiscFixtures& discFixtures() {
    static const DiscFixtures fixtures = build();
    return fixtures;
}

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
