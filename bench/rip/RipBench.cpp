// rip_bench [seconds per track] [runs]: rips a generated image of 10 tone
// tracks into one MP3 per track
//  1. sequentially: cd-paranoia reads a track into lame, then the next;
//  2. with our ripper, one encoder at a time;
//  3. with our ripper, one encoder per core (what the program does).
// Runs are interleaved so that all see the same machine load; the best run
// of each counts.

#include "audio/rip/RipJob.h"
#include "tests/audio/CdImage.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include <algorithm>

namespace {

QTextStream out(stdout);
// Number of tone tracks in the generated image; the sequential pipeline reads tracks 1 to kTracks.
constexpr int kTracks = 10;

// cd-paranoia track by track, each piped straight into lame.
double sequentialPipeline(const QString& cue, const QString& folder) {
    QElapsedTimer timer;
    timer.start();
    for (int n = 1; n <= kTracks; ++n) {
        QProcess reader;
        QProcess lame;
        // The pipe is set up before either process starts; lame reads the track from its standard
        // input, named by the "-" argument.
        reader.setStandardOutputProcess(&lame);
        reader.setStandardErrorFile(QProcess::nullDevice());
        lame.setStandardErrorFile(QProcess::nullDevice());
        lame.start(QStringLiteral("lame"),
                   {QStringLiteral("-b"), QStringLiteral("128"), QStringLiteral("-"),
                    folder + QStringLiteral("/seq_Track%1.mp3").arg(n)});
        reader.start(QStringLiteral("cd-paranoia"),
                     {QStringLiteral("-d"), cue, QString::number(n), QStringLiteral("-")});
        // No time limit: both processes of a track end before the next track starts, so tracks
        // never overlap here.
        reader.waitForFinished(-1);
        lame.waitForFinished(-1);
        if (lame.exitCode() != 0 || reader.exitCode() != 0) {
            out << "the sequential pipeline failed on track " << n << '\n';
            return -1;
        }
    }
    // elapsed is in milliseconds; divided by 1000 it gives seconds.
    return double(timer.elapsed()) / 1000;
}

// Rips every audio track of the image into its own MP3, at most `encoders` encoders at once;
// returns seconds, or -1 if the result does not count all planned files complete.
double ourRip(const QString& cue, const QString& folder, int encoders, const QString& tag) {
    kv::RipPlan plan;
    plan.source = cue;
    plan.encoder = QStringLiteral("/usr/bin/lame");
    plan.encoderArguments = {QStringLiteral("-b"), QStringLiteral("128"), QStringLiteral("-"),
                             QStringLiteral("{o}")};
    plan.maxEncoders = encoders;
    const auto disc = kv::CdDisc::open(cue);
    for (const kv::CdTrack& t : disc->audioTracks()) {
        kv::RipFile file;
        // tag keeps the two ripper runs apart: the third track of the one-encoder run becomes
        // one_Track3.mp3.
        file.path = folder + QStringLiteral("/%1_Track%2.mp3").arg(tag).arg(t.number);
        file.tracks = {t};
        file.tags.track = t.number;
        plan.files.push_back(file);
    }
    // The clock starts after the plan is built and the image opened, so only the rip itself is
    // timed.
    QElapsedTimer timer;
    timer.start();
    kv::RipJob job(plan);
    QEventLoop loop;
    bool complete = false;
    // The loop is the receiver context; the lambda records completeness and ends the loop, and
    // exec returns only then.
    QObject::connect(&job, &kv::RipJob::finished, &loop, [&](const kv::RipResult& r) {
        complete = r.complete(plan.files.size());
        loop.quit();
    });
    job.start();
    loop.exec();
    if (!complete) {
        out << "our rip failed\n";
        return -1;
    }
    return double(timer.elapsed()) / 1000;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // A non-numeric argument converts to 0.
    const double seconds = args.size() > 1 ? args[1].toDouble() : 30;
    const int runs = args.size() > 2 ? args[2].toInt() : 3;
    QTemporaryDir dir;
    kv::test::CdImageLayout layout;
    for (int n = 0; n < kTracks; ++n)
        layout.tracks.push_back({seconds, 300 + 200 * n, {}, {}});
    const QString cue = kv::test::writeCdImage(dir.path(), QStringLiteral("bench"), layout);
    const int cores = QThread::idealThreadCount();
    out << kTracks << " tracks of " << seconds << " s, " << cores << " cores, best of " << runs
        << " runs\n";
    out.flush();

    // Each minimum starts at 1e9 so the first successful run sets it; the best run of each kind is
    // kept.
    double sequential = 1e9;
    double oneEncoder = 1e9;
    double perCore = 1e9;
    for (int run = 0; run < runs; ++run) {
        // Each run writes its files anew.
        for (const QString& mp3 : QDir(dir.path()).entryList({QStringLiteral("*.mp3")}))
            QFile::remove(dir.filePath(mp3));
        const double s = sequentialPipeline(cue, dir.path());
        const double o = ourRip(cue, dir.path(), 1, QStringLiteral("one"));
        const double p = ourRip(cue, dir.path(), cores, QStringLiteral("all"));
        if (s < 0 || o < 0 || p < 0)
            return 1;
        sequential = std::min(sequential, s);
        oneEncoder = std::min(oneEncoder, o);
        perCore = std::min(perCore, p);
        out << "run " << run + 1 << ": cd-paranoia | lame " << s << " s, ours with 1 encoder " << o
            << " s, ours with " << cores << " encoders " << p << " s\n";
        out.flush();
    }
    // Example: a best sequential time of 60 s against 20 s with all encoders prints 3x.
    out << "sequential cd-paranoia | lame: " << sequential << " s\n"
        << "ours, 1 encoder:              " << oneEncoder << " s\n"
        << "ours, " << cores << " encoders:             " << perCore << " s\n"
        << "speed-up over the sequential pipeline: " << sequential / perCore << "x (goal 1.6x)\n";
    return 0;
}
