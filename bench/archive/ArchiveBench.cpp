// Times the archiver against 7-Zip and cp on one big file, in one run:
//   archive_bench [folder] [size MiB] [--zip64]
// The file and every output live in `folder` (default: the current one) and
// are removed at the end. Each result is flushed to disk before its clock
// stops, as the archiver itself does.

#include "jobs/archive/ZipWriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <unistd.h>
#include <vector>

namespace {

constexpr qint64 kMiB = 1024 * 1024;
const QByteArray kPassword = "bench password";

bool makeNoiseFile(const QString& path, qint64 mib) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    std::mt19937_64 gen(42);
    std::vector<std::uint64_t> block(kMiB / 8);
    for (qint64 i = 0; i < mib; ++i) {
        for (auto& w : block)
            w = gen();
        if (f.write(reinterpret_cast<const char*>(block.data()), kMiB) != kMiB)
            return false;
    }
    return f.flush();
}

bool makeSparseFile(const QString& path, qint64 bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.resize(bytes);
}

// Flushes one written file, as the archiver flushes its volumes.
void flushFile(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd >= 0) {
        ::fdatasync(fd);
        ::close(fd);
    }
}

double runTimed(const QString& program, const QStringList& args, const QString& output) {
    QElapsedTimer clock;
    clock.start();
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.setStandardOutputFile(QProcess::nullDevice());
    p.start(program, args);
    if (!p.waitForFinished(-1) || p.exitCode() != 0)
        return -1;
    flushFile(output);
    return double(clock.nsecsElapsed()) / 1e9;
}

double runOurs(const QString& source, const QString& archive, std::uint64_t volume,
               QStringList* files) {
    kv::zip::ZipOptions o;
    o.sourcePath = source;
    o.archivePath = archive;
    o.password = kPassword;
    o.strength = kv::zip::AesStrength::Aes256;
    o.volumeSize = volume;
    QElapsedTimer clock;
    clock.start();
    const kv::zip::ZipResult r = kv::zip::writeZipArchive(o);
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    if (!r.ok) {
        std::fprintf(stderr, "archiver failed: %s\n", qPrintable(r.error));
        return -1;
    }
    *files = r.files;
    return seconds;
}

void removeAll(const QStringList& files) {
    for (const QString& f : files)
        QFile::remove(f);
}

void report(const char* what, double seconds, qint64 bytes, double ours) {
    std::printf("%-42s %7.2f s  %7.0f MB/s  ours/this time ratio %.2f\n", what, seconds,
                double(bytes) / 1e6 / seconds, seconds / ours);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QDir dir(args.size() > 1 ? args[1] : QDir::currentPath());
    const qint64 mib = args.size() > 2 ? args[2].toLongLong() : 1024;
    const bool zip64 = args.contains(QStringLiteral("--zip64"));

    const QString source = dir.filePath(QStringLiteral("bench-film.mkv"));
    std::printf("making %lld MiB of noise...\n", static_cast<long long>(mib));
    if (!makeNoiseFile(source, mib))
        return 1;
    ::sync();
    const qint64 bytes = mib * kMiB;

    // The machine is shared: three rounds in turn, the best of each counts.
    double tOurs = 1e9, tCp = 1e9, t7z = 1e9;
    const QString copy = dir.filePath(QStringLiteral("bench-copy.mkv"));
    const QString seven = dir.filePath(QStringLiteral("bench-7z.zip"));
    for (int round = 0; round < 3; ++round) {
        QStringList ours;
        const double a =
            runOurs(source, dir.filePath(QStringLiteral("bench-ours.zip")), 100 * kMiB, &ours);
        removeAll(ours);
        const double b =
            runTimed(QStringLiteral("7z"),
                     {QStringLiteral("a"), QStringLiteral("-tzip"), QStringLiteral("-mem=AES256"),
                      QStringLiteral("-mx=0"),
                      QStringLiteral("-p") + QString::fromLatin1(kPassword), seven, source},
                     seven);
        QFile::remove(seven);
        const double c = runTimed(QStringLiteral("cp"), {source, copy}, copy);
        QFile::remove(copy);
        if (a <= 0 || b <= 0 || c <= 0)
            return 1;
        std::printf("round %d: ours %.2f s, 7z %.2f s, cp %.2f s\n", round + 1, a, b, c);
        tOurs = std::min(tOurs, a);
        t7z = std::min(t7z, b);
        tCp = std::min(tCp, c);
    }
    QFile::remove(source);
    if (tOurs <= 0 || tCp <= 0 || t7z <= 0)
        return 1;

    std::printf("\n%lld MiB, AES-256\n", static_cast<long long>(mib));
    report("ours, 100 MiB volumes (fdatasync)", tOurs, bytes, tOurs);
    report("7z a -tzip -mem=AES256 -mx=0 (+ fdatasync)", t7z, bytes, tOurs);
    report("cp (+ fdatasync)", tCp, bytes, tOurs);
    std::printf("speed vs 7-Zip: %.2f (>= 1.0 is as fast or faster); time vs cp: %.2fx\n",
                t7z / tOurs, tOurs / tCp);

    if (zip64) {
        // A sparse 4.5 GiB film: the reading costs nothing, the writing is real.
        const QString sparse = dir.filePath(QStringLiteral("bench-sparse.mkv"));
        const qint64 big = 4 * 1024 * kMiB + 512 * kMiB;
        if (!makeSparseFile(sparse, big))
            return 1;
        QStringList files;
        const QString archive = dir.filePath(QStringLiteral("bench-sparse.zip"));
        const double t = runOurs(sparse, archive, 700 * kMiB, &files);
        int tested = -1;
        if (t > 0) {
            QProcess test;
            test.start(QStringLiteral("7z"),
                       {QStringLiteral("t"), QStringLiteral("-p") + QString::fromLatin1(kPassword),
                        archive});
            test.waitForFinished(-1);
            tested = test.exitCode();
        }
        std::printf("ZIP64: %.2f GiB sparse file -> %lld volumes in %.2f s; 7z t exit code %d\n",
                    double(big) / double(1024 * kMiB), static_cast<long long>(files.size()), t,
                    tested);
        removeAll(files);
        QFile::remove(sparse);
    }
    return 0;
}
