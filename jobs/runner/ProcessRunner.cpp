#include "jobs/runner/ProcessRunner.h"

#include "jobs/runner/ToolActivity.h"

#include <QFileInfo>
#include <QPointer>
#include <QStandardPaths>

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace kv {

namespace {

bool executableExists(const QString& program) {
    if (program.isEmpty())
        return false;
    if (!program.contains(QLatin1Char('/')))
        return !QStandardPaths::findExecutable(program).isEmpty();
    const QFileInfo info(program);
    return info.isFile() && info.isExecutable();
}

// Runs in the child between fork and exec: only async-signal-safe calls.
void detachIntoOwnGroup() {
    ::setpgid(0, 0);
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
}

} // namespace

ProcessRunner::ProcessRunner(QObject* parent) : QObject(parent) {
    killTimer_.setSingleShot(true);
    connect(&killTimer_, &QTimer::timeout, this, [this] {
        if (process_)
            signalGroup(SIGKILL);
    });
    silenceTimer_.setSingleShot(true);
    connect(&silenceTimer_, &QTimer::timeout, this, [this] {
        if (!process_ || stopping_)
            return;
        silenced_ = true;
        stop();
        signalGroup(SIGCONT); // a stopped tool must run to take its SIGTERM
    });
    activityTimer_.setInterval(std::chrono::seconds(1));
    connect(&activityTimer_, &QTimer::timeout, this, [this] {
        const qint64 now = toolActivity(pid_);
        if (now != lastActivity_ && silenceTimer_.isActive())
            silenceTimer_.start(silenceLimit_);
        lastActivity_ = now;
    });
}

ProcessRunner::~ProcessRunner() {
    if (!process_)
        return;
    disconnect(process_, nullptr, this, nullptr);
    if (process_->state() != QProcess::NotRunning) {
        signalGroup(SIGKILL);
        // SIGKILL cannot be ignored: this only reaps the child.
        process_->waitForFinished(5000);
    }
    endFeeder();
    // A handler may destroy the runner while the process emits a signal.
    if (inProcessSignal_ > 0) {
        process_->setParent(nullptr);
        process_->deleteLater();
    } else {
        delete process_;
    }
}

void ProcessRunner::setEvents(Events events) {
    events_ = std::move(events);
}

qint64 ProcessRunner::processId() const {
    return process_ ? pid_ : 0;
}

bool ProcessRunner::start(const QString& program, const QStringList& arguments,
                          const QString& workingFolder) {
    return startRun(nullptr, {}, program, arguments, workingFolder);
}

bool ProcessRunner::startFed(const QString& feeder, const QStringList& feederArguments,
                             const QString& program, const QStringList& arguments,
                             const QString& workingFolder) {
    return startRun(&feeder, feederArguments, program, arguments, workingFolder);
}

bool ProcessRunner::startRun(const QString* feeder, const QStringList& feederArguments,
                             const QString& program, const QStringList& arguments,
                             const QString& workingFolder) {
    if (active_ || !executableExists(program) || (feeder && !executableExists(*feeder)))
        return false;
    if (!workingFolder.isEmpty() && !QFileInfo(workingFolder).isDir())
        return false;

    auto* process = new QProcess(this);
    process->setProgram(program);
    process->setArguments(arguments);
    if (!workingFolder.isEmpty())
        process->setWorkingDirectory(workingFolder);
    if (!feeder)
        process->setStandardInputFile(QProcess::nullDevice());
    if (events_.onRead) {
        process->setProcessChannelMode(QProcess::MergedChannels);
    } else {
        process->setStandardOutputFile(QProcess::nullDevice());
        process->setStandardErrorFile(QProcess::nullDevice());
    }
    process->setChildProcessModifier(detachIntoOwnGroup);
    connect(process, &QProcess::readyReadStandardOutput, this, &ProcessRunner::readArrived);
    connect(process, &QProcess::finished, this, &ProcessRunner::processFinished);
    connect(process, &QProcess::errorOccurred, this, &ProcessRunner::processError);

    lines_ = ConsoleLines();
    pending_.clear();
    stopping_ = false;
    crashed_ = false;
    silenced_ = false;
    failedWhileStarting_ = false;
    process_ = process;

    // The pipe is set up before either end starts.
    if (feeder)
        prepareFeeder(*feeder, feederArguments, workingFolder);

    starting_ = true;
    process->start(QIODevice::ReadOnly);
    starting_ = false;
    if (failedWhileStarting_ || process->state() == QProcess::NotRunning) {
        endFeeder();
        dropProcess();
        return false;
    }
    pid_ = process->processId();
    // The child does the same; whichever comes first closes the gap in which
    // a signal to the group would miss it.
    ::setpgid(pid_t(pid_), pid_t(pid_));
    if (feeder && !startFeeder()) {
        // The tool would wait for input that never comes. It ends unreported:
        // start() returns false.
        disconnect(process, nullptr, this, nullptr);
        signalGroup(SIGKILL);
        process->waitForFinished(5000);
        dropProcess();
        pid_ = 0;
        return false;
    }
    active_ = true;
    if (silenceLimit_.count() > 0) {
        silenceTimer_.start(silenceLimit_);
        if (!events_.onRead) {
            lastActivity_ = toolActivity(pid_);
            activityTimer_.start();
        }
    }
    return true;
}

void ProcessRunner::prepareFeeder(const QString& feeder, const QStringList& arguments,
                                  const QString& workingFolder) {
    auto* process = new QProcess(this);
    process->setProgram(feeder);
    process->setArguments(arguments);
    if (!workingFolder.isEmpty())
        process->setWorkingDirectory(workingFolder);
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    process->setStandardOutputProcess(process_);
    feeder_ = process;
}

// Starts the prepared feeder in the group of the tool, which runs already.
bool ProcessRunner::startFeeder() {
    QProcess* process = feeder_;
    const pid_t group = pid_t(pid_);
    // Between fork and exec: only async-signal-safe calls.
    process->setChildProcessModifier([group] {
        if (::setpgid(0, group) != 0)
            ::setpgid(0, 0);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    });
    process->start(QIODevice::NotOpen);
    if (!process->waitForStarted(5000)) {
        endFeeder();
        return false;
    }
    ::setpgid(pid_t(process->processId()), group);
    return true;
}

// The tool has ended or is abandoned: a feeder still writing is killed and
// reaped (after SIGKILL this returns at once).
void ProcessRunner::endFeeder() {
    if (!feeder_)
        return;
    QProcess* feeder = feeder_;
    feeder_ = nullptr;
    if (feeder->state() != QProcess::NotRunning) {
        ::kill(pid_t(feeder->processId()), SIGKILL);
        feeder->waitForFinished(5000);
    }
    feeder->setParent(nullptr);
    feeder->deleteLater();
}

void ProcessRunner::stop() {
    if (!process_ || stopping_)
        return;
    stopping_ = true;
    signalGroup(SIGTERM);
    killTimer_.start(grace_);
}

void ProcessRunner::signalGroup(int signalNumber) const {
    if (pid_ <= 0)
        return;
    if (::kill(-pid_t(pid_), signalNumber) != 0)
        ::kill(pid_t(pid_), signalNumber);
}

// The process may be in the middle of emitting a signal: it goes later, on
// its own, so that destroying the runner from a handler cannot delete it.
void ProcessRunner::dropProcess() {
    if (!process_)
        return;
    disconnect(process_, nullptr, this, nullptr);
    process_->setParent(nullptr);
    process_->deleteLater();
    process_ = nullptr;
}

void ProcessRunner::readArrived() {
    if (silenceTimer_.isActive())
        silenceTimer_.start(silenceLimit_);
    const QPointer<ProcessRunner> alive(this);
    ++inProcessSignal_;
    readOutput();
    deliver();
    if (alive)
        --inProcessSignal_;
}

// Without a read handler the output went to /dev/null: nothing to read.
void ProcessRunner::readOutput() {
    if (process_ && process_->isReadable())
        pending_.append(lines_.arrive(process_->readAllStandardOutput()));
}

void ProcessRunner::processFinished(int exitCode, QProcess::ExitStatus status) {
    if (!process_)
        return;
    const QPointer<ProcessRunner> alive(this);
    ++inProcessSignal_;
    readOutput();
    pending_.append(lines_.finish());
    crashed_ = status == QProcess::CrashExit;
    if (stopping_)
        signalGroup(SIGKILL); // what the tool started and left behind
    endRun(crashed_ ? -1 : exitCode);
    if (alive)
        --inProcessSignal_;
}

void ProcessRunner::processError(QProcess::ProcessError error) {
    if (error != QProcess::FailedToStart)
        return; // a crash is reported by finished()
    if (starting_) {
        failedWhileStarting_ = true;
        return;
    }
    // The program passed the checks in start() but could not be executed:
    // start() has returned true, so the caller waits for an end event.
    if (!process_)
        return;
    const QPointer<ProcessRunner> alive(this);
    ++inProcessSignal_;
    endRun(-1);
    if (alive)
        --inProcessSignal_;
}

void ProcessRunner::endRun(int exitCode) {
    killTimer_.stop();
    silenceTimer_.stop();
    activityTimer_.stop();
    endFeeder();
    dropProcess();
    pid_ = 0;
    endCode_ = exitCode;
    endPending_ = true;
    deliver();
}

// Hands the queued reports and then the end to the handlers, in order, also
// when a handler runs a nested event loop that brings more output.
void ProcessRunner::deliver() {
    if (delivering_)
        return;
    delivering_ = true;
    const QPointer<ProcessRunner> alive(this);
    for (;;) {
        if (!pending_.isEmpty()) {
            const ConsoleReport report = pending_.takeFirst();
            if (const auto onRead = events_.onRead) {
                onRead(report.text, report.startsOnNewLine);
                if (!alive)
                    return;
            }
            continue;
        }
        // Output read during a nested event loop gets no new readyRead signal.
        if (process_ && process_->isReadable() && process_->bytesAvailable() > 0) {
            readOutput();
            continue;
        }
        break;
    }
    delivering_ = false;
    if (endPending_) {
        endPending_ = false;
        active_ = false;
        if (const auto onEnd = events_.onEnd)
            onEnd(endCode_);
    }
}

} // namespace kv
