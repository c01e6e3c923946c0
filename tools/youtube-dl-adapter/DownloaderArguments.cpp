/*
 * Maps the program's downloader arguments to yt-dlp's in one pass. Plain arguments, empty ones and
 * everything after "--" become addresses. The two known options set flags. Any other option, or no
 * address at all, returns a Mapping with only error set.
 */
#include "DownloaderArguments.h"

namespace kv::downloader {

Mapping mapArguments(const std::vector<std::string>& ours) {
    Mapping m;
    std::vector<std::string> addresses;
    bool restrict = false;
    bool best = false;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < ours.size(); ++i) {
        const std::string& a = ours[i];
        if (optionsEnded || a.empty() || a[0] != '-') {
            addresses.push_back(a);
        } else if (a == "--") {
            optionsEnded = true;
        } else if (a == "--restrict-filenames") {
            restrict = true;
        } else if (a == "--max-quality" && i + 1 < ours.size()) {
            best = true;
            ++i; // its value: only the best single file is asked for today
        } else {
            m.error = "unknown option " + a;
            return m;
        }
    }
    if (addresses.empty()) {
        m.error = "no address given";
        return m;
    }
    m.arguments = {"--ignore-config", "-o", "%(title)s-%(id)s.%(ext)s"};
    if (restrict)
        m.arguments.push_back("--restrict-filenames");
    if (best) {
        m.arguments.push_back("-f");
        m.arguments.push_back("b");
    }
    m.arguments.push_back("--");
    // The addresses keep their order.
    m.arguments.insert(m.arguments.end(), addresses.begin(), addresses.end());
    return m;
}

} // namespace kv::downloader
