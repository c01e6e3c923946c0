// download_bench [runs] [MiB]: the cost of the program's download job over
// yt-dlp alone. A file served on 127.0.0.1 is downloaded by
// `korvalin --batch URL` (conversion off, as shipped: our lib/youtube-dl,
// the job, the move to downloads/) and by yt-dlp run directly with the same
// options, runs interleaved so that both see the same machine load. Prints
// medians and ranges, their ratio and the time added per download.

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <vector>

namespace {

// Flushed after each line, so progress shows while runs are still going.
QTextStream out(stdout);

// Fills 1 MiB blocks with random 32-bit words and trims the last write to the size asked for.
// Write results are not checked: the function returns true once the file opens.
bool writeRandomFile(const QString& path, qint64 bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray block(1 << 20, Qt::Uninitialized);
    for (qint64 written = 0; written < bytes; written += block.size()) {
        QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(block.data()),
                                              block.size() / 4);
        file.write(block.constData(), std::min<qint64>(block.size(), bytes - written));
    }
    return true;
}

struct Stats {
    double median = 0;
    double low = 0;
    double high = 0;
};

// Takes a copy to sort; expects at least one value, which runs being at least 1 gives.
Stats stats(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    const double median = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    return {median, v.front(), v.back()};
}

// Runs a program to its end; the wall time in seconds, or -1 on failure.
double timed(const QString& program, const QStringList& args, const QString& folder) {
    QProcess p;
    p.setWorkingDirectory(folder);
    p.setProcessChannelMode(QProcess::MergedChannels);
    QElapsedTimer clock;
    clock.start();
    p.start(program, args);
    if (!p.waitForFinished(600000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        out << "failed: " << program << ' ' << args.join(u' ') << '\n'
            << QString::fromUtf8(p.readAll()) << '\n';
        return -1;
    }
    return clock.nsecsElapsed() / 1e9;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Both arguments are clamped to at least 1; text that is not a number reads as 0, so it
    // becomes 1.
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    const qint64 mib = argc > 2 ? std::max(1, atoi(argv[2])) : 50;

    // Everything below is created in this folder, which is removed when dir goes out of scope.
    QTemporaryDir dir;
    const QString srv = dir.filePath(QStringLiteral("srv/"));
    const QString appFolder = dir.filePath(QStringLiteral("app/"));
    const QString lib = appFolder + QStringLiteral("lib/");
    const QString plain = dir.filePath(QStringLiteral("plain/"));
    for (const QString& f : {srv, lib, plain})
        QDir().mkpath(f);
    if (!writeRandomFile(srv + QStringLiteral("big.mp4"), mib << 20))
        return 1;
    const QDir built(QStringLiteral(KORVALIN_BUILD_APP_DIR "/lib"));
    // Each entry of the built lib folder, System entries included, is linked into app/lib beside
    // the copied program.
    for (const QString& name : built.entryList(QDir::Files | QDir::System))
        QFile::link(built.filePath(name), lib + name);
    QFile sites(lib + QStringLiteral("DownSites.txt"));
    if (!sites.open(QIODevice::WriteOnly))
        return 1;
    sites.write("127.0.0.1\n");
    sites.close();
    const QString korvalin = appFolder + QStringLiteral("korvalin");
    QFile::copy(QStringLiteral(KORVALIN_PROGRAM), korvalin);

    QProcess server;
    server.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral(KORVALIN_SOURCE_DIR "/tests/download/serve.py"), srv});
    // The server must start and print a line within 10 s.
    if (!server.waitForStarted() || !server.waitForReadyRead(10000))
        return 1;
    // Everything after the first five characters of that line is taken as the port.
    const QByteArray portLine = server.readLine().trimmed();
    const QString url = QStringLiteral("http://127.0.0.1:") + QString::fromLatin1(portLine.mid(5)) +
                        QStringLiteral("/big.mp4");

    const QStringList direct = {QStringLiteral("--ignore-config"),
                                QStringLiteral("-o"),
                                QStringLiteral("%(title)s-%(id)s.%(ext)s"),
                                QStringLiteral("--restrict-filenames"),
                                QStringLiteral("-f"),
                                QStringLiteral("b"),
                                QStringLiteral("--"),
                                url};
    out << "download_bench: " << runs << " runs of " << mib << " MiB from " << url << '\n';
    out.flush();
    std::vector<double> ours;
    std::vector<double> alone;
    // Each run times the program first and yt-dlp second, under the same load. Both outputs are
    // removed so the next run downloads again, and plain is recreated because it is yt-dlp's
    // working folder.
    for (int i = 0; i < runs; ++i) {
        const double a = timed(korvalin, {QStringLiteral("--batch"), url}, appFolder);
        QDir(appFolder + QStringLiteral("downloads")).removeRecursively();
        const double b = timed(QStringLiteral("/usr/bin/yt-dlp"), direct, plain);
        QDir(plain).removeRecursively();
        QDir().mkpath(plain);
        if (a < 0 || b < 0)
            return 1;
        ours.push_back(a);
        alone.push_back(b);
        out << "run " << i + 1 << ": korvalin --batch " << a << " s, yt-dlp " << b << " s\n";
        out.flush();
    }
    // Closes the server's input, then waits up to 5 s for it to end.
    server.closeWriteChannel();
    server.waitForFinished(5000);

    const Stats k = stats(ours);
    const Stats y = stats(alone);
    // The ratio and the difference are both taken from the medians.
    out << "korvalin --batch: median " << k.median << " s (" << k.low << " .. " << k.high << ")\n"
        << "yt-dlp alone:     median " << y.median << " s (" << y.low << " .. " << y.high << ")\n"
        << "ratio " << k.median / y.median << " (goal <= 1.05), added " << k.median - y.median
        << " s per download (goal < 0.2)\n";
    return 0;
}
