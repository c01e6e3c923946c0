// Times the archiver against 7-Zip and cp on one big file, paired rounds:
//   archive_bench [folder] [size MiB] [--zip64]
// The file and every output live in `folder` (default: the current one) and
// are removed at the end. Each result is flushed to disk before its clock
// stops, as the archiver itself does.

#include "jobs/archive/ZipWriter.h"

#include <nettle/hmac.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <random>
#include <unistd.h>
#include <vector>

namespace {

constexpr qint64 kMiB = 1024 * 1024;
const QByteArray kPassword = "bench password";

// Pseudo-random words with a fixed seed: the same content each run, and nothing compressible. A
// short write fails the bench; flush only empties Qt's buffer, and main calls sync after this.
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

// Only the size is set and no data is written, so on filesystems with holes the file takes almost
// no space and reads back as zeros.
bool makeSparseFile(const QString& path, qint64 bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.resize(bytes);
}

// Flushes one written file, as the archiver flushes its volumes.
void flushFile(const QString& path) {
    // A file that cannot be opened is skipped without a flush.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd >= 0) {
        ::fdatasync(fd);
        ::close(fd);
    }
}

// The volumes 7z -v writes: name.001, name.002, ...
QStringList sevenVolumes(const QString& archive) {
    // Matches every entry in the archive's folder whose name starts with the archive's name and a
    // dot.
    const QFileInfo info(archive);
    QStringList files;
    for (const QString& name : info.dir().entryList({info.fileName() + QStringLiteral(".*")}))
        files << info.dir().filePath(name);
    return files;
}

// Expects a sorted, non-empty list; e.g. four values average the second and third.
double median(const QList<double>& sorted) {
    const qsizetype n = sorted.size();
    return n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
}

// Seconds per GiB of HMAC-SHA1 on one core: every byte of an AE-2 archive
// passes through it, so no writer of the format can be faster.
double hmacSha1SecondsPerGiB() {
    // The block's content does not change the cost of HMAC, only its length does.
    std::vector<std::uint8_t> block(kMiB, 0x5a);
    hmac_sha1_ctx ctx;
    const std::uint8_t key[20] = {};
    hmac_sha1_set_key(&ctx, sizeof key, key);
    QElapsedTimer clock;
    clock.start();
    const int mib = 512;
    for (int i = 0; i < mib; ++i)
        hmac_sha1_update(&ctx, block.size(), block.data());
    std::uint8_t digest[SHA1_DIGEST_SIZE];
    hmac_sha1_digest(&ctx, sizeof digest, digest);
    // Scales the 512 MiB timing to a GiB; e.g. 0.25 s gives 0.5 s/GiB.
    return double(clock.nsecsElapsed()) / 1e9 * 1024.0 / mib;
}

// The clock covers process start-up, the run and the flush of every output; a crash, a failed
// start or a nonzero exit gives -1. Standard output is discarded and errors are passed through.
double runTimed(const QString& program, const QStringList& args, const QStringList& outputs) {
    QElapsedTimer clock;
    clock.start();
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.setStandardOutputFile(QProcess::nullDevice());
    p.start(program, args);
    if (!p.waitForFinished(-1) || p.exitCode() != 0)
        return -1;
    for (const QString& output : outputs)
        flushFile(output);
    return double(clock.nsecsElapsed()) / 1e9;
}

// Only the writeZipArchive call is timed; the contenders pass 0 as the volume size for a single
// file. The files written are returned so the caller can remove them.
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

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QDir dir(args.size() > 1 ? args[1] : QDir::currentPath());
    // Defaults to 1024 MiB; an argument that is not a number gives 0.
    const qint64 mib = args.size() > 2 ? args[2].toLongLong() : 1024;
    const bool zip64 = args.contains(QStringLiteral("--zip64"));

    const QString source = dir.filePath(QStringLiteral("bench-film.mkv"));
    std::printf("making %lld MiB of noise...\n", static_cast<long long>(mib));
    if (!makeNoiseFile(source, mib))
        return 1;
    ::sync();
    const qint64 bytes = mib * kMiB;

    // The machine is shared: every contender runs once per round, the order
    // turning round each time (A B C .. then .. C B A), and each is judged by
    // its median over the rounds, with the range beside it. Like is compared
    // with like: one file with one file, volumes with 7-Zip's volumes.
    const QString copy = dir.filePath(QStringLiteral("bench-copy.mkv"));
    const QString seven = dir.filePath(QStringLiteral("bench-7z.zip"));
    const QString ours = dir.filePath(QStringLiteral("bench-ours.zip"));
    const QString password = QStringLiteral("-p") + QString::fromLatin1(kPassword);
    const QStringList sevenArgs{QStringLiteral("a"), QStringLiteral("-tzip"),
                                QStringLiteral("-mem=AES256"), QStringLiteral("-mx=0"), password};
    // Keeps each contender's times across rounds; they are sorted only at the end.
    struct Contender {
        const char* name;
        std::function<double()> run;
        QList<double> times = {};
    };
    std::vector<Contender> contenders{
        {"ours, one file",
         [&] {
             QStringList files;
             const double t = runOurs(source, ours, 0, &files);
             removeAll(files);
             return t;
         }},
        {"7z, one file",
         [&] {
             const double t =
                 runTimed(QStringLiteral("7z"), sevenArgs + QStringList{seven, source}, {seven});
             QFile::remove(seven);
             return t;
         }},
        {"ours, 100 MiB volumes",
         [&] {
             QStringList files;
             const double t = runOurs(source, ours, 100 * kMiB, &files);
             removeAll(files);
             return t;
         }},
        {"7z -v100m, 100 MiB volumes",
         [&] {
             const double t =
                 runTimed(QStringLiteral("7z"),
                          sevenArgs + QStringList{QStringLiteral("-v100m"), seven, source},
                          sevenVolumes(seven));
             removeAll(sevenVolumes(seven));
             return t;
         }},
        {"cp",
         [&] {
             const double t = runTimed(QStringLiteral("cp"), {source, copy}, {copy});
             QFile::remove(copy);
             return t;
         }},
    };
    const int rounds = 5;
    for (int round = 0; round < rounds; ++round) {
        std::printf("round %d:", round + 1);
        for (std::size_t k = 0; k < contenders.size(); ++k) {
            // Even rounds run in declared order, odd rounds in reverse; e.g. round 2 starts with
            // cp.
            Contender& c = contenders[round % 2 == 0 ? k : contenders.size() - 1 - k];
            const double t = c.run();
            // Any failed or zero-length run ends the bench with exit code 1.
            if (t <= 0)
                return 1;
            c.times << t;
            std::printf(" %s %.2f s;", c.name, t);
        }
        std::printf("\n");
    }
    QFile::remove(source);

    std::printf("\n%lld MiB, AES-256, each result flushed to disk; median (range) of %d rounds\n",
                static_cast<long long>(mib), rounds);
    for (Contender& c : contenders) {
        std::sort(c.times.begin(), c.times.end());
        std::printf("%-30s %7.2f s (%.2f..%.2f)  %7.0f MB/s\n", c.name, median(c.times),
                    c.times.first(), c.times.last(), double(bytes) / 1e6 / median(c.times));
    }
    // Indexes follow the declaration order: 0 ours one file, 1 7z one file, 2 ours volumes, 3 7z
    // volumes, 4 cp.
    const auto at = [&](std::size_t k) { return median(contenders[k].times); };
    std::printf("ours / 7z, one file:   %.2fx the time\n", at(0) / at(1));
    std::printf("ours / 7z, volumes:    %.2fx the time\n", at(2) / at(3));
    std::printf("ours / cp, one file:   %.2fx the time (goal: at most 1.2x)\n", at(0) / at(4));
    std::printf("ours / cp, volumes:    %.2fx the time\n", at(2) / at(4));
    // The per-GiB floor is scaled to this file; e.g. a 1024 MiB file gives exactly the floor.
    const double floor = hmacSha1SecondsPerGiB();
    std::printf("HMAC-SHA1 floor on one core: %.2f s/GiB (%.2f s for this file); cp took %.2f s\n",
                floor, floor * double(bytes) / double(1024 * kMiB), at(4));

    if (zip64) {
        // A sparse 4.5 GiB film: the reading costs nothing, the writing is real.
        const QString sparse = dir.filePath(QStringLiteral("bench-sparse.mkv"));
        // More than 4 GiB, so the archive needs ZIP64 fields; with 700 MiB volumes it takes more
        // than six volumes.
        const qint64 big = 4 * 1024 * kMiB + 512 * kMiB;
        if (!makeSparseFile(sparse, big))
            return 1;
        QStringList files;
        const QString archive = dir.filePath(QStringLiteral("bench-sparse.zip"));
        const double t = runOurs(sparse, archive, 700 * kMiB, &files);
        // Stays -1 when the archiver failed, and 7z is not run then.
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
