// lib/youtube-dl: takes the downloader command line the program builds and
// runs Debian's yt-dlp with it mapped (see DownloaderArguments.h). yt-dlp
// runs as our child and writes straight to our standard output and error;
// a signal that ends us is passed on to it, and it is killed when we die,
// so stopping us stops the download. Its exit code becomes ours.

#include "DownloaderArguments.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr const char* defaultDownloader = "/usr/bin/yt-dlp";
// Tests point this at a fake downloader.
constexpr const char* downloaderVariable = "KORVALIN_YTDLP";

constexpr std::array<int, 3> passedSignals{SIGTERM, SIGINT, SIGHUP};

volatile std::sig_atomic_t childId = 0;

extern "C" void passToChild(int signalNumber) {
    const pid_t child = childId;
    if (child > 0) {
        ::kill(child, signalNumber);
    }
}

// The program reads "ERROR:" lines as the download's failure.
int fail(const std::string& message) {
    std::fprintf(stderr, "ERROR: youtube-dl adapter: %s\n", message.c_str());
    return 2;
}

int endedBy(int status) {
    if (WIFEXITED(status)) {
        return WEXITSTATUS(status);
    }
    const int signalNumber = WTERMSIG(status);
    std::signal(signalNumber, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signalNumber);
    ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
    std::raise(signalNumber);
    return 128 + signalNumber;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> ours(argv + 1, argv + argc);
    kv::downloader::Mapping mapped = kv::downloader::mapArguments(ours);
    if (!mapped.error.empty()) {
        return fail(mapped.error);
    }
    const char* chosen = std::getenv(downloaderVariable);
    std::string program = (chosen && *chosen) ? chosen : defaultDownloader;
    std::vector<char*> arguments{program.data()};
    for (std::string& argument : mapped.arguments) {
        arguments.push_back(argument.data());
    }
    arguments.push_back(nullptr);

    // Blocked until the child's id is known, so no signal is lost in between.
    sigset_t passed;
    sigset_t previous;
    sigemptyset(&passed);
    for (const int signalNumber : passedSignals) {
        sigaddset(&passed, signalNumber);
    }
    ::sigprocmask(SIG_BLOCK, &passed, &previous);
    struct sigaction forward {};
    forward.sa_handler = passToChild;
    sigemptyset(&forward.sa_mask);
    forward.sa_flags = SA_RESTART;
    for (const int signalNumber : passedSignals) {
        struct sigaction current {};
        ::sigaction(signalNumber, nullptr, &current);
        if (current.sa_handler != SIG_IGN) {
            ::sigaction(signalNumber, &forward, nullptr);
        }
    }

    std::fflush(nullptr);
    const pid_t parent = ::getpid();
    const pid_t child = ::fork();
    if (child == 0) {
        struct sigaction byDefault {};
        byDefault.sa_handler = SIG_DFL;
        for (const int signalNumber : passedSignals) {
            struct sigaction current {};
            ::sigaction(signalNumber, nullptr, &current);
            if (current.sa_handler == passToChild) {
                ::sigaction(signalNumber, &byDefault, nullptr);
            }
        }
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent) {
            ::_exit(127); // we died before the request took hold
        }
        ::sigprocmask(SIG_SETMASK, &previous, nullptr);
        ::execv(arguments[0], arguments.data());
        std::fprintf(stderr, "ERROR: youtube-dl adapter: cannot start %s: %s\n", arguments[0],
                     std::strerror(errno));
        ::_exit(127);
    }
    childId = child;
    ::sigprocmask(SIG_SETMASK, &previous, nullptr);
    if (child < 0) {
        return fail(std::string("cannot start ") + program + ": " + std::strerror(errno));
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            return 127;
        }
    }
    childId = 0;
    return endedBy(status);
}
