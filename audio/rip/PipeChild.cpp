#include "audio/rip/PipeChild.h"

#include <cerrno>
#include <csignal>
#include <set>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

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

    std::vector<QByteArray> storage;
    storage.push_back(program.toLocal8Bit());
    for (const QString& a : arguments)
        storage.push_back(a.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& s : storage)
        argv.push_back(s.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);

    pid_t pid = -1;
    const int failed = posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(fds[0]);
    if (failed != 0) {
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
    while (size > 0 && input_ >= 0) {
        const ssize_t n = ::write(input_, data, size_t(size));
        if (n < 0) {
            if (errno == EINTR)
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
    // id the system may already have given to someone else.
    siginfo_t info = {};
    while (waitid(P_PID, id_t(pid_), &info, WEXITED | WNOWAIT) != 0 && errno == EINTR) {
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
