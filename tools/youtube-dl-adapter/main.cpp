// lib/youtube-dl: takes the downloader command line the program builds and
// runs Debian's yt-dlp with it mapped (see DownloaderArguments.h). yt-dlp
// runs as our child and writes straight to our standard output and error;
// a signal that ends us is passed on to it, and it is killed when we die,
// so stopping us stops the download. Its exit code becomes ours.

#include "DownloaderArguments.h"

#include "ChildSignals.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr const char* defaultDownloader = "/usr/bin/yt-dlp";
// Tests point this at a fake downloader.
constexpr const char* downloaderVariable = "KORVALIN_YTDLP";

// The program reads "ERROR:" lines as the download's failure.
int fail(const std::string& message) {
    std::fprintf(stderr, "ERROR: youtube-dl adapter: %s\n", message.c_str());
    return 2;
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

    sigset_t previous;
    kv::child::holdStopSignals(previous);

    std::fflush(nullptr);
    const pid_t parent = ::getpid();
    const pid_t child = ::fork();
    if (child == 0) {
        kv::child::prepareChild(parent, previous);
        ::execv(arguments[0], arguments.data());
        std::fprintf(stderr, "ERROR: youtube-dl adapter: cannot start %s: %s\n", arguments[0],
                     std::strerror(errno));
        ::_exit(127);
    }
    kv::child::passStopSignalsTo(child, previous);
    if (child < 0) {
        return fail(std::string("cannot start ") + program + ": " + std::strerror(errno));
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            return 127;
        }
    }
    kv::child::childEnded();
    return kv::child::endLike(status);
}
