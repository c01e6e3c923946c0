// Measures adding real files to the conversion list (with the MediaInfo
// analysis) and each list operation at three list sizes, to show that no
// operation grows faster than the list.
//
// list_bench [libmediainfo path] [files to add]

#include "analysis/MediaInfoLibrary.h"
#include "analysis/VideoAnalysis.h"
#include "app/AppContext.h"
#include "app/Language.h"
#include "app/MessageSink.h"
#include "app/RunLog.h"
#include "app/SettingsFile.h"
#include "list/ConversionList.h"
#include "list/ListOperations.h"
#include "list/VideoParam.h"
#include "state/JobState.h"
#include "state/PanelModel.h"
#include "state/WindowSession.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

using namespace kv;

// Drops every message, so no output interrupts the timed adds.
class QuietMessages : public MessageSink {
public:
    void show(const QString&, Icon) override {}
};

// A stand-alone core with its own kv.ini and log.txt in folder and panel choices filled in, so
// list functions run without a window. ctx binds to panel, job, settings, log, lang and messages,
// and list wraps panel.lbVideoFiles; all of these are declared before ctx and list, so each is
// constructed before it is referenced.
struct Program {
    explicit Program(const QString& folder)
        : settings(folder + "/kv.ini"),
          log(folder + "/log.txt"), ctx{panel, job, settings, log, lang, messages},
          list(panel.lbVideoFiles) {
        // list and session reach ctx as pointers, set once every member exists.
        ctx.list = &list;
        ctx.session = &session;
        job.AppFolder = folder + "/";
        panel.PresetsBox.setItems({"Normal profile", "High profile"});
        panel.PresetsBox.setItemIndex(0);
        panel.FormatGroupBox.setItems({"MKV", "MP4"});
        panel.FormatGroupBox.setItemIndex(0);
        panel.VBitrateSpin.setRange(700, 300000);
        panel.VBitrateSpin.setValue(2000);
        panel.AutoBitrateBox.setChecked(true);
        panel.AudioCodecBox.setItems({"AAC", "AC3", "MP3"});
        panel.AudioCodecBox.setItemIndex(0);
        panel.ABitrateBox.setItems({"128 Kbps", "160 Kbps", "192 Kbps", "256 Kbps", "320 Kbps"});
        panel.ABitrateBox.setItemIndex(2);
        panel.ResizeBox.setItems({"Original"});
        panel.ResizeBox.setItemIndex(0);
        panel.SubtitleGroup.setItems({"0", "1", "2", "3"});
        panel.SubtitleGroup.setItemIndex(0);
    }

    PanelModel panel;
    JobState job;
    WindowSession session;
    SettingsFile settings;
    RunLog log;
    LanguageTable lang;
    QuietMessages messages;
    AppContext ctx;
    ConversionList list;
};

double msSince(const QElapsedTimer& t) {
    return double(t.nsecsElapsed()) / 1e6;
}

bool makeClip(const QString& path) {
    QProcess ff;
    ff.start("ffmpeg", {"-v",
                        "error",
                        "-y",
                        "-f",
                        "lavfi",
                        "-i",
                        "testsrc=size=64x48:rate=10",
                        "-f",
                        "lavfi",
                        "-i",
                        "sine=frequency=440:sample_rate=8000",
                        "-t",
                        "1",
                        "-c:v",
                        "mpeg4",
                        "-c:a",
                        "aac",
                        "-b:a",
                        "16k",
                        path});
    ff.waitForFinished(60000);
    return ff.exitStatus() == QProcess::NormalExit && ff.exitCode() == 0;
}

// The best milliseconds of `op` over `repeats` runs (the machine is shared:
// the fastest run is the least disturbed one); `reset` runs untimed before
// each.
double best(int repeats, const std::function<void()>& reset, const std::function<void()>& op) {
    // Starts far above any real time, so the first run always sets the minimum; with zero repeats
    // this value comes back unchanged.
    double fastest = 1e300;
    for (int i = 0; i < repeats; ++i) {
        if (reset)
            reset();
        QElapsedTimer t;
        t.start();
        op();
        fastest = std::min(fastest, msSince(t));
    }
    return fastest;
}

// Clears the list and adds n distinct addresses numbered 0 to n-1, so every size starts from the
// same kind of content.
void fillOnline(Program& p, int n) {
    clearConversionList(p.ctx);
    p.session.OnlinePending = true; // addresses: no file checks, no analysis
    for (int i = 0; i < n; ++i)
        addVideoFile(p.ctx, QStringLiteral("https://video.example/watch?v=%1").arg(i));
    p.session.OnlinePending = false;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QString libraryPath = argc > 1
                                    ? QString::fromLocal8Bit(argv[1])
                                    : QStringLiteral("/usr/lib/x86_64-linux-gnu/libmediainfo.so.0");
    // A non-numeric argument gives atoi 0, and then no copies are made.
    const int files = argc > 2 ? std::atoi(argv[2]) : 1000;

    QTemporaryDir dir;
    const QString folder = dir.path();
    const QString clip = folder + "/clip.mkv";
    if (!makeClip(clip)) {
        std::fprintf(stderr, "ffmpeg could not make the clip\n");
        return 1;
    }
    QStringList paths;
    for (int i = 0; i < files; ++i) {
        // Four-digit zero-padded names: index 7 becomes clip0007.mkv; each copy is a separate file
        // with the same content.
        paths << folder + QStringLiteral("/clip%1.mkv").arg(i, 4, 10, QLatin1Char('0'));
        QFile::copy(clip, paths.last());
    }

    MediaInfoLibrary mediaInfo;
    if (!mediaInfo.load(libraryPath)) {
        std::fprintf(stderr, "MediaInfo: %s\n", qPrintable(mediaInfo.errorText()));
        return 1;
    }

    // 1. Adding files with the analysis, as the add dialog does.
    {
        Program p(folder);
        p.ctx.mediaInfo = &mediaInfo;
        // Both hooks call into the analysis functions with this Program's context, as the add
        // dialog's path does.
        p.list.hooks.mainMediaInfoProc = [&p] { mainMediaInfoProc(p.ctx); };
        p.list.hooks.analyseVideoFile = [&p] { analyseVideoFile(p.ctx); };
        // In four quarters, to see whether a later file costs more.
        QElapsedTimer t;
        t.start();
        int added = 0;
        // Chunks of files/4, at least 1: 1000 files give four chunks of 250; 10 files give chunks
        // of 2, five of them since q*2 stays under 10 up to q=4, and each chunk's time is divided
        // by the chunk size.
        const int quarter = std::max(1, files / 4);
        for (int q = 0; q * quarter < files; ++q) {
            QElapsedTimer tq;
            tq.start();
            added += openAndAddFiles(p.ctx, paths.mid(q * quarter, quarter));
            // The log's line count shows whether a growing log goes with a slower later chunk.
            std::printf("  files %d..%d: %.3f ms per file (log %lld lines)\n", q * quarter + 1,
                        std::min(files, (q + 1) * quarter), msSince(tq) / quarter,
                        qlonglong(p.log.lines().size()));
        }
        const double ms = msSince(t);
        std::printf("add %d files with analysis: %.1f ms total, %.3f ms per file (%d added)\n",
                    files, ms, ms / files, added);
        // An empty log path makes the next adds run without log.txt, as the printout says; the
        // list is cleared first so these same 200 files are added anew.
        p.log.setFilePath(QString());
        clearConversionList(p.ctx);
        t.restart();
        openAndAddFiles(p.ctx, paths.mid(0, std::min(files, 200)));
        std::printf("the same without writing log.txt: %.3f ms per file\n",
                    msSince(t) / std::min(files, 200));

        // What MediaInfo itself needs: the library opening and reading the
        // same file, and the mediainfo program on it.
        const int sample = std::min(files, 100);
        t.restart();
        for (int i = 0; i < sample; ++i) {
            // Each file is opened through the library and only the general duration is read; the
            // value is discarded.
            MediaInfoFile f(&mediaInfo, paths[i]);
            (void)f.get(MediaStream::General, 0, QStringLiteral("Duration/String3"));
        }
        std::printf("library open+read alone: %.3f ms per file\n", msSince(t) / sample);
        t.restart();
        // One mediainfo process per file for 20 files, so process start-up is part of the per-file
        // figure.
        for (int i = 0; i < 20; ++i) {
            QProcess mi;
            mi.start("mediainfo", {paths[i]});
            mi.waitForFinished(30000);
        }
        std::printf("mediainfo program: %.3f ms per file\n", msSince(t) / 20);
    }

    // 1b. Side by side with the mediainfo program reading the same files in
    //     one process, at 100 files and at all of them, alternating (A B A B)
    //     so both meet the same machine: the goal is at most 1.1 times its
    //     time, and a cost per file that does not grow with the list.
    for (const int n : {std::min(files, 100), files}) {
        QList<double> ours;
        QList<double> theirs;
        // Three rounds, each with a fresh Program so the list starts empty; after sorting, index 1
        // is the median and indices 0 and 2 the extremes.
        for (int round = 0; round < 3; ++round) {
            Program p(folder);
            p.ctx.mediaInfo = &mediaInfo;
            p.list.hooks.mainMediaInfoProc = [&p] { mainMediaInfoProc(p.ctx); };
            p.list.hooks.analyseVideoFile = [&p] { analyseVideoFile(p.ctx); };
            QElapsedTimer t;
            t.start();
            openAndAddFiles(p.ctx, paths.mid(0, n));
            p.log.writeFileDurably(); // the program syncs the log at exit
            ours << msSince(t);
            t.restart();
            QProcess mi;
            mi.setStandardOutputFile(QProcess::nullDevice());
            // All n paths go to one mediainfo call, with its output discarded.
            mi.start("mediainfo", paths.mid(0, n));
            mi.waitForFinished(600000);
            theirs << msSince(t);
        }
        std::sort(ours.begin(), ours.end());
        std::sort(theirs.begin(), theirs.end());
        // Example: medians of 550 ms and 500 ms print 1.10x, the 1.1 goal.
        std::printf("add %d files: %.0f ms (%.0f..%.0f), mediainfo on them in one process: %.0f ms "
                    "(%.0f..%.0f), medians %.2fx\n",
                    n, ours[1], ours[0], ours[2], theirs[1], theirs[0], theirs[2],
                    ours[1] / theirs[1]);
    }

    // 2. Each list operation at three sizes. Times in microseconds; a linear
    //    operation shows a 1000/250 ratio near 4, a quadratic one near 16.
    Program p(folder);
    // The list controls are wired once; every operation below runs on this one Program.
    wireListControls(p.ctx);
    const int sizes[] = {250, 500, 1000};
    struct Op {
        const char* name;
        int repeats;
        std::function<void(int n)> reset;
        std::function<void(int n)> run;
    };
    // The first copy, or the original clip when no copies were made.
    const QString extra = paths.value(0, clip);
    // The moves and the click only select or reorder, and the refused duplicate adds a listed line
    // upper-cased, differing from it only in case.
    const Op ops[] = {
        {"add (duplicate check, analysis off)", 200, [&](int) { p.job.SourceHasVideo = true; },
         [&](int) {
             // Adds a new file and removes the last entry again, so each repeat starts from the
             // list it was given.
             addVideoFile(p.ctx, extra);
             p.list.removeAt(p.list.count() - 1);
         }},
        {"refused duplicate (other case)", 200, nullptr,
         [&](int n) { addVideoFile(p.ctx, p.list.line(n / 2).toUpper()); }},
        {"delete selected", 200, [&](int n) { p.list.selectOnly(n / 2); },
         [&](int) {
             // The delete and the address added after it are timed together.
             deleteFileFromTheListBtnClick(p.ctx);
             p.session.OnlinePending = true;
             addVideoFile(p.ctx, QStringLiteral("https://video.example/again"));
             p.session.OnlinePending = false;
         }},
        {"move up", 200, [&](int n) { p.list.selectOnly(n / 2); }, [&](int) { btUpClick(p.ctx); }},
        {"move down", 200, [&](int n) { p.list.selectOnly(n / 2); },
         [&](int) { btDownClick(p.ctx); }},
        {"move to top", 200, [&](int n) { p.list.selectOnly(n / 2); },
         [&](int) { btFirstClick(p.ctx); }},
        {"move to bottom", 200, [&](int n) { p.list.selectOnly(n / 2); },
         [&](int) { btLastClick(p.ctx); }},
        {"move half the list to top", 20,
         [&](int n) {
             p.list.selectOnly(-1);
             // Selects every even index: 125 of 250 lines, 500 of 1000.
             for (int i = 0; i < n; i += 2)
                 p.list.setSelected(i, true);
         },
         [&](int) { p.list.moveSelectedToTop(); }},
        {"click a line (apply record)", 200, nullptr,
         [&](int n) { p.panel.lbVideoFiles.userSelect(n / 2); }},
        {"re-capture selected", 200, [&](int n) { p.list.selectOnly(n - 1); },
         [&](int) { generalUpdateVideoSettings(p.ctx); }},
        {"update list buttons", 200, nullptr, [&](int) { updateListButtons(p.ctx); }},
        {"clear", 5, [&](int n) { fillOnline(p, n); }, [&](int) { clearConversionList(p.ctx); }},
        {"fill n addresses", 5, [&](int) { clearConversionList(p.ctx); },
         [&](int n) { fillOnline(p, n); }},
        {"fill n addresses, no log.txt", 5,
         [&](int) {
             clearConversionList(p.ctx);
             // An empty path turns off log.txt for the fill that follows.
             p.log.setFilePath(QString());
         },
         [&](int n) { fillOnline(p, n); }},
    };

    std::printf("\n%-38s %12s %12s %12s %8s\n", "operation (us)", "n=250", "n=500", "n=1000",
                "1000/250");
    // For each operation and size the list is refilled with n addresses untimed; best then runs
    // reset untimed before each timed run.
    for (const Op& op : ops) {
        double at[3] = {};
        for (int s = 0; s < 3; ++s) {
            const int n = sizes[s];
            fillOnline(p, n);
            // best returns milliseconds; times 1000 gives the microseconds the table prints.
            at[s] = 1000 * best(
                               op.repeats,
                               [&] {
                                   if (op.reset)
                                       op.reset(n);
                               },
                               [&] { op.run(n); });
        }
        std::printf("%-38s %12.2f %12.2f %12.2f %8.2f\n", op.name, at[0], at[1], at[2],
                    at[2] / at[0]);
    }
    return 0;
}
