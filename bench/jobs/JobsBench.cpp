// jobs_bench [runs] [seconds]: measures
//  1. the overhead of `korvalin --batch` over Debian's HandBrakeCLI run
//     directly with the same (mapped) options on the same clip, runs
//     interleaved so that both see the same machine load;
//  2. the longest lateness of a 10 ms timer on the UI thread while the
//     program's core converts a clip.

#include "ArgumentMapping.h"
#include "app/Desktop.h"
#include "app/MessageSink.h"
#include "encoder/CommandLine.h"
#include "jobs/QueueDriver.h"
#include "program/Korvalin.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Shared by every function here and by QuietMessages, so all report lines go to one stdout stream;
// main flushes it between the two measurements.
QTextStream out(stdout);

// Prints the core's messages into the report instead of showing them, so a run never waits for
// anyone to answer.
class QuietMessages : public kv::MessageSink {
public:
    void show(const QString& text, Icon) override { out << "message: " << text << '\n'; }
};

// Builds a clip of `seconds` length at `size` from a lavfi test pattern and a sine tone; false if
// ffmpeg is still running after two minutes or exits non-zero, and each caller then gives up with
// 1.
bool makeClip(const QString& path, int seconds, const QString& size) {
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {QStringLiteral("-hide_banner"),
                  QStringLiteral("-v"),
                  QStringLiteral("error"),
                  QStringLiteral("-nostdin"),
                  QStringLiteral("-y"),
                  QStringLiteral("-f"),
                  QStringLiteral("lavfi"),
                  QStringLiteral("-i"),
                  QStringLiteral("testsrc2=size=%1:rate=25:duration=%2").arg(size).arg(seconds),
                  QStringLiteral("-f"),
                  QStringLiteral("lavfi"),
                  QStringLiteral("-i"),
                  QStringLiteral("sine=frequency=440:duration=%1").arg(seconds),
                  QStringLiteral("-c:v"),
                  QStringLiteral("libx264"),
                  QStringLiteral("-preset"),
                  QStringLiteral("ultrafast"),
                  QStringLiteral("-c:a"),
                  QStringLiteral("aac"),
                  path});
    return ffmpeg.waitForFinished(120000) && ffmpeg.exitCode() == 0;
}

// The program folder: a copy of the executable (its folder is where kv.ini
// and log.txt go) and the build's tool folder.
QString makeProgramFolder(const QString& root) {
    const QString app = root + QStringLiteral("/app/");
    QDir().mkpath(app);
    // QFile::link makes symbolic links, so the copied executable uses the build's own lib and
    // languages folders without copying them; the results of the links and the copy are not
    // checked here.
    QFile::link(QStringLiteral(KORVALIN_BUILD_APP_DIR "/lib"), app + QStringLiteral("lib"));
    QFile::link(QStringLiteral(KORVALIN_BUILD_APP_DIR "/languages"),
                app + QStringLiteral("languages"));
    QFile::copy(QStringLiteral(KORVALIN_PROGRAM), app + QStringLiteral("korvalin"));
    return app;
}

// Wall-clock seconds of one run with all three standard streams on the null device, or -1 after
// ten minutes or on a non-zero exit; every caller treats a negative value as failure.
double runSeconds(const QString& program, const QStringList& arguments) {
    QProcess p;
    p.setStandardInputFile(QProcess::nullDevice());
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    p.start(program, arguments);
    if (!p.waitForFinished(600000) || p.exitCode() != 0) {
        out << "failed: " << program << ' ' << arguments.join(u' ') << '\n';
        return -1;
    }
    return double(clock.nsecsElapsed()) / 1e9;
}

// The encoder's command line as log.txt records it, split as the program
// split it (the bench's paths hold no blanks or quotes).
QStringList loggedEncoderArguments(const QString& app) {
    QFile log(app + QStringLiteral("log.txt"));
    if (!log.open(QIODevice::ReadOnly))
        return {};
    // Only a line that begins with the quoted encoder path inside the copied program folder
    // counts; the first such line wins, and the text after the closing quote is the argument list.
    const QString prefix = QLatin1Char('"') + app + QStringLiteral("lib/HandBrakeCLI\"");
    // The log text is split on CRLF only; a line ending any other way stays joined to the next
    // one.
    for (const QString& line : QString::fromUtf8(log.readAll()).split(QStringLiteral("\r\n"))) {
        if (!line.startsWith(prefix))
            continue;
        return kv::splitArgumentText(line.mid(prefix.size()));
    }
    return {};
}

// Takes the vector by value so sorting leaves the caller's copy alone. It averages the two middle
// values: size 4 averages indices 1 and 2, size 5 reads index 2 twice; empty gives 0.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : (v[(v.size() - 1) / 2] + v[v.size() / 2]) / 2;
}

int overhead(const QString& root, int runs, int seconds) {
    const QString app = makeProgramFolder(root);
    const QString source = root + QStringLiteral("/clip.mp4");
    if (!makeClip(source, seconds, QStringLiteral("320x240")))
        return 1;
    const QString batchOutput = root + QStringLiteral("/clip.mkv");
    const QString korvalin = app + QStringLiteral("korvalin");

    // One run to learn the command line (and warm the caches).
    if (runSeconds(korvalin, {QStringLiteral("--batch"), source}) < 0)
        return 1;
    // Read right after the warm-up run, so these are the options the program just used on this
    // clip.
    QStringList args = loggedEncoderArguments(app);
    if (args.isEmpty()) {
        out << "no encoder command line in log.txt\n";
        return 1;
    }
    const QString directOutput = root + QStringLiteral("/direct.mkv");
    std::vector<std::string> plain;
    // The batch run writes clip.mkv; the direct run is given direct.mkv instead, so the two never
    // share an output path. Only an argument equal to the whole output path is replaced.
    for (const QString& a : args)
        plain.push_back((a == batchOutput ? directOutput : a).toStdString());
    QStringList direct;
    // The program's encoder options are mapped for the system HandBrakeCLI, given the presets file
    // from the copied program folder.
    for (const std::string& a : kv::handbrake::mapArguments(
             plain, (app + QStringLiteral("lib/presets.json")).toStdString()))
        direct << QString::fromStdString(a);
    out << "encoder options: " << args.join(u' ') << "\nHandBrakeCLI " << direct.join(u' ') << "\n";

    std::vector<double> batch, plainRuns;
    for (int i = 0; i < runs; ++i) {
        // Both outputs are removed before each pair, so neither run starts with an existing output
        // file.
        QFile::remove(batchOutput);
        QFile::remove(directOutput);
        // The two runs of a pair follow each other directly, so both meet much the same machine
        // load.
        const double b = runSeconds(korvalin, {QStringLiteral("--batch"), source});
        const double d = runSeconds(QStringLiteral("/usr/bin/HandBrakeCLI"), direct);
        if (b < 0 || d < 0)
            return 1;
        batch.push_back(b);
        plainRuns.push_back(d);
        out << QStringLiteral("run %1: korvalin --batch %2 s, HandBrakeCLI %3 s\n")
                   .arg(i + 1)
                   .arg(b, 0, 'f', 3)
                   .arg(d, 0, 'f', 3);
        out.flush();
    }
    // Each difference pairs the two runs of one iteration; its median is less affected by load
    // drifting over the loop than the difference of the two medians printed after it.
    std::vector<double> paired;
    for (std::size_t i = 0; i < batch.size(); ++i)
        paired.push_back(batch[i] - plainRuns[i]);
    out << QStringLiteral("median of the paired differences: %1 s\n")
               .arg(median(paired), 0, 'f', 3);
    const double mb = median(batch), md = median(plainRuns);
    // Example: medians of 12.400 s and 12.000 s print ratio 1.033 and overhead 0.400 s per job.
    out << QStringLiteral("median: korvalin --batch %1 s, HandBrakeCLI %2 s, ratio %3, "
                          "overhead %4 s per job\n")
               .arg(mb, 0, 'f', 3)
               .arg(md, 0, 'f', 3)
               .arg(mb / md, 0, 'f', 3)
               .arg(mb - md, 0, 'f', 3);
    return 0;
}

// Runs the core inside this process, so the timer and the core's work share one thread and event
// loop; any time the core holds the thread shows up as tick lateness.
int responsiveness(const QString& root) {
    const QString app = makeProgramFolder(root + QStringLiteral("/ui"));
    const QString source = root + QStringLiteral("/ui/film.mp4");
    if (!makeClip(source, 20, QStringLiteral("640x360")))
        return 1;
    QuietMessages messages;
    kv::QuietDesktop desktop;
    // The copied program folder gives the core its own kv.ini and log.txt, apart from the first
    // measurement's.
    kv::Korvalin core(app, messages, desktop);
    if (!core.startUp({}))
        return 1;
    // Two entries, so that a job's end and the next job's analysis and
    // start are measured too.
    const QString second = root + QStringLiteral("/ui/film2.mp4");
    QFile::copy(source, second);
    core.addFilesChosen({source, second});

    std::vector<qint64> lateness;
    QElapsedTimer clock;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(10);
    qint64 last = 0;
    // Each tick records the gap since the previous tick minus the 10 ms interval, in nanoseconds;
    // the first gap counts from clock.start, just before the timer starts. A tick 13 ms after the
    // last records 3 000 000.
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        lateness.push_back(now - last - 10'000'000);
        last = now;
    });
    QEventLoop loop;
    // The loop runs, and ticks are taken, until the core reports the end of its pass over both
    // entries.
    QObject::connect(&core, &kv::Korvalin::passFinished, &loop, &QEventLoop::quit);
    clock.start();
    tick.start();
    core.convertBtnClick();
    loop.exec();
    tick.stop();
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    core.shutDown();

    std::sort(lateness.begin(), lateness.end());
    const auto ms = [](qint64 ns) { return double(ns) / 1e6; };
    const qint64 worst = lateness.empty() ? 0 : lateness.back();
    // Index size*99/100 of the sorted list: 200 ticks read index 198, the second-largest; with 100
    // ticks or fewer it is the last one, the same as the worst.
    const qint64 p99 = lateness.empty() ? 0 : lateness[lateness.size() * 99 / 100];
    out << QStringLiteral(
               "UI thread during a %1 s pass of two jobs: %2 ticks, worst lateness %3 ms, "
               "99th percentile %4 ms\n")
               .arg(seconds, 0, 'f', 1)
               .arg(lateness.size())
               .arg(ms(worst), 0, 'f', 2)
               .arg(ms(p99), 0, 'f', 2);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    // A non-numeric or zero argument makes atoi return 0, which is raised to 1; the defaults are
    // five runs on a 30 s clip.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const int seconds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 30;
    // The temporary folder, with every clip, copy and output written below it, is removed when
    // root goes out of scope at the end of main.
    QTemporaryDir root;
    if (!root.isValid())
        return 1;
    const int a = overhead(root.path(), runs, seconds);
    out.flush();
    // Runs even when the first measurement failed; main returns 1 if either returned non-zero.
    const int b = responsiveness(root.path());
    out.flush();
    return a || b;
}
