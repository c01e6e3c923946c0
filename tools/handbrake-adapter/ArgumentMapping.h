#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kv::handbrake {

// Turns the encoder command line the program builds (the 0.9.9 dialect) into
// the one Debian's HandBrakeCLI 1.6.1 understands. Every argument stays one
// argument: option values, and paths above all, are never split, joined with
// their neighbours or re-quoted. `presetsFile` is the presets file loaded in
// front of a --preset option, since 1.6.1 has none of the old presets built in.
std::vector<std::string> mapArguments(const std::vector<std::string>& arguments,
                                      const std::string& presetsFile);

// Whether a preset of presets.json brings its own comb detection with its
// decomb (PictureCombDetectPreset other than "off"). 1.6.1's --decomb alone
// deinterlaces every frame, 0.9.9's only frames it found combed: elsewhere
// the mapping adds --comb-detect to --decomb.
bool presetDetectsCombing(std::string_view preset);

// Positions, in a mapped argument list, of --srt-file paths holding a comma:
// 1.6.1 reads that option as a comma-separated list of files, so such a path
// needs another name before the encoder sees it.
std::vector<std::size_t> commaSplitPaths(const std::vector<std::string>& mapped);

} // namespace kv::handbrake
