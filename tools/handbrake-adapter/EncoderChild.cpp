/*
 * Starts the encoder as a child process and copies its standard output to ours through a
 * ProgressRewriter. runEncoderChild builds a null-terminated argv that points into `command`,
 * makes a close-on-exec pipe and holds the stop signals around fork. The child makes the pipe's
 * write end its standard output before execv. The parent closes its own write end, relays until
 * end of file, then reaps the child and returns what endLike makes of its wait status.
 */
#include "EncoderChild.h"

#include "ProgressRewrite.h"

#include "ChildSignals.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string_view>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kv::handbrake {

namespace {

// The encoder flushes each update whole; a held one is complete once no
// byte follows within this time.
constexpr int quietMilliseconds = 20;

// Any write error other than EINTR marks the reader as gone. From then on every write returns at
// once, while relay keeps reading.
class Output {
public:
    // Once the reader has gone, the rest is dropped: the child's output is
    // still drained so it never blocks on a full pipe.
    void write(std::string_view bytes) {
        while (open_ && !bytes.empty()) {
            const ssize_t written = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
            if (written < 0) {
                open_ = errno == EINTR;
                continue;
            }
            bytes.remove_prefix(static_cast<std::size_t>(written));
        }
    }

private:
    bool open_ = true;
};

void relay(int from) {
    ProgressRewriter rewriter;
    Output out;
    std::array<char, 4096> buffer{};
    while (true) {
        pollfd readable{from, POLLIN, 0};
        // With nothing held, poll waits forever. With a possible update held, 20 ms without a byte
        // releases it through endUpdate.
        const int ready = ::poll(&readable, 1, rewriter.holding() ? quietMilliseconds : -1);
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready == 0) {
            out.write(rewriter.endUpdate());
            continue;
        }
        // A poll error other than EINTR gives got = -1, which ends the relay like end of file.
        const ssize_t got = ready < 0 ? -1 : ::read(from, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        out.write(rewriter.feed({buffer.data(), static_cast<std::size_t>(got)}));
    }
    // Releases whatever is still held when the stream ends.
    out.write(rewriter.endUpdate());
}

[[noreturn]] void becomeChild(std::vector<char*>& arguments, int outputFd, pid_t parent,
                              const sigset_t& mask) {
    kv::child::prepareChild(parent, mask);
    // The dup2 copy does not carry close-on-exec, so the pipe reaches the encoder only as its
    // standard output. The original descriptors close at execv.
    if (::dup2(outputFd, STDOUT_FILENO) >= 0) {
        ::execv(arguments[0], arguments.data());
    }
    std::fprintf(stderr, "HandBrakeCLI adapter: cannot start %s: %s\n", arguments[0],
                 std::strerror(errno));
    ::_exit(127);
}

} // namespace

int runEncoderChild(std::vector<std::string> command) {
    std::vector<char*> arguments;
    // The pointers point into the strings of `command`, which lives until this call returns.
    for (std::string& argument : command) {
        arguments.push_back(argument.data());
    }
    arguments.push_back(nullptr);

    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) < 0) {
        std::fprintf(stderr, "HandBrakeCLI adapter: cannot make a pipe: %s\n",
                     std::strerror(errno));
        return 127;
    }

    sigset_t previous;
    kv::child::holdStopSignals(previous);

    // Flushing before fork keeps buffered stdio from being written twice, once by each process.
    std::fflush(nullptr);
    const pid_t parent = ::getpid();
    const pid_t child = ::fork();
    if (child == 0) {
        becomeChild(arguments, pipeFds[1], parent, previous);
    }
    ::close(pipeFds[1]);
    kv::child::passStopSignalsTo(child, previous);
    if (child < 0) {
        std::fprintf(stderr, "HandBrakeCLI adapter: cannot start %s: %s\n", arguments[0],
                     std::strerror(errno));
        ::close(pipeFds[0]);
        return 127;
    }

    relay(pipeFds[0]);
    ::close(pipeFds[0]);

    int status = 0;
    // EINTR retries the wait. Any other failure returns 127 without the child's status.
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            return 127;
        }
    }
    kv::child::childEnded();
    return kv::child::endLike(status);
}

} // namespace kv::handbrake
