#pragma once

#include "jobs/runner/ConsoleLines.h"
#include "jobs/runner/ToolRunner.h"

#include <QObject>
#include <QProcess>
#include <QTimer>

#include <chrono>

namespace kv {

// The ToolRunner over QProcess. The tool gets /dev/null as standard input
// (it reads end-of-file at once, so a tool waiting for key commands never
// waits) and one pipe for standard output and standard error together, so
// its lines arrive in the order it wrote them, as a console shows them: the
// encoder's "\r" progress goes to stdout and its log to stderr, and the
// downloader's "ERROR:" lines go to stderr. Without an onRead handler at
// start the output is thrown away (/dev/null).
//
// Events come on the thread that owns the runner, never from inside
// start() or stop(). After start() returned true exactly one end event
// follows, after the last read event, whatever happens: normal exit, crash,
// stop, or a program that the system could not execute after all. A crash
// reports the exit code -1.
//
// The tool runs in a process group of its own, so stop() and the destructor
// reach the programs it started in turn (the encoder adapter runs the real
// encoder as its child), and it dies with this program.
class ProcessRunner : public QObject, public ToolRunner {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kDefaultGracePeriod{3000};

    explicit ProcessRunner(QObject* parent = nullptr);
    // Kills a tool that still runs and waits for it to be gone, without
    // sending any event.
    ~ProcessRunner() override;

    // Takes effect for the next run; handlers may call back into the runner
    // (stop, or start from onEnd).
    void setEvents(Events events) override;
    // False, with no event, when the program is not an executable file (a
    // name without "/" is looked up in PATH), the working folder is not a
    // folder, or a tool of this runner still runs.
    bool start(const QString& program, const QStringList& arguments,
               const QString& workingFolder) override;
    // The feeder runs in the tool's process group, so stop() reaches it; its
    // error output is thrown away. When the tool ends first, the feeder is
    // killed.
    bool startFed(const QString& feeder, const QStringList& feederArguments, const QString& program,
                  const QStringList& arguments, const QString& workingFolder) override;
    // True from a successful start() until the end event is delivered.
    bool running() const override { return active_; }
    // Sends SIGTERM to the tool's process group, then SIGKILL when it has not
    // ended within the grace period. Returns at once; the end event follows.
    void stop() override;

    void setGracePeriod(std::chrono::milliseconds grace) { grace_ = grace; }
    // A tool that prints nothing for this long (stopped, or hung) is
    // stopped as by stop(); 0 (the default) lets it be silent for ever.
    // A tool whose output is not read is watched by what it reads and
    // writes instead: neither for this long is a hung tool too.
    void setSilenceLimit(std::chrono::milliseconds limit) { silenceLimit_ = limit; }
    std::chrono::milliseconds silenceLimit() const { return silenceLimit_; }
    // The last run was stopped because it printed nothing for too long.
    bool lastRunSilenced() const { return silenced_; }
    std::chrono::milliseconds gracePeriod() const { return grace_; }
    // The running tool's process id, 0 when no tool runs.
    qint64 processId() const;
    // The last run ended by a signal (a crash, or killed by stop()).
    bool lastRunCrashed() const { return crashed_; }

private:
    void readArrived();
    void readOutput();
    void processFinished(int exitCode, QProcess::ExitStatus status);
    void processError(QProcess::ProcessError error);
    void endRun(int exitCode);
    void deliver();
    void signalGroup(int signalNumber) const;
    void dropProcess();
    bool startRun(const QString* feeder, const QStringList& feederArguments, const QString& program,
                  const QStringList& arguments, const QString& workingFolder);
    void prepareFeeder(const QString& feeder, const QStringList& arguments,
                       const QString& workingFolder);
    bool startFeeder();
    void endFeeder();

    Events events_;
    QProcess* process_ = nullptr;
    QProcess* feeder_ = nullptr;
    qint64 pid_ = 0;
    ConsoleLines lines_;
    QList<ConsoleReport> pending_;
    bool active_ = false;
    bool starting_ = false;
    bool failedWhileStarting_ = false;
    bool delivering_ = false;
    int inProcessSignal_ = 0;
    bool endPending_ = false;
    int endCode_ = 0;
    bool stopping_ = false;
    bool crashed_ = false;
    QTimer killTimer_;
    std::chrono::milliseconds grace_ = kDefaultGracePeriod;
    QTimer silenceTimer_;
    QTimer activityTimer_; // polls the activity of a tool whose output is not read
    qint64 lastActivity_ = -1;
    std::chrono::milliseconds silenceLimit_{0};
    bool silenced_ = false;
};

} // namespace kv
