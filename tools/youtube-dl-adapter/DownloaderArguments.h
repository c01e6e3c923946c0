#pragma once

#include <string>
#include <vector>

namespace kv::downloader {

// The program's downloader command line, as it was written for the
// downloader of its time, mapped to today's yt-dlp:
//   --restrict-filenames     kept
//   --max-quality VALUE      -f b (the best single file)
//   --                       ends the options
//   ADDRESS...               each one argument, after "--" for yt-dlp
// The file name template of that time, "%(title)s-%(id)s.%(ext)s", is set,
// and no configuration file is read, so the output always has the form the
// program reads. Any other argument that starts with "-" before "--" is
// refused: an address can never become an option.
struct Mapping {
    std::vector<std::string> arguments; // yt-dlp's, without the program
    std::string error;                  // not empty: refused
};

Mapping mapArguments(const std::vector<std::string>& ours);

} // namespace kv::downloader
