// korvalin_fake_tool MODE [ARGS...]  (or MODE from KORVALIN_FAKE_MODE)
//
//   progress            "\r" progress lines as the encoder writes them: first
//                       without, then with the "(... fps, avg ...)" part, on
//                       stdout, a log line on stderr, a final "\n"
//   split-utf8          "Grüße €" with "ü" and "€" split across writes
//   split-line          one line written in three pieces with pauses
//   formfeed            "before\n", a form feed alone, "after\n"
//   tail                "no line end" without "\n", then exits
//   truncated-utf8      "abc" and the first byte of "ü", then exits
//   crash               prints "crashing\n" and aborts
//   hang                prints "hanging\n" and sleeps forever
//   ignore-term         ignores SIGTERM, prints "ignoring\n", sleeps forever
//   spawn-hang          starts a child that hangs, prints its pid, hangs
//   exit N              exits with code N
//   echo-args           prints each further argument on a line of its own,
//                       all in one write
//   stdin               reads standard input to its end and reports it
//   pwd                 prints the working folder
//
// Writes go straight to the file descriptors, unbuffered; a pause between
// writes lets the reader see them as separate arrivals.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <thread>
#include <unistd.h>

namespace {

void put(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written <= 0)
            return;
        text.remove_prefix(std::size_t(written));
    }
}

void out(std::string_view text) {
    put(STDOUT_FILENO, text);
}

void pauseMs(int milliseconds = 150) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

[[noreturn]] void sleepForever() {
    for (;;)
        ::pause();
}

int progress() {
    const char* early[] = {"0.50", "12.25", "24.00"};
    for (const char* percent : early) {
        out(std::string("\rEncoding: task 1 of 1, ") + percent + " %");
        pauseMs(60);
    }
    put(STDERR_FILENO, "[12:00:01] reader: done. 1 scr changes\n");
    pauseMs(60);
    const char* late[][2] = {{"57.73", "00h00m03s"}, {"99.80", "00h00m00s"}};
    for (const auto& [percent, eta] : late) {
        out(std::string("\rEncoding: task 1 of 1, ") + percent +
            " % (107.94 fps, avg 104.06 fps, ETA " + eta + ")");
        pauseMs(60);
    }
    out("\n");
    put(STDERR_FILENO, "Encode done!\n");
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    std::string mode;
    if (argc > 1)
        mode = argv[1];
    else if (const char* fromEnvironment = std::getenv("KORVALIN_FAKE_MODE"))
        mode = fromEnvironment;

    if (mode == "progress")
        return progress();
    if (mode == "split-utf8") {
        out("Gr\xC3");
        pauseMs();
        out("\xBC\xC3\x9F"
            "e \xE2\x82");
        pauseMs();
        out("\xAC\n");
        return 0;
    }
    if (mode == "split-line") {
        out("first piece, ");
        pauseMs();
        out("second piece, ");
        pauseMs();
        out("last piece\n");
        return 0;
    }
    if (mode == "formfeed") {
        out("before\n");
        pauseMs();
        out("\f");
        pauseMs();
        out("after\n");
        return 0;
    }
    if (mode == "tail") {
        out("no line end");
        return 0;
    }
    if (mode == "truncated-utf8") {
        out("abc\xC3");
        return 0;
    }
    if (mode == "crash") {
        out("crashing\n");
        std::abort();
    }
    if (mode == "hang") {
        out("hanging\n");
        sleepForever();
    }
    if (mode == "ignore-term") {
        std::signal(SIGTERM, SIG_IGN);
        out("ignoring\n");
        sleepForever();
    }
    if (mode == "spawn-hang") {
        const pid_t child = ::fork();
        if (child == 0)
            sleepForever();
        out(std::to_string(child) + "\n");
        sleepForever();
    }
    if (mode == "exit" && argc > 2)
        return std::atoi(argv[2]);
    if (mode == "echo-args") {
        std::string lines; // one write: the reader gets it as one arrival
        for (int i = 2; i < argc; ++i)
            lines += std::string(argv[i]) + "\n";
        out(lines);
        return 0;
    }
    if (mode == "stdin") {
        std::size_t total = 0;
        char buffer[4096];
        for (;;) {
            const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
            if (got <= 0)
                break;
            total += std::size_t(got);
        }
        out("read " + std::to_string(total) + " bytes, then end of input\n");
        return 0;
    }
    if (mode == "pwd") {
        char folder[4096];
        if (::getcwd(folder, sizeof folder))
            out(std::string(folder) + "\n");
        return 0;
    }
    put(STDERR_FILENO, "korvalin_fake_tool: unknown mode\n");
    return 2;
}
