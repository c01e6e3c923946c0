// The promise the program makes about the user's files, tried as a hostile
// user would, on the real program in a program folder of its own: a film,
// archive or volume appears under its final name only when complete;
// nothing the program did not make is overwritten, deleted or followed
// through a link; an interruption leaves the user's files as they were, plus
// at most clearly marked partial work after SIGKILL.
//
// Each case takes a checksum of every entry the test put there before the
// run and compares it after, and lists what is new against what the case
// allows.

#include "app/PartialFiles.h"
#include "jobs/archive/ArchiveSetNames.h"
#include "jobs/archive/PasswordCheck.h"
#include "jobs/archive/StoredPassword.h"
#include "jobs/archive/ZipWriter.h"
#include "tests/audio/CdImage.h"
#include "tests/download/OnlineFolder.h"
#include "tests/safety/UserFiles.h"
#include "tests/support/Clips.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kv {
namespace {

// Runs the built program in batch mode inside a throwaway folder tree, one process per case, and
// judges each run by comparing file snapshots taken before and after it. A SafetyCase's prepare
// step fills a World with the user's files, scripted encoders, hung tools, a local web server or
// disc images, and fills in RunOptions. runProgram then starts the program with those options, may
// signal it or its encoder once a polled condition holds, and collects exit status and output
// through finish. The parameterised test checks the status and every changed or new entry against
// the case's allowances, then runs the case's own check. The SafetyKill tests pair a SIGKILL with
// a cleanup run, and SafetyParallel runs two instances at once; startProgram sets the shared
// global gFileSizeLimit just before each start so the child can read it.
constexpr qint64 k300KiB = 300 * 1024;
// What a hung tool runs: a command line no other process has, not even
// another case's (ctest runs cases side by side, one process each).
const QByteArray& hungToolCommand() {
    // Built once per test process. The process id becomes the fractional part of the sleep
    // argument, so the line stays a valid sleep of a little over 1023 seconds but differs between
    // processes: for pid 4242 the command is "sleep 1023.4242".
    static const QByteArray command = "sleep 1023." + QByteArray::number(::getpid());
    return command;
}

// The processes whose command line is hungToolCommand(): a hung tool left behind.
int hungToolsRunning() {
    int count = 0;
    QByteArray wanted = hungToolCommand();
    // /proc/<pid>/cmdline separates arguments with NUL bytes, so the space becomes a NUL before
    // comparing. The hung script execs this command, so its process shows exactly these arguments.
    wanted.replace(' ', '\0');
    // Non-numeric entries such as self are scanned too; their cmdline either fails to open or does
    // not start with the wanted bytes, so they never count.
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile cmdline(QStringLiteral("/proc/") + pid + QStringLiteral("/cmdline"));
        if (cmdline.open(QIODevice::ReadOnly) && cmdline.readAll().startsWith(wanted))
            ++count;
    }
    return count;
}

// The same size and seed always give the same bytes, so a planted file's content and checksum can
// be reproduced.
QByteArray noise(qint64 size, int seed) {
    QByteArray bytes(size, Qt::Uninitialized);
    // A multiply scrambles the seed so neighbouring seeds start far apart. Each step then advances
    // a linear congruential generator modulo 2^32 and keeps only its top 8 bits, because the low
    // bits of such a generator repeat quickly.
    quint32 x = quint32(seed) * 2654435761u + 1;
    for (qint64 i = 0; i < size; ++i) {
        x = x * 1664525u + 1013904223u;
        bytes[i] = char(x >> 24);
    }
    return bytes;
}

// Opening WriteOnly truncates an existing file. The result is false when the open fails or fewer
// bytes than asked were written; the callers in this file do not check it.
bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Declared ahead so that World::ripOf, defined before RunOptions, can take it by reference and set
// the rip source through setRipSource.
struct RunOptions;
using RunOptionsRef = RunOptions&;
void setRipSource(RunOptions& o, const QString& cue);

// A test's world: the program folder app/ (a copy of the program, the build's
// tool folder and languages linked), the user's sources in src/, an output
// folder out/ and a folder outside/ the program has no business in.
class World {
public:
    // The QTemporaryDir member is constructed before this body runs, so root receives its fresh
    // path. Setting KORVALIN_KEEP_TEST_FOLDERS leaves the tree on disk after the case so it can be
    // inspected.
    World() {
        if (qEnvironmentVariableIsSet("KORVALIN_KEEP_TEST_FOLDERS"))
            dir.setAutoRemove(false);
        root = dir.path();
        for (const char* sub : {"app", "src", "out", "outside"})
            QDir().mkpath(root + u'/' + QLatin1String(sub));
        QFile::copy(QStringLiteral(KORVALIN_PROGRAM), program());
        QFile::link(QStringLiteral(KORVALIN_BUILD_APP_DIR "/lib"), path("app/lib"));
        QFile::link(QStringLiteral(KORVALIN_BUILD_APP_DIR "/languages"), path("app/languages"));
    }

    QString path(const QString& relative) const { return root + u'/' + relative; }
    QString path(const char* relative) const { return path(QString::fromUtf8(relative)); }
    QString program() const { return root + QStringLiteral("/app/korvalin"); }

    // Replaces app/kv.ini with a [Korvalin] section holding these lines; an empty list yields the
    // header and a blank line. Later calls overwrite earlier ones, so ripOf and the download cases
    // replace what the test body wrote from SafetyCase::settings.
    void settings(const QStringList& lines) const {
        writeFile(path("app/kv.ini"),
                  (QStringLiteral("[Korvalin]\n") + lines.join(u'\n') + u'\n').toUtf8());
    }

    // Makes a generated clip with one default audio track and copies it to `relative`. QFile::copy
    // does not overwrite, and the path is returned even when the copy failed, so the test body's
    // existence check is what catches a failed copy.
    QString clip(const QString& relative, double seconds = 1, int width = 160, int height = 120) {
        test::ClipSpec clipSpec;
        clipSpec.seconds = seconds;
        clipSpec.width = width;
        clipSpec.height = height;
        clipSpec.audio = {test::AudioTrackSpec{}};
        const QString made = test::clip(clipSpec);
        const QString target = path(relative);
        QFile::copy(made, target);
        return target;
    }

    // An encoder that writes `bytes` bytes from `from` to its -o file and
    // ends with `status`.
    QString fakeEncoder(qint64 bytes, int status = 0, const char* from = "/dev/urandom") {
        // For fakeEncoder(150000) the body is `head -c 150000 /dev/urandom > "$out" || exit 1`
        // followed by `exit 0`. A failed write, such as one cut off by the file size limit, exits
        // 1 before the chosen status is reached.
        return encoderScript(QStringLiteral("head -c %1 %2 > \"$out\" || exit 1\n"
                                            "exit %3\n")
                                 .arg(bytes)
                                 .arg(QLatin1String(from))
                                 .arg(status));
    }

    // An encoder running `body` with its -o file in $out.
    QString encoderScript(const QString& body) {
        // Every script goes to the same root/fake-encoder, so the latest call wins; the test body
        // leaves that name out of its snapshots.
        const QString script = path("fake-encoder");
        // The loop shifts through all arguments and keeps the one after -o in $out, so the script
        // ignores every other option the program passes.
        writeFile(script, (QStringLiteral("#!/bin/sh\n"
                                          "while [ $# -gt 0 ]; do [ \"$1\" = -o ] && out=$2; "
                                          "shift; done\n") +
                           body)
                              .toUtf8());
        // Owner read, write and execute only, which is enough for the program to run it, since the
        // program runs as the same user.
        QFile::setPermissions(script, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ExeOwner);
        return script;
    }

    // A disc image src/disc.cue (+ .bin) of tones of these lengths, ripped
    // in tracks mode into out/.
    QStringList ripOf(const std::vector<double>& seconds, RunOptionsRef o) {
        // Rewrites kv.ini, so a ripping case loses the settings written from its SafetyCase. The
        // output folder is given with a trailing slash.
        settings(
            {QStringLiteral("ARippingMode=1"), QStringLiteral("AOutputFolder=") + path("out/")});
        test::CdImageLayout layout;
        for (const double s : seconds)
            layout.tracks.push_back({s, 440, {}, {}});
        // The cue reaches the program through --rip in RunOptions and not as a file argument,
        // which is why the list returned is empty.
        setRipSource(o, test::writeCdImage(path("src"), QStringLiteral("disc"), layout));
        return {};
    }

    // The address of `name` served on 127.0.0.1 from srv/ (which holds the
    // clip "clip.mp4"; "slow/…" trickles in), the tool folder knowing the site.
    QString serve(const QString& name) {
        // Set up once per World. The tool folder is made the test's own before DownSites.txt is
        // written, because writing into app/lib while it is still a link would change the build's
        // tool folder.
        if (!server) {
            ownToolFolder();
            writeFile(path("app/lib/DownSites.txt"), "127.0.0.1\n");
            QDir().mkpath(path("srv"));
            clip(QStringLiteral("srv/clip.mp4"), 2, 320, 240);
            server = std::make_unique<test::LocalServer>(path("srv"));
        }
        return server->url(name);
    }

    // The tool folder as a folder of links to the build's tools, so that a
    // test can put a tool of its own there.
    void ownToolFolder() {
        // Acts only while app/lib is still the link World made. A second call finds a real folder
        // and leaves alone any tools a case has already swapped in.
        if (QFileInfo(path("app/lib")).isSymLink()) {
            QFile::remove(path("app/lib"));
            QDir().mkpath(path("app/lib"));
            const QDir built(QStringLiteral(KORVALIN_BUILD_APP_DIR "/lib"));
            // QDir::System adds entries that are not plain files, such as broken links, so these
            // get a link of their own too.
            for (const QString& tool : built.entryList(QDir::Files | QDir::System))
                QFile::link(built.filePath(tool), path("app/lib/") + tool);
        }
    }

    // Puts a tool in the tool folder that hangs: it runs `hungToolCommand()` and
    // never reads its input or writes anything.
    void hungTool(const char* name) {
        ownToolFolder();
        const QString tool = path("app/lib/") + QLatin1String(name);
        // At this point the tool is a link into the build. Removing it first makes writeFile
        // create a new file here instead of writing through the link into the build's tool.
        QFile::remove(tool);
        // exec replaces the shell, so the process left running is the sleep command itself, and
        // hungToolsRunning finds it by its arguments.
        writeFile(tool, QByteArray("#!/bin/sh\nexec ") + hungToolCommand() + "\n");
        QFile::setPermissions(tool, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                        QFileDevice::ExeOwner);
    }

    // The program's run log in its own folder. The text is empty when the log is missing or cannot
    // be opened, for instance when a folder sits at that name.
    QString log() const {
        QFile file(path("app/log.txt"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // Declared first, so it is constructed before root reads its path and destroyed after server,
    // removing the tree last.
    QTemporaryDir dir;
    QString root;
    // Created by the first serve() call and shared by later calls on the same World.
    std::unique_ptr<test::LocalServer> server;
};

// Every file below `folder` whose name ends in `end`.
QStringList filesBelow(const QString& folder, const QString& end) {
    // Hidden files are included so that names starting with a dot are found, and subfolders are
    // walked. The match is on the end of the full path.
    QStringList found;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.endsWith(end))
            found.append(path);
    }
    return found;
}

// Empty functions mean no condition and no replacement action. runProgram calls `when` only when
// signalNumber is non-zero, so any case that sets a signal must also set `when`.
struct Interruption {
    int signalNumber = 0;               // 0: none
    std::function<bool()> when = {};    // polled until true, then the signal goes
    std::function<void()> instead = {}; // what happens then instead of the signal
};

// Kills with SIGKILL every process whose command line names `path` (the
// encoder writing it), as a crash or the OOM killer would.
void killWriterOf(const QString& path) {
    // The path is compared in the file system's encoding, byte for byte as it appears among the
    // process's arguments.
    const QByteArray wanted = QFile::encodeName(path);
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString& pid : pids) {
        bool numeric = false;
        const int id = pid.toInt(&numeric);
        // Skips entries that are not process ids, and skips the test process itself.
        if (!numeric || id == ::getpid())
            continue;
        QFile cmdline(QStringLiteral("/proc/") + pid + QStringLiteral("/cmdline"));
        if (!cmdline.open(QIODevice::ReadOnly))
            continue;
        // cmdline holds NUL-separated arguments, so a process matches only when one whole argument
        // equals the partial file's path.
        const QList<QByteArray> args = cmdline.readAll().split('\0');
        // Three conditions must hold: the executable's name ends in the encoder's name, the path
        // is one of the arguments, and the executable was not started from a path containing
        // /app/lib/. Only such processes receive SIGKILL.
        if (!args.isEmpty() && args.first().endsWith("HandBrakeCLI") && args.contains(wanted) &&
            !args.first().contains("/app/lib/"))
            ::kill(id, SIGKILL);
    }
}

struct RunResult {
    int status = -1; // the exit code, or 128 + the signal that ended it
    QString out;
    QString err;
    bool interrupted = false; // the signal was sent
};

// Filled in by a case's prepare step and read by startProgram and runProgram for a single run.
struct RunOptions {
    QString encoder;          // KORVALIN_HANDBRAKE
    QStringList options;      // more options, before the files
    QStringList environment;  // more "NAME=value" entries
    qint64 fileSizeLimit = 0; // RLIMIT_FSIZE of the program and its tools
    Interruption interruption;
};

// Replaces any earlier extra options, so a case that needs other options must set them after this
// call.
void setRipSource(RunOptions& o, const QString& cue) {
    o.options = {QStringLiteral("--rip"), cue};
}

// Shared with limitChild, which runs in the forked child and can see only what the parent set
// before start. startProgram writes it for every run; 0 means no limit.
qint64 gFileSizeLimit = 0;

// Runs in the forked child before exec. The file size limit and the ignored SIGXFSZ carry over
// into the program and, by inheritance, into every tool it starts.
void limitChild() {
    // Only async-signal-safe calls between fork and exec.
    if (gFileSizeLimit > 0) {
        struct rlimit limit {};
        // Soft and hard limits are equal, so the program cannot raise the limit again. With
        // fileSizeLimit 150060, a write that would take any file past 150060 bytes fails with
        // EFBIG.
        limit.rlim_cur = limit.rlim_max = rlim_t(gFileSizeLimit);
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::signal(SIGXFSZ, SIG_IGN); // a full "disk" is an error, not a death
    }
}

QProcess* startProgram(const World& w, const QStringList& files, const RunOptions& options) {
    // The caller owns the process; finish() waits for it and deletes it.
    auto* p = new QProcess;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Dropping both display variables keeps the run away from any graphical session on the machine
    // running the tests.
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    if (!options.encoder.isEmpty())
        env.insert(QStringLiteral("KORVALIN_HANDBRAKE"), options.encoder);
    for (const QString& entry : options.environment)
        env.insert(entry.section(u'=', 0, 0), entry.section(u'=', 1));
    p->setProcessEnvironment(env);
    p->setProgram(w.program());
    // --batch always comes first, then the case's options such as --rip or --report, then the
    // files or addresses.
    p->setArguments(QStringList{QStringLiteral("--batch")} + options.options + files);
    // Must be set before start, because the child reads it when it starts.
    gFileSizeLimit = options.fileSizeLimit;
    p->setChildProcessModifier(limitChild);
    p->start();
    p->waitForStarted();
    return p;
}

RunResult finish(QProcess* p) {
    RunResult r;
    // After three minutes the program is killed, the case fails, and its status is then counted as
    // a crash.
    if (!p->waitForFinished(180000)) {
        p->kill();
        p->waitForFinished();
        ADD_FAILURE() << "the program did not end";
    }
    // A crash by any signal reads as 128 + SIGKILL. A status of 128 + SIGTERM can therefore only
    // come from the program ending itself with that code.
    r.status = p->exitStatus() == QProcess::NormalExit ? p->exitCode() : 128 + SIGKILL;
    // QProcess keeps the output buffered until it is read, so everything printed is still
    // available after the end.
    r.out = QString::fromUtf8(p->readAllStandardOutput());
    r.err = QString::fromUtf8(p->readAllStandardError());
    delete p;
    return r;
}

RunResult runProgram(const World& w, const QStringList& files, const RunOptions& options = {}) {
    QProcess* p = startProgram(w, files, options);
    bool sent = false;
    // The condition is polled about every 10 ms for up to 120 s while the program runs. If it
    // never holds, nothing is sent and the result's interrupted flag stays false.
    if (options.interruption.signalNumber) {
        QElapsedTimer clock;
        clock.start();
        while (p->state() == QProcess::Running && clock.elapsed() < 120000) {
            // When `instead` is set, the program gets no signal; the replacement action runs
            // instead, for example killing only the encoder, and the run still counts as
            // interrupted.
            if (options.interruption.when()) {
                if (options.interruption.instead)
                    options.interruption.instead();
                else
                    ::kill(pid_t(p->processId()), options.interruption.signalNumber);
                sent = true;
                break;
            }
            // Serves as a 10 ms pause that also lets QProcess take in output, so the pipes do not
            // fill and stall the program.
            p->waitForFinished(10);
        }
    }
    // Only a SIGKILL sent to the program itself counts as a crash. Its status is fixed here at 128
    // + SIGKILL, whatever finish reads.
    const bool crashedBySignal =
        sent && options.interruption.signalNumber == SIGKILL && !options.interruption.instead;
    RunResult r = finish(p);
    r.interrupted = sent;
    if (crashedBySignal)
        r.status = 128 + SIGKILL;
    return r;
}

// Returns -1 for a missing path and for any link, dangling or not, because QFileInfo::size would
// follow the link. A link planted at an output name therefore never reads as a written file.
qint64 sizeOf(const QString& path) {
    const QFileInfo info(path);
    return info.exists() && !info.isSymLink() ? info.size() : -1;
}

// Figures of the whole suite, printed by each case for its own part.
void printFigures(const char* name, const test::Snapshot& before,
                  const test::SnapshotChange& change) {
    // bytesChanged adds up the earlier size of each entry the case did not allow to change, so
    // losing one 300 KiB file adds 307200.
    std::printf("[safety] %s: user entries checked %lld, bytes the user owned changed %lld, "
                "new entries %lld\n",
                name, static_cast<long long>(before.size()),
                static_cast<long long>(change.bytesChanged),
                static_cast<long long>(change.added.size()));
}

// One row of the parameterised suite. The patterns are regular expressions matched against paths
// relative to the world's root; mayChange holds exact relative paths.
struct SafetyCase {
    const char* name;
    QStringList settings;
    // Lays out the user's files; returns the files the program is given.
    std::function<QStringList(World&, RunOptions&)> prepare;
    int status;             // the exit status expected; -1: any failure status; -2: any
    QStringList mayAppear;  // patterns of relative paths that may be new
    QStringList mustAppear; // patterns each of which some new entry matches
    QStringList mayChange;  // the program's own earlier output: it may go
    std::function<void(const World&, const RunResult&)> check = {};
};

// Settings shared by the archive cases. The test body writes them to kv.ini before prepare runs.
const QStringList kArchiveOn = {QStringLiteral("Split=1"), QStringLiteral("SplitSize=0")};

std::vector<SafetyCase> cases() {
    std::vector<SafetyCase> c;

    // The older zip and its z01 volume belong to the user and are not listed in mayChange, so any
    // change to them fails the case. The film must still appear, at exactly 150000 bytes.
    c.push_back({"FailedArchiveKeepsTheOlderArchiveAndTheFilm",
                 kArchiveOn,
                 [](World& w, RunOptions& o) {
                     writeFile(w.path("src/film.zip"), noise(k300KiB, 1));
                     writeFile(w.path("src/film.z01"), noise(k300KiB, 2));
                     // The film fits, its archive (a little larger) does not.
                     o.encoder = w.fakeEncoder(150000);
                     // The limit lets the 150000-byte film finish with only 60 bytes to spare, so
                     // the larger archive write is the one that fails.
                     o.fileSizeLimit = 150000 + 60;
                     return QStringList{w.clip(QStringLiteral("src/film.mp4"))};
                 },
                 -1,
                 {},
                 {QStringLiteral("^src/film\\.mkv$")},
                 {},
                 [](const World& w, const RunResult& r) {
                     // A failure status together with this message shows that the archive failed
                     // after the film was kept. A "Done:" line would mean a success was reported.
                     EXPECT_TRUE(r.out.contains(QStringLiteral("(the archive was not made: ")))
                         << r.out.toStdString();
                     EXPECT_FALSE(r.out.contains(QStringLiteral("Done:")));
                     EXPECT_EQ(sizeOf(w.path("src/film.mkv")), 150000);
                 }});

    c.push_back({"LinkAtTheArchiveNameIsLeftUntouched",
                 kArchiveOn,
                 [](World& w, RunOptions&) {
                     writeFile(w.path("outside/precious.bin"), noise(k300KiB, 3));
                     // A relative link from src/ to the precious file. The snapshot catches any
                     // write through it, and the link itself must not change either.
                     QFile::link(QStringLiteral("../outside/precious.bin"), w.path("src/film.zip"));
                     return QStringList{w.clip(QStringLiteral("src/film.mp4"))};
                 },
                 -1,
                 {},
                 {QStringLiteral("^src/film\\.mkv$")},
                 {},
                 [](const World& w, const RunResult& r) {
                     // The program must name the occupied archive path in one of its two outputs.
                     EXPECT_TRUE(r.out.contains(w.path("src/film.zip")) ||
                                 r.err.contains(w.path("src/film.zip")))
                         << r.out.toStdString() << r.err.toStdString();
                     EXPECT_GT(sizeOf(w.path("src/film.mkv")), 6150);
                 }});

    c.push_back({"DanglingLinkAtTheFilmNameIsATakenName",
                 {},
                 [](World& w, RunOptions&) {
                     // A link to a file that does not exist still occupies the name. The film must
                     // take a six-character tag instead, and the link's target must not be created
                     // by writing through it.
                     QFile::link(QStringLiteral("../outside/nothing.mkv"), w.path("src/film.mkv"));
                     return QStringList{w.clip(QStringLiteral("src/film.mp4"))};
                 },
                 0,
                 {},
                 {QStringLiteral("^src/film_[a-z0-9]{6}\\.mkv$")},
                 {},
                 [](const World& w, const RunResult&) {
                     EXPECT_FALSE(QFileInfo::exists(w.path("outside/nothing.mkv")));
                 }});

    // An archive set replaces an older one of its name only when this
    // program made that one; beside the user's own set it takes a free name.
    c.push_back({"NewArchiveReplacesTheOlderSetItMadeWhole",
                 kArchiveOn,
                 [](World& w, RunOptions&) {
                     // The older set's .zip comes from the program's own zip writer, while its
                     // volumes are plain noise. The film used to build it is then removed, so only
                     // the set remains.
                     writeFile(w.path("film-before.mkv"), noise(k300KiB, 4));
                     zip::ZipOptions older;
                     older.sourcePath = w.path("film-before.mkv");
                     older.archivePath = w.path("src/film.zip");
                     zip::writeZipArchive(older, {}, nullptr);
                     QFile::remove(w.path("film-before.mkv"));
                     for (const char* v : {"src/film.z01", "src/film.z02", "src/film.z03"})
                         writeFile(w.path(v), noise(k300KiB, 5));
                     return QStringList{w.clip(QStringLiteral("src/film.mp4"))};
                 },
                 0,
                 {},
                 {QStringLiteral("^src/film\\.mkv$")},
                 {QStringLiteral("src/film.zip"), QStringLiteral("src/film.z01"),
                  QStringLiteral("src/film.z02"), QStringLiteral("src/film.z03")},
                 [](const World& w, const RunResult&) {
                     // The set is replaced whole: all three old volumes must be gone and the new
                     // zip must be one the program made. An external archive tester, when one is
                     // found on PATH, must also accept it.
                     for (const char* v : {"src/film.z01", "src/film.z02", "src/film.z03"})
                         EXPECT_FALSE(QFileInfo::exists(w.path(v))) << v;
                     EXPECT_GT(sizeOf(w.path("src/film.zip")), 6150);
                     EXPECT_TRUE(zip::archiveMadeHere(w.path("src/film.zip")));
                     const QString sevenZip = QStandardPaths::findExecutable(QStringLiteral("7z"));
                     if (!sevenZip.isEmpty()) {
                         QProcess test;
                         test.start(sevenZip, {QStringLiteral("t"), w.path("src/film.zip")});
                         test.waitForFinished(60000);
                         EXPECT_EQ(test.exitCode(), 0);
                     }
                 }});

    c.push_back(
        {"NewArchiveTakesAFreeNameBesideTheUsersSet",
         kArchiveOn,
         [](World& w, RunOptions&) {
             // A zip of plain noise with two volumes is the user's own set. The new archive must
             // sit beside it under film_ plus six characters, and all three entries must stay
             // unchanged.
             writeFile(w.path("src/film.zip"), noise(k300KiB, 4));
             for (const char* v : {"src/film.z01", "src/film.z02"})
                 writeFile(w.path(v), noise(k300KiB, 5));
             return QStringList{w.clip(QStringLiteral("src/film.mp4"))};
         },
         0,
         {},
         {QStringLiteral("^src/film\\.mkv$"), QStringLiteral("^src/film_[a-z0-9]{6}\\.zip$")},
         {}});

    c.push_back({"FailingEncoderLeavesNothingUnderTheFilmName",
                 {},
                 [](World& w, RunOptions& o) {
                     // Writes 20000 bytes and then exits 3. Because no pattern is allowed, any new
                     // entry, a partial file included, fails the case.
                     o.encoder = w.fakeEncoder(20000, 3);
                     return QStringList{w.clip(QStringLiteral("src/film.mp4"))};
                 },
                 -1,
                 {},
                 {},
                 {},
                 [](const World&, const RunResult& r) {
                     EXPECT_TRUE(r.out.contains(QStringLiteral("exit code 3")))
                         << r.out.toStdString();
                 }});

    // The stopped script never exits, so only the silence limit of 2 s, set through the
    // environment, ends it. Both inputs fail because both use the same script; the second one's
    // Failed line shows that the batch went on.
    c.push_back(
        {"StoppedEncoderIsStoppedAndThePassGoesOn",
         {},
         [](World& w, RunOptions& o) {
             // Writes a little, then stops itself as SIGSTOP would.
             o.encoder = w.encoderScript(QStringLiteral("echo scanning\n"
                                                        "head -c 20000 /dev/urandom > "
                                                        "\"$out\"\n"
                                                        "kill -STOP $$\n"
                                                        "exit 0\n"));
             o.environment = {QStringLiteral("KORVALIN_SILENCE_LIMIT=2")};
             const QString second = w.clip(QStringLiteral("src/second.mp4"));
             return QStringList{w.clip(QStringLiteral("src/film.mp4")), second};
         },
         -1,
         {},
         {},
         {},
         [](const World& w, const RunResult& r) {
             EXPECT_TRUE(r.out.contains(QStringLiteral("Failed: ") + w.path("src/film.mp4") +
                                        QStringLiteral(" (no progress for 2 s)")))
                 << r.out.toStdString();
             // The next entry was worked too.
             EXPECT_TRUE(r.out.contains(QStringLiteral("Failed: ") + w.path("src/second.mp4")))
                 << r.out.toStdString();
         }});

    // languages/ is changed from a link into a folder of its own, holding a 3 GiB sparse file and
    // a link to /dev/zero, which never ends when read. The run must still succeed and log the
    // large file as skipped.
    c.push_back({"HugeLanguageFilesAreSkipped",
                 {},
                 [](World& w, RunOptions&) {
                     QFile::remove(w.path("app/languages"));
                     QDir().mkpath(w.path("app/languages"));
                     QFile huge(w.path("app/languages/huge.txt"));
                     if (huge.open(QIODevice::WriteOnly))
                         huge.resize(3LL * 1024 * 1024 * 1024); // sparse: no disk taken
                     QFile::link(QStringLiteral("/dev/zero"), w.path("app/languages/zero.txt"));
                     return QStringList{w.clip(QStringLiteral("src/film.mp4"))};
                 },
                 0,
                 {},
                 {QStringLiteral("^src/film\\.mkv$")},
                 {},
                 [](const World& w, const RunResult&) {
                     EXPECT_TRUE(w.log().contains(
                         QStringLiteral(" Language file skipped (too large or unreadable): ") +
                         w.path("app/languages/huge.txt")));
                 }});

    c.push_back(
        {"SettingsFileInUtf16IsKeptAside",
         {},
         [](World& w, RunOptions&) {
             // FF FE is the UTF-16 little-endian byte order mark, and each ASCII byte followed by
             // a NUL is its UTF-16LE form.
             QByteArray utf16("\xFF\xFE");
             for (const char ch : QByteArray("[Korvalin]\r\nFormat=mkv\r\n")) {
                 utf16 += ch;
                 utf16 += '\0';
             }
             writeFile(w.path("app/kv.ini"), utf16);
             // A copy outside app/ keeps the original bytes, so the check can compare the file set
             // aside against them.
             writeFile(w.path("kv-original"), utf16);
             return QStringList{w.clip(QStringLiteral("src/film.mp4"))};
         },
         0,
         {QStringLiteral("^kv-original$")},
         {QStringLiteral("^src/film\\.mkv$")},
         {},
         [](const World& w, const RunResult& r) {
             // The unreadable file must be moved aside byte for byte to kv.ini.bad, reported once,
             // and replaced by a fresh settings file.
             QFile bad(w.path("app/kv.ini.bad"));
             QFile original(w.path("kv-original"));
             ASSERT_TRUE(bad.open(QIODevice::ReadOnly));
             ASSERT_TRUE(original.open(QIODevice::ReadOnly));
             EXPECT_EQ(bad.readAll(), original.readAll());
             EXPECT_EQ(r.err.count(QStringLiteral("could not be read as a settings file")), 1)
                 << r.err.toStdString();
             QFile fresh(w.path("app/kv.ini"));
             ASSERT_TRUE(fresh.open(QIODevice::ReadOnly));
             EXPECT_TRUE(fresh.readAll().startsWith("[Korvalin]"));
         }});

    // With a folder at log.txt every open for writing fails, and the error must be reported once,
    // not once per line written.
    c.push_back(
        {"UnwritableRunLogIsReportedOnce",
         {},
         [](World& w, RunOptions&) {
             // A folder where log.txt should go: every write fails.
             QDir().mkpath(w.path("app/log.txt"));
             return QStringList{w.clip(QStringLiteral("src/film.mp4"))};
         },
         0,
         {},
         {QStringLiteral("^src/film\\.mkv$")},
         {},
         [](const World& w, const RunResult& r) {
             EXPECT_EQ(r.err.count(QStringLiteral("Cannot write ") + w.path("app/log.txt")), 1)
                 << r.err.toStdString();
         }});

    // A password that cannot be confirmed: no archive, and the film stays.
    const auto noArchiveMade = [](const World&, const RunResult& r) {
        EXPECT_TRUE(r.err.contains(QStringLiteral("The stored archive password cannot be read")))
            << r.err.toStdString();
        EXPECT_TRUE(r.out.contains(QStringLiteral("(the archive was not made: ")))
            << r.out.toStdString();
    };
    // The password is enciphered under the built-in passphrase, but PasswordKey names another
    // passphrase. With DeleteAfter=1 the source film must still survive, since it is not in
    // mayChange, and film.mkv must appear.
    c.push_back(
        {"PasswordUnderAnotherKeyMakesNoArchiveAndKeepsTheFilm",
         {QStringLiteral("Split=1"), QStringLiteral("SplitSize=0"), QStringLiteral("DeleteAfter=1"),
          QStringLiteral("Encryption=2"),
          QStringLiteral("Password=") +
              encipherStoredPassword(QStringLiteral("film night"), builtInArchivePassphrase()),
          QStringLiteral("PasswordKey=AnotherPassphraseChosenLater")},
         [](World& w, RunOptions&) { return QStringList{w.clip(QStringLiteral("src/film.mp4"))}; },
         -1,
         {},
         {QStringLiteral("^src/film\\.mkv$")},
         {},
         noArchiveMade});

    // A changed PasswordKey under which the stored value still deciphers to
    // well-formed padding: only the check value stored beside it tells.
    const QString stored =
        encipherStoredPassword(QStringLiteral("film night"), builtInArchivePassphrase());
    QString luckyKey;
    // Tries up to 100000 numbered keys and keeps the first one under which storedPasswordReadable
    // accepts the stored value. This search runs once, when the suite's cases are built.
    for (int i = 0; luckyKey.isEmpty() && i < 100000; ++i) {
        const QByteArray key = "AnotherKeyNumber" + QByteArray::number(i);
        if (storedPasswordReadable(stored, key))
            luckyKey = QString::fromLatin1(key);
    }
    // The check value is computed under the built-in passphrase, so it disagrees with the lucky
    // key even though the padding passes. The expected outcome is the same as in the case above.
    c.push_back(
        {"PasswordUnderAKeyThatPassesThePaddingMakesNoArchive",
         {QStringLiteral("Split=1"), QStringLiteral("SplitSize=0"), QStringLiteral("DeleteAfter=1"),
          QStringLiteral("Encryption=2"), QStringLiteral("Password=") + stored,
          QStringLiteral("PasswordCheck=") + passwordCheckValue(stored, builtInArchivePassphrase()),
          QStringLiteral("PasswordKey=") + luckyKey},
         [](World& w, RunOptions&) { return QStringList{w.clip(QStringLiteral("src/film.mp4"))}; },
         -1,
         {},
         {QStringLiteral("^src/film\\.mkv$")},
         {},
         noArchiveMade});

    // The encoder writes 300000 bytes against a 100000-byte limit, so its write fails and it exits
    // 1. No new entry of any kind may appear.
    c.push_back({"FullDiskLeavesNoFilm",
                 {},
                 [](World& w, RunOptions& o) {
                     o.encoder = w.fakeEncoder(300000, 0);
                     o.fileSizeLimit = 100000;
                     return QStringList{w.clip(QStringLiteral("src/film.mp4"))};
                 },
                 -1,
                 {},
                 {},
                 {}});

    // One case per signal. Each expects the program to end itself with 128 plus the signal's
    // number, such as 143 for SIGTERM, and to name the signal both on stderr and in its log.
    for (const int s : {SIGTERM, SIGINT, SIGHUP}) {
        c.push_back({s == SIGTERM  ? "SigtermMidEncode"
                     : s == SIGINT ? "SigintMidEncode"
                                   : "SighupMidEncode",
                     {},
                     [s](World& w, RunOptions& o) {
                         const QString partial = w.path("src/film.kvpart.mkv");
                         // The signal is sent once the partial file has its first bytes, so the
                         // encode is under way. A 20 s clip at 320x240 keeps the encode running
                         // long enough to be caught.
                         o.interruption = {s, [partial] { return sizeOf(partial) > 0; }};
                         return QStringList{w.clip(QStringLiteral("src/film.mp4"), 20, 320, 240)};
                     },
                     128 + s,
                     {},
                     {},
                     {},
                     [s](const World& w, const RunResult& r) {
                         EXPECT_TRUE(r.interrupted);
                         const QString line = QStringLiteral("Interrupted by ") +
                                              QLatin1String(s == SIGTERM  ? "SIGTERM"
                                                            : s == SIGINT ? "SIGINT"
                                                                          : "SIGHUP");
                         EXPECT_TRUE(r.err.contains(line)) << r.err.toStdString();
                         EXPECT_TRUE(w.log().contains(line));
                     }});
    }

    c.push_back({"EncoderKilledMidEncodeLeavesNoFilm",
                 {},
                 [](World& w, RunOptions& o) {
                     const QString partial = w.path("src/film.kvpart.mkv");
                     // `instead` kills only the encoder writing the partial file. The program
                     // keeps running and must report the film as failed, leaving no new entry
                     // behind.
                     o.interruption = {SIGKILL, [partial] { return sizeOf(partial) > 0; },
                                       [partial] { killWriterOf(partial); }};
                     return QStringList{w.clip(QStringLiteral("src/film.mp4"), 20, 320, 240)};
                 },
                 -1,
                 {},
                 {},
                 {},
                 [](const World& w, const RunResult& r) {
                     EXPECT_TRUE(r.interrupted);
                     EXPECT_TRUE(r.out.contains(QStringLiteral("Failed: ") +
                                                w.path("src/film.mp4") +
                                                QStringLiteral(" (the encoder was stopped")))
                         << r.out.toStdString();
                 }});

    c.push_back({"SigtermDuringASplitArchive",
                 {QStringLiteral("Split=1"), QStringLiteral("SplitSize=1")},
                 [](World& w, RunOptions& o) {
                     // Just over the size below which nothing is split.
                     o.encoder = w.fakeEncoder(106 * 1024 * 1024, 0, "/dev/zero");
                     // Waiting for the first partial volume means the film is already whole when
                     // the signal lands in the middle of the archive.
                     const QString volume = w.path("src/film.kvpart.z01");
                     o.interruption = {SIGTERM, [volume] { return sizeOf(volume) > 0; }};
                     return QStringList{w.clip(QStringLiteral("src/film.mp4"))};
                 },
                 128 + SIGTERM,
                 {},
                 // The complete film stays; no volume does.
                 {QStringLiteral("^src/film\\.mkv$")},
                 {},
                 [](const World&, const RunResult& r) { EXPECT_TRUE(r.interrupted); }});

    // Downloads: yt-dlp repeats the address in its console, so nothing in it
    // may name a file; the download never replaces one.
    const QString victimLine = QStringLiteral("[download] Destination: ../outside/precious.txt");
    // Two ways to attach a forged download line to a served address: as query text after an
    // ampersand, and after a newline. The newline case accepts any status; the other must succeed.
    for (const QString& joint : {QStringLiteral("?youtube.com&"), QStringLiteral("\n")}) {
        c.push_back({joint == QStringLiteral("\n") ? "NewlineInAnAddressNamesNoFile"
                                                   : "AddressNamesNoFileToDelete",
                     {},
                     [joint, victimLine](World& w, RunOptions&) {
                         w.settings({QStringLiteral("OutputFolder=") + w.path("out/")});
                         writeFile(w.path("outside/precious.txt"), noise(k300KiB, 7));
                         return QStringList{w.serve(QStringLiteral("clip.mp4")) + joint +
                                            victimLine};
                     },
                     joint == QStringLiteral("\n") ? -2 : 0,
                     {QStringLiteral("^out/[^/]*\\.mp4$"), QStringLiteral("^srv/")},
                     {},
                     {},
                     [](const World& w, const RunResult&) {
                         // The precious file must still be there at 307200 bytes; the snapshot
                         // also guards its content.
                         EXPECT_EQ(sizeOf(w.path("outside/precious.txt")), k300KiB);
                     }});
    }

    c.push_back({"DownloadTakesAFreeNameBesideTheUsersFile",
                 {},
                 [](World& w, RunOptions&) {
                     w.settings({QStringLiteral("OutputFolder=") + w.path("out/")});
                     // The user's file already has the name the download would take, so the
                     // download must go to clip-clip plus a six-character tag, leaving the user's
                     // file unchanged.
                     writeFile(w.path("out/clip-clip.mp4"), noise(k300KiB, 8));
                     return QStringList{w.serve(QStringLiteral("clip.mp4"))};
                 },
                 0,
                 {QStringLiteral("^srv/")},
                 {QStringLiteral("^out/clip-clip_[a-z0-9]{6}\\.mp4$")},
                 {}});

    c.push_back({"FullDiskFailsADownloadAndLeavesNothing",
                 {},
                 [](World& w, RunOptions& o) {
                     w.settings({QStringLiteral("OutputFolder=") + w.path("out/")});
                     const QString address = w.serve(QStringLiteral("clip.mp4"));
                     // Half the clip's size: the download cannot complete, so the program must
                     // fail it and keep nothing new apart from srv/ entries.
                     o.fileSizeLimit = sizeOf(w.path("srv/clip.mp4")) / 2;
                     return QStringList{address};
                 },
                 -1,
                 {QStringLiteral("^srv/")},
                 {},
                 {},
                 [](const World& w, const RunResult& r) {
                     EXPECT_TRUE(r.out.contains(QStringLiteral("Failed: ") +
                                                w.server->url(QStringLiteral("clip.mp4"))))
                         << r.out.toStdString();
                     EXPECT_FALSE(r.out.contains(QStringLiteral("Downloaded: ")));
                 }});

    c.push_back({"SigtermMidDownloadLeavesNothing",
                 {},
                 [](World& w, RunOptions& o) {
                     w.settings({QStringLiteral("OutputFolder=") + w.path("out/")});
                     const QString out = w.path("out");
                     // Polls for any .part file below out/ that holds bytes. The slow address
                     // delivers data slowly, so the signal lands in the middle of the download.
                     o.interruption = {SIGTERM, [out] {
                                           const QStringList parts =
                                               filesBelow(out, QStringLiteral(".part"));
                                           return !parts.isEmpty() && sizeOf(parts[0]) > 0;
                                       }};
                     return QStringList{w.serve(QStringLiteral("slow/big.mp4"))};
                 },
                 128 + SIGTERM,
                 {QStringLiteral("^srv/")},
                 {},
                 {},
                 [](const World&, const RunResult& r) {
                     EXPECT_TRUE(r.interrupted);
                     EXPECT_TRUE(r.err.contains(QStringLiteral("Interrupted by SIGTERM")))
                         << r.err.toStdString();
                 }});

    // A saved report replaces only a regular file, and only once complete.
    struct ReportTarget {
        const char* name;
        std::function<void(World&)> lay;
        int status;
    };
    // Each target lays something at out/report.txt and names the status it expects: 0 only where
    // an earlier regular report may be replaced, and 1 for a pipe, for links and for a full disk.
    const std::vector<ReportTarget> targets = {
        {"ReportSavedOverAnEarlierReport",
         [](World& w) { writeFile(w.path("out/report.txt"), "an earlier report\n"); }, 0},
        {"ReportNeverReplacesAPipe",
         [](World& w) { ::mkfifo(QFile::encodeName(w.path("out/report.txt")).constData(), 0644); },
         1},
        {"ReportNeverWritesThroughALink",
         [](World& w) {
             writeFile(w.path("outside/notes.txt"), noise(4096, 9));
             QFile::link(QStringLiteral("../outside/notes.txt"), w.path("out/report.txt"));
         },
         1},
        {"ReportNeverWritesThroughADanglingLink",
         [](World& w) {
             QFile::link(QStringLiteral("../outside/nothing.txt"), w.path("out/report.txt"));
         },
         1},
        {"ReportOnAFullDiskKeepsTheEarlierOne",
         [](World& w) { writeFile(w.path("out/report.txt"), noise(k300KiB, 10)); }, 1},
    };
    for (const ReportTarget& target : targets) {
        // Only the replacing target lists report.txt in mayChange; every other target must leave
        // what it laid down untouched.
        const bool replaces = target.status == 0;
        c.push_back({target.name,
                     {},
                     [target](World& w, RunOptions& o) {
                         target.lay(w);
                         o.options = {QStringLiteral("--report"), QStringLiteral("--save"),
                                      w.path("out/report.txt")};
                         // Chosen by name. The full-disk target gets a 200-byte limit, below its
                         // 300 KiB earlier report; the replacing case, by contrast, requires the
                         // finished report to be larger than 200 bytes.
                         if (QByteArray(target.name).contains("FullDisk"))
                             o.fileSizeLimit = 200;
                         return QStringList{w.clip(QStringLiteral("src/film.mp4"))};
                     },
                     target.status,
                     {},
                     {},
                     replaces ? QStringList{QStringLiteral("out/report.txt")} : QStringList{},
                     [replaces](const World& w, const RunResult& r) {
                         if (replaces) {
                             EXPECT_TRUE(isPlainFile(w.path("out/report.txt")));
                             EXPECT_GT(sizeOf(w.path("out/report.txt")), 200);
                         } else {
                             EXPECT_TRUE(r.err.contains(QStringLiteral("Cannot write ") +
                                                        w.path("out/report.txt")))
                                 << r.err.toStdString();
                         }
                         // No target may create the dangling link's destination.
                         EXPECT_FALSE(QFileInfo::exists(w.path("outside/nothing.txt")));
                     }});
    }

    // Names that are all extension: every film gets a name of its own, and
    // the encoder writes only the partial file reserved for it.
    c.push_back({"NamesWithAnEmptyBaseWriteOnlyTheirReservedFile",
                 {},
                 [](World& w, RunOptions&) {
                     // The three links, all pointing to the same precious file, sit at names that
                     // the dot-only inputs' outputs or partial files could take. The outputs must
                     // keep the whole input name, so ..mp4 becomes ..mp4.mkv while .hidden.mp4
                     // becomes .hidden.mkv.
                     writeFile(w.path("outside/precious.txt"), noise(k300KiB, 11));
                     for (const char* planted : {"src/.mkv", "src/.mkv.kv.mkv", "src/.kvpart.mkv"})
                         QFile::link(QStringLiteral("../outside/precious.txt"), w.path(planted));
                     return QStringList{w.clip(QStringLiteral("src/.hidden.mp4")),
                                        w.clip(QStringLiteral("src/..mp4")),
                                        w.clip(QStringLiteral("src/.mp4"))};
                 },
                 0,
                 {},
                 {QStringLiteral("^src/\\.hidden\\.mkv$"), QStringLiteral("^src/\\.\\.mp4\\.mkv$"),
                  QStringLiteral("^src/\\.mp4\\.mkv$")},
                 {}});

    c.push_back({"NameTooLongForItsPartialFileFailsWithWhy",
                 {},
                 [](World& w, RunOptions&) {
                     // 246 letters plus .mp4 makes a 250-byte name, and the finished .mkv name is
                     // also 250 bytes, under the usual 255-byte limit of Linux file systems. The
                     // partial name adds .kvpart.mkv for 257 bytes, which is over that limit, so
                     // the run must fail and say why.
                     return QStringList{w.clip(QStringLiteral("src/") + QString(246, u'a') +
                                               QStringLiteral(".mp4"))};
                 },
                 -1,
                 {},
                 {},
                 {},
                 [](const World&, const RunResult& r) {
                     EXPECT_TRUE(r.out.contains(QStringLiteral("the name is too long")))
                         << r.out.toStdString();
                 }});

    // Rips: tracks are written under partial names and take their names
    // only whole; a link at a track's name is a taken name.
    for (const int s : {SIGTERM, SIGINT}) {
        // Two 30 s tracks. The signal is sent once any .mp3 below out/ has bytes, and the program
        // must end with 128 plus the signal and say that unfinished work was not kept.
        c.push_back({s == SIGTERM ? "SigtermMidRip" : "SigintMidRip",
                     {},
                     [s](World& w, RunOptions& o) {
                         const QString out = w.path("out");
                         o.interruption = {s, [out] {
                                               const QStringList parts =
                                                   filesBelow(out, QStringLiteral(".mp3"));
                                               return !parts.isEmpty() && sizeOf(parts[0]) > 0;
                                           }};
                         return w.ripOf({30, 30}, o);
                     },
                     128 + s,
                     {},
                     {},
                     {},
                     [](const World&, const RunResult& r) {
                         EXPECT_TRUE(r.interrupted);
                         EXPECT_TRUE(
                             r.err.contains(QStringLiteral("unfinished work was not kept")));
                     }});
    }

    c.push_back({"FullDiskDuringARipWritesNoTrack",
                 {},
                 [](World& w, RunOptions& o) {
                     // 5 s at 128 kbit/s is some 80 KB: the disk takes 60.
                     o.fileSizeLimit = 60000;
                     return w.ripOf({5}, o);
                 },
                 -1,
                 {},
                 {},
                 {},
                 [](const World&, const RunResult& r) {
                     EXPECT_FALSE(r.out.contains(QStringLiteral("Done:"))) << r.out.toStdString();
                     EXPECT_TRUE(r.err.contains(QStringLiteral("Failed: "))) << r.err.toStdString();
                 }});

    c.push_back({"RipNeverWritesThroughALinkAtATrackName",
                 {},
                 [](World& w, RunOptions& o) {
                     // A dangling link sits at the first track's usual name. Both tracks must then
                     // carry a three-character tag, and the link's target must not be created.
                     QFile::link(QStringLiteral("../outside/nothing.mp3"),
                                 w.path("out/Korvalin_CDRip_Track1.mp3"));
                     return w.ripOf({1, 1}, o);
                 },
                 0,
                 {},
                 {QStringLiteral("^out/Korvalin_CDRip_[a-z0-9]{3}_Track1\\.mp3$"),
                  QStringLiteral("^out/Korvalin_CDRip_[a-z0-9]{3}_Track2\\.mp3$")},
                 {},
                 [](const World& w, const RunResult&) {
                     EXPECT_FALSE(QFileInfo::exists(w.path("outside/nothing.mp3")));
                 }});

    // What is not a regular file is never opened as an input or settings: a
    // FIFO would block the open for good.
    const auto makeFifo = [](const QString& path) {
        // mkfifo does not replace an existing entry, so anything already at the path, such as the
        // kv.ini written by the test body, is removed first.
        QFile::remove(path);
        ::mkfifo(QFile::encodeName(path).constData(), 0644);
    };
    c.push_back({"FifoAsARipSourceIsRefused",
                 {},
                 [makeFifo](World& w, RunOptions& o) {
                     // A FIFO at the cue path, with no file arguments. The rip must fail; opening
                     // and blocking on the FIFO would instead run into the three-minute limit in
                     // finish.
                     makeFifo(w.path("src/fifo.cue"));
                     setRipSource(o, w.path("src/fifo.cue"));
                     return QStringList{};
                 },
                 -1,
                 {},
                 {},
                 {}});
    c.push_back({"FifoBesideACueIsRefused",
                 {},
                 [makeFifo](World& w, RunOptions& o) {
                     // A real cue is written together with its .bin, then the .bin is replaced by
                     // a FIFO. The options ripOf set stay in force.
                     w.ripOf({1}, o);
                     makeFifo(w.path("src/disc.bin"));
                     return QStringList{};
                 },
                 -1,
                 {},
                 {},
                 {}});
    for (const bool link : {false, true}) {
        c.push_back(
            {link ? "SettingsFileThatIsALinkIsKeptAside" : "SettingsFileThatIsAFifoIsKeptAside",
             {},
             [makeFifo, link](World& w, RunOptions&) {
                 if (link) {
                     writeFile(w.path("outside/notes.txt"), "my notes\r\nsecond line\n");
                     QFile::remove(w.path("app/kv.ini"));
                     QFile::link(QStringLiteral("../outside/notes.txt"), w.path("app/kv.ini"));
                 } else {
                     makeFifo(w.path("app/kv.ini"));
                 }
                 return QStringList{w.clip(QStringLiteral("src/film.mp4"))};
             },
             0,
             {},
             {QStringLiteral("^src/film\\.mkv$")},
             {},
             [link](const World& w, const RunResult& r) {
                 EXPECT_EQ(r.err.count(QStringLiteral("could not be read as a settings file")), 1)
                     << r.err.toStdString();
                 // kv.ini.bad must be the entry itself moved aside: the link for the link case,
                 // and for the FIFO case an existing entry that is not a regular file. A plain
                 // kv.ini must take its place.
                 const QFileInfo bad(w.path("app/kv.ini.bad"));
                 EXPECT_TRUE(link ? bad.isSymLink() : !bad.isFile() && bad.exists());
                 EXPECT_TRUE(isPlainFile(w.path("app/kv.ini")));
             }});
    }

    // Hung tools are stopped after the silence limit, and no tool outlives
    // the program.
    c.push_back({"HungDownloaderIsStopped",
                 {},
                 [](World& w, RunOptions& o) {
                     // A 3 s silence limit must stop the hung downloader, and afterwards no sleep
                     // process of this test may remain in /proc.
                     w.settings({QStringLiteral("OutputFolder=") + w.path("out/")});
                     const QString address = w.serve(QStringLiteral("clip.mp4"));
                     w.hungTool("youtube-dl");
                     o.environment = {QStringLiteral("KORVALIN_SILENCE_LIMIT=3")};
                     return QStringList{address};
                 },
                 -1,
                 {QStringLiteral("^srv/")},
                 {},
                 {},
                 [](const World&, const RunResult& r) {
                     EXPECT_TRUE(r.out.contains(QStringLiteral("Failed: "))) << r.out.toStdString();
                     EXPECT_EQ(hungToolsRunning(), 0);
                 }});
    c.push_back({"HungLameInARipIsStopped",
                 {},
                 [](World& w, RunOptions& o) {
                     w.hungTool("lame");
                     o.environment = {QStringLiteral("KORVALIN_SILENCE_LIMIT=3")};
                     return w.ripOf({5, 5}, o);
                 },
                 -1,
                 {},
                 {},
                 {},
                 [](const World&, const RunResult& r) {
                     EXPECT_TRUE(r.err.contains(QStringLiteral("Failed: "))) << r.err.toStdString();
                     EXPECT_EQ(hungToolsRunning(), 0);
                 }});
    c.push_back({"SigtermDuringARipWithHungEncodersLeavesNoEncoder",
                 {},
                 [](World& w, RunOptions& o) {
                     w.hungTool("lame");
                     // The signal is sent once the hung encoder is running. The check then waits
                     // 200 ms so that processes the program ended have time to disappear from
                     // /proc.
                     o.interruption = {SIGTERM, [] { return hungToolsRunning() > 0; }};
                     return w.ripOf({5, 5}, o);
                 },
                 128 + SIGTERM,
                 {},
                 {},
                 {},
                 [](const World&, const RunResult& r) {
                     EXPECT_TRUE(r.interrupted);
                     QThread::msleep(200);
                     EXPECT_EQ(hungToolsRunning(), 0);
                 }});

    // The script prints 64 MiB of x with no line end on stdout before writing the film. Reading
    // that output must finish within the three-minute limit in finish, and the run must still
    // succeed.
    c.push_back({"EndlessToolLineIsReadInLinearTime",
                 {},
                 [](World& w, RunOptions& o) {
                     // 64 MB without a line end, then the film.
                     o.encoder = w.encoderScript(
                         QStringLiteral("head -c 67108864 /dev/zero | tr '\\0' x\n"
                                        "head -c 150000 /dev/urandom > \"$out\"\n"));
                     return QStringList{w.clip(QStringLiteral("src/film.mp4"))};
                 },
                 0,
                 {},
                 {QStringLiteral("^src/film\\.mkv$")},
                 {}});

    c.push_back({"NewlineInANameCannotFakeAResultLine",
                 {},
                 [](World& w, RunOptions&) {
                     // The clip's file name itself contains a newline followed by text shaped like
                     // a result line.
                     return QStringList{w.clip(QStringLiteral("src/x\nDone: fake -> forged.mp4"))};
                 },
                 0,
                 {},
                 {QStringLiteral("^src/x\nDone: fake -> forged\\.mkv$")},
                 {},
                 [](const World&, const RunResult& r) {
                     // No output line may start like the forged result. The name must instead
                     // appear with its newline shown as the two characters backslash and n.
                     for (const QString& line : r.out.split(u'\n'))
                         EXPECT_FALSE(line.startsWith(QStringLiteral("Done: fake")))
                             << r.out.toStdString();
                     EXPECT_TRUE(r.out.contains(QStringLiteral("x\\nDone: fake")));
                 }});
    return c;
}

// Lets googletest print a case by its name in failure messages instead of dumping its bytes.
void PrintTo(const SafetyCase& sc, std::ostream* os) {
    *os << sc.name;
}

class Safety : public ::testing::TestWithParam<SafetyCase> {};

TEST_P(Safety, UserFilesStayAndOnlyFinishedWorkAppears) {
    const SafetyCase& sc = GetParam();
    World w;
    ASSERT_TRUE(w.dir.isValid());
    // Written before prepare, which may overwrite kv.ini, as the rip, download and settings-file
    // cases do.
    w.settings(sc.settings);
    RunOptions options;
    const QStringList files = sc.prepare(w, options);
    for (const QString& f : files) {
        // Each input must exist unless it is an address; this catches a clip whose copy failed.
        ASSERT_TRUE(f.contains(QStringLiteral("://")) || QFileInfo::exists(f)) << f.toStdString();
    }
    // app/ and the script belong to the test's machinery and may change freely; every other entry
    // is treated as the user's.
    const QStringList skip = {QStringLiteral("app"), QStringLiteral("fake-encoder")};
    const test::Snapshot before = test::takeSnapshot(w.root, skip);

    const RunResult r = runProgram(w, files, options);

    const test::Snapshot after = test::takeSnapshot(w.root, skip);
    const test::SnapshotChange change = test::compareSnapshots(before, after);
    // The same change, except that bytesChanged counts only entries outside mayChange, measured by
    // their size before the run.
    test::SnapshotChange userChange = change;
    userChange.bytesChanged = 0;
    for (const QString& path : change.changed)
        if (!sc.mayChange.contains(path))
            userChange.bytesChanged += before.value(path).size;
    printFigures(sc.name, before, userChange);
    // -1 asks for any non-zero status, and -2 skips the status check altogether.
    if (sc.status >= 0) {
        EXPECT_EQ(r.status, sc.status) << r.out.toStdString() << r.err.toStdString();
    } else if (sc.status == -1) {
        EXPECT_NE(r.status, 0) << r.out.toStdString() << r.err.toStdString();
    }

    // Every changed or vanished entry must be one the case allows.
    for (const QString& path : change.changed)
        EXPECT_TRUE(sc.mayChange.contains(path)) << "changed or lost: " << path.toStdString();
    // An unanchored pattern would match anywhere in the relative path, which is why the cases
    // anchor theirs.
    for (const QString& path : change.added) {
        bool allowed = false;
        for (const QString& pattern : sc.mayAppear + sc.mustAppear)
            allowed = allowed || QRegularExpression(pattern).match(path).hasMatch();
        EXPECT_TRUE(allowed) << "new: " << path.toStdString();
    }
    // Each required pattern needs at least one matching new entry, so an output that was silently
    // skipped fails the case.
    for (const QString& pattern : sc.mustAppear) {
        bool found = false;
        for (const QString& path : change.added)
            found = found || QRegularExpression(pattern).match(path).hasMatch();
        EXPECT_TRUE(found) << "missing: " << pattern.toStdString() << "\n"
                           << r.out.toStdString() << r.err.toStdString();
    }
    // No half-done work under any name after an orderly end.
    if (r.status != 128 + SIGKILL) {
        // A status of 128 + SIGKILL, which finish also gives to any crash, lifts this check: only
        // a killed run may leave files marked .kvpart.
        for (const QString& path : change.added)
            EXPECT_FALSE(path.contains(QStringLiteral(".kvpart"))) << path.toStdString();
    }
    if (sc.check)
        sc.check(w, r);
}

// Builds all cases once and names each test after its case, so case names must be unique and use
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, Safety, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<SafetyCase>& info) {
                             return std::string(info.param.name);
                         });

// SIGKILL gives no chance to clean up: only files with the partial mark may
// remain, never one under the film's name, and the next start removes
// them, but never a file of that form it did not write.
TEST(SafetyKill, KilledRunLeavesOnlyMarkedPartialsThatTheNextStartRemoves) {
    World w;
    w.settings({});
    // A file with the partial mark that the program never wrote; the cleanup on the next start
    // must leave it in place.
    writeFile(w.path("src/other.kvpart.mkv"), noise(k300KiB, 6));
    const QString source = w.clip(QStringLiteral("src/film.mp4"), 20, 320, 240);
    const QStringList skip = {QStringLiteral("app")};
    const test::Snapshot before = test::takeSnapshot(w.root, skip);

    RunOptions options;
    const QString partial = w.path("src/film.kvpart.mkv");
    // The signal goes to the program itself, so the encoder is not killed directly.
    options.interruption = {SIGKILL, [partial] { return sizeOf(partial) > 0; }};
    const RunResult killed = runProgram(w, {source}, options);
    EXPECT_TRUE(killed.interrupted);
    EXPECT_FALSE(QFileInfo::exists(w.path("src/film.mkv")));
    test::SnapshotChange change = compareSnapshots(before, test::takeSnapshot(w.root, skip));
    // After the kill nothing of the user's may have changed, and every new entry must carry the
    // .kvpart mark.
    EXPECT_TRUE(change.changed.isEmpty()) << change.changed.join(u',').toStdString();
    for (const QString& path : change.added)
        EXPECT_TRUE(path.contains(QStringLiteral(".kvpart"))) << path.toStdString();

    // The encoder dies with the program; give its files a moment to settle.
    QThread::msleep(300);
    // A run with no inputs only does the start-up cleanup. Afterwards the world must match the
    // first snapshot exactly, the planted file included.
    const RunResult next = runProgram(w, {});
    EXPECT_EQ(next.status, 0) << next.err.toStdString();
    change = compareSnapshots(before, test::takeSnapshot(w.root, skip));
    printFigures("KilledRunThenNextStart", before, change);
    EXPECT_TRUE(change.changed.isEmpty()) << change.changed.join(u',').toStdString();
    EXPECT_TRUE(change.added.isEmpty()) << change.added.join(u',').toStdString();
    EXPECT_TRUE(QFileInfo::exists(w.path("src/other.kvpart.mkv")));
    // The log must name the removed partial file of the killed run.
    EXPECT_TRUE(
        w.log().contains(QStringLiteral("Partial file of an earlier run removed: ") + partial));
}

// A rip killed with SIGKILL leaves only marked partial tracks, and the next
// start removes them.
TEST(SafetyKill, KilledRipLeavesOnlyMarkedPartialsThatTheNextStartRemoves) {
    World w;
    RunOptions options;
    // ripOf sets --rip in the options before the interruption is added, so the killed run rips the
    // disc. It is called before the snapshot, so the cue and .bin count as the user's files.
    w.ripOf({30, 30}, options);
    const QStringList skip = {QStringLiteral("app")};
    const test::Snapshot before = test::takeSnapshot(w.root, skip);
    const QString out = w.path("out");
    options.interruption = {SIGKILL, [out] {
                                const QStringList parts = filesBelow(out, QStringLiteral(".mp3"));
                                return !parts.isEmpty() && sizeOf(parts[0]) > 0;
                            }};
    const RunResult killed = runProgram(w, {}, options);
    EXPECT_TRUE(killed.interrupted);
    test::SnapshotChange change = compareSnapshots(before, test::takeSnapshot(w.root, skip));
    EXPECT_TRUE(change.changed.isEmpty()) << change.changed.join(u',').toStdString();
    for (const QString& path : change.added)
        EXPECT_TRUE(path.contains(QStringLiteral(".kvpart"))) << path.toStdString();

    QThread::msleep(300); // the encoders die with the program
    // Default options carry no --rip, so this run only does the start-up cleanup.
    const RunResult next = runProgram(w, {});
    EXPECT_EQ(next.status, 0) << next.err.toStdString();
    change = compareSnapshots(before, test::takeSnapshot(w.root, skip));
    printFigures("KilledRipThenNextStart", before, change);
    EXPECT_TRUE(change.changed.isEmpty()) << change.changed.join(u',').toStdString();
    EXPECT_TRUE(change.added.isEmpty()) << change.added.join(u',').toStdString();
}

// Two instances converting movie.mp4 and movie.mov into one folder at once
// each get a film of their own.
TEST(SafetyParallel, TwoInstancesNeverShareAnOutputName) {
    World w;
    w.settings({QStringLiteral("OutputFolder=") + w.path("out/")});
    const QString a = w.clip(QStringLiteral("src/movie.mp4"), 2);
    const QString b = w.clip(QStringLiteral("src/movie.mov"), 2);
    const test::Snapshot before = test::takeSnapshot(w.root, {QStringLiteral("app")});
    // Both processes start before either is awaited, so the two runs overlap. movie.mp4 and
    // movie.mov would both become movie.mkv in out/.
    QProcess* first = startProgram(w, {a}, {});
    QProcess* second = startProgram(w, {b}, {});
    const RunResult ra = finish(first);
    const RunResult rb = finish(second);
    EXPECT_EQ(ra.status, 0) << ra.out.toStdString() << ra.err.toStdString();
    EXPECT_EQ(rb.status, 0) << rb.out.toStdString() << rb.err.toStdString();
    const test::SnapshotChange change =
        compareSnapshots(before, test::takeSnapshot(w.root, {QStringLiteral("app")}));
    printFigures("TwoInstances", before, change);
    EXPECT_TRUE(change.changed.isEmpty());
    const QStringList films = QDir(w.path("out")).entryList({QStringLiteral("*.mkv")}, QDir::Files);
    EXPECT_EQ(films.size(), 2) << films.join(u',').toStdString();
    // Each run's result name is the text after its first " -> " up to the line end. The two names
    // must differ, and two .mkv files must exist.
    const QString outA = ra.out.section(QStringLiteral(" -> "), 1).section(u'\n', 0, 0);
    const QString outB = rb.out.section(QStringLiteral(" -> "), 1).section(u'\n', 0, 0);
    EXPECT_NE(outA, outB);
}

} // namespace
} // namespace kv
