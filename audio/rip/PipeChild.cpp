#include "audio/rip/PipeChild.h"

#include "app/ToolSilence.h"
#include "jobs/runner/ToolActivity.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <set>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kv {

namespace {

// A write to a child that has ended must fail, not end the program.
void ignoreBrokenPipes() {
    static const bool once = [] {
        struct sigaction ignore = {};
        ignore.sa_handler = SIG_IGN;
        sigaction(SIGPIPE, &ignore, nullptr);
        return true;
    }();
    (void)once;
}

// The children started and not yet reaped, for stopAllPipeChildren().
struct Running {
    std::mutex mutex;
    std::set<PipeChild*> children;
};

Running& running() {
    static Running* r = new Running; // lives until the process ends
    return *r;
}

void forgetChild(PipeChild* child) {
    std::lock_guard lock(running().mutex);
    running().children.erase(child);
}

} // namespace

void stopAllPipeChildren() {
    std::lock_guard lock(running().mutex);
    for (PipeChild* child : running().children)
        child->stop();
}

PipeChild::~PipeChild() {
    forgetChild(this);
    closeInput();
    if (pid_ > 0 && !reaped_) {
        stop();
        wait();
    }
}

bool PipeChild::start(const QString& program, const QStringList& arguments) {
    ignoreBrokenPipes();
    int fds[2];
    // Close-on-exec: a sibling child must not hold this pipe open, or this
    // child would never see the end of its input.
    if (pipe2(fds, O_CLOEXEC) != 0)
        return false;
    // Our end does not block, so that a child that stops reading is noticed.
    ::fcntl(fds[1], F_SETFL, ::fcntl(fds[1], F_GETFL) | O_NONBLOCK);

    std::vector<QByteArray> storage;
    storage.push_back(program.toLocal8Bit());
    for (const QString& a : arguments)
        storage.push_back(a.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& s : storage)
        argv.push_back(s.data());
    argv.push_back(nullptr);

    if (::access(argv[0], X_OK) != 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return false;
    }
    // Forked rather than spawned, so that the child dies with us: SIGKILL
    // when the thread that started it ends (a rip's worker outlives its
    // encoders; the program's end ends it). Only async-signal-safe calls
    // run in the child.
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent)
            ::_exit(127);
        struct sigaction byDefault = {};
        byDefault.sa_handler = SIG_DFL;
        ::sigaction(SIGPIPE, &byDefault, nullptr);
        ::dup2(fds[0], STDIN_FILENO);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDOUT_FILENO);
        ::dup2(null, STDERR_FILENO);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(fds[0]);
    if (pid < 0) {
        ::close(fds[1]);
        return false;
    }
    {
        std::lock_guard lock(mutex_);
        pid_ = pid;
        reaped_ = false;
        input_ = fds[1];
    }
    std::lock_guard lock(running().mutex);
    running().children.insert(this);
    return true;
}

bool PipeChild::write(const char* data, qsizetype size) {
    const auto limit = toolSilenceLimit();
    while (size > 0 && input_ >= 0) {
        // A child that takes nothing for the limit is hung: it is ended.
        pollfd ready = {input_, POLLOUT, 0};
        const int polled = ::poll(&ready, 1, int(limit.count()));
        if (polled == 0) {
            stop();
            return false;
        }
        if (polled < 0 && errno == EINTR)
            continue;
        const ssize_t n = ::write(input_, data, size_t(size));
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            return false;
        }
        data += n;
        size -= n;
    }
    return size == 0;
}

void PipeChild::closeInput() {
    if (input_ >= 0) {
        ::close(input_);
        input_ = -1;
    }
}

int PipeChild::wait() {
    if (pid_ <= 0)
        return -1;
    // Wait without reaping first, so that stop() never signals a process
    // id the system may already have given to someone else. A child that
    // neither reads nor writes for the limit is hung: it is ended.
    const auto limit = toolSilenceLimit();
    auto lastChange = std::chrono::steady_clock::now();
    qint64 activity = toolActivity(pid_);
    for (;;) {
        siginfo_t info = {};
        const int waited = waitid(P_PID, id_t(pid_), &info, WEXITED | WNOWAIT | WNOHANG);
        if (waited != 0 && errno == EINTR)
            continue;
        if (waited != 0 || info.si_pid != 0)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const qint64 now = toolActivity(pid_);
        if (now != activity) {
            activity = now;
            lastChange = std::chrono::steady_clock::now();
        } else if (std::chrono::steady_clock::now() - lastChange > limit) {
            stop();
        }
    }
    std::unique_lock lock(mutex_);
    if (!reaped_) {
        int status = 0;
        while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        reaped_ = true;
        exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    const int exitCode = exitCode_;
    lock.unlock();
    forgetChild(this);
    return exitCode;
}

void PipeChild::stop() {
    std::lock_guard lock(mutex_);
    if (pid_ > 0 && !reaped_)
        ::kill(pid_, SIGKILL);
}

} // namespace kv
