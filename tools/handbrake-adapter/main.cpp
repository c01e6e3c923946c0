// lib/HandBrakeCLI: takes the encoder command line the program builds for
// HandBrakeCLI 0.9.9 and runs Debian's HandBrakeCLI 1.6.1 with what changed
// mapped. The encoder runs as our child: its log goes straight to our
// standard error, its exit code becomes ours, and its standard output passes
// through us so that every progress update carries the rate part the program
// looks for (1.6.1 leaves it out during the first seconds).

#include "ArgumentMapping.h"
#include "EncoderChild.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr const char* defaultEncoder = "/usr/bin/HandBrakeCLI";
// Tests point this at another encoder (or a fake one).
constexpr const char* encoderVariable = "KORVALIN_HANDBRAKE";

int fail(const std::string& message) {
    std::fprintf(stderr, "HandBrakeCLI adapter: %s\n", message.c_str());
    return 2;
}

fs::path ownFolder() {
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::path(".") : self.parent_path();
}

bool sameFile(const fs::path& a, const fs::path& b) {
    std::error_code error;
    return fs::equivalent(a, b, error);
}

// The encoder reads single-key commands from standard input; it gets an
// empty one.
bool emptyStandardInput() {
    const int nothing = ::open("/dev/null", O_RDONLY);
    if (nothing < 0) {
        return false;
    }
    if (nothing != STDIN_FILENO) {
        if (::dup2(nothing, STDIN_FILENO) < 0) {
            return false;
        }
        ::close(nothing);
    }
    return true;
}

// A path holding a comma is handed over as an open descriptor's name, which
// has none; the descriptor is inherited by the encoder.
bool renameForEncoder(std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) {
        return false;
    }
    path = "/dev/fd/" + std::to_string(fd);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const fs::path folder = ownFolder();
    const fs::path presets = folder / "presets.json";

    const char* chosen = std::getenv(encoderVariable);
    const fs::path encoder = (chosen && *chosen) ? fs::path(chosen) : fs::path(defaultEncoder);
    if (sameFile(encoder, "/proc/self/exe")) {
        return fail("the encoder " + encoder.string() + " is this adapter");
    }

    std::vector<std::string> mapped = kv::handbrake::mapArguments(arguments, presets.string());
    const bool usesPresets =
        std::find(mapped.begin(), mapped.end(), "--preset-import-file") != mapped.end();
    if (usesPresets && !fs::is_regular_file(presets)) {
        return fail("presets file missing: " + presets.string());
    }
    for (const std::size_t position : kv::handbrake::commaSplitPaths(mapped)) {
        if (!renameForEncoder(mapped[position])) {
            return fail("cannot open " + mapped[position] + ": " + std::strerror(errno));
        }
    }
    if (!emptyStandardInput()) {
        return fail(std::string("cannot open /dev/null: ") + std::strerror(errno));
    }

    mapped.insert(mapped.begin(), encoder.string());
    return kv::handbrake::runEncoderChild(std::move(mapped));
}
