/*
 * Rewrites an older command line for the encoder into the form a newer version reads. tokenize
 * splits the arguments into Tokens, keeping each option's value and whether it was joined with
 * '='. needsCombDetection and choosesRateMode then look over all the tokens once. Finally,
 * mapArguments emits each token renamed or extended, keeping its joined or separate form.
 * commaSplitPaths afterwards scans mapArguments' output for subtitle file values containing
 * commas. Both passes use takesValue, so an option's value is never read as an option.
 */
#include "ArgumentMapping.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

namespace kv::handbrake {

namespace {

// Options of either dialect whose value is the next argument. A value is
// copied without being looked at, so a path that reads like an option ("-r",
// "--vfr") stays a path.
bool takesValue(std::string_view name) {
    // Linear search over the 70 slots. A name beyond 70 fails to compile, so the size must grow
    // with the list.
    static constexpr std::array<std::string_view, 70> names{"-i",
                                                            "--input",
                                                            "-o",
                                                            "--output",
                                                            "-f",
                                                            "--format",
                                                            "-t",
                                                            "--title",
                                                            "--angle",
                                                            "-c",
                                                            "--chapters",
                                                            "--modulus",
                                                            "-e",
                                                            "--encoder",
                                                            "-x",
                                                            "--encopts",
                                                            "-b",
                                                            "--vb",
                                                            "-q",
                                                            "--quality",
                                                            "-r",
                                                            "--rate",
                                                            "-w",
                                                            "--width",
                                                            "-l",
                                                            "--height",
                                                            "--crop",
                                                            "--x264-tune",
                                                            "--encoder-tune",
                                                            "--x264-preset",
                                                            "--encoder-preset",
                                                            "--x264-profile",
                                                            "--encoder-profile",
                                                            "--encoder-level",
                                                            "--start-at",
                                                            "--stop-at",
                                                            "-a",
                                                            "--audio",
                                                            "-E",
                                                            "--aencoder",
                                                            "-B",
                                                            "--ab",
                                                            "-6",
                                                            "--mixdown",
                                                            "-R",
                                                            "--arate",
                                                            "-D",
                                                            "--drc",
                                                            "--gain",
                                                            "-s",
                                                            "--subtitle",
                                                            "--srt-file",
                                                            "--srt-codeset",
                                                            "--srt-offset",
                                                            "--srt-lang",
                                                            "--ssa-file",
                                                            "--ssa-offset",
                                                            "--ssa-lang",
                                                            "-Z",
                                                            "--preset",
                                                            "--preset-import-file",
                                                            "-X",
                                                            "--maxWidth",
                                                            "-Y",
                                                            "--maxHeight",
                                                            "-A",
                                                            "--aname",
                                                            "-S",
                                                            "--subname",
                                                            "-C"};
    return std::find(names.begin(), names.end(), name) != names.end();
}

// One option as written: its name, and its value either joined ("--x=v") or
// in the next argument. A non-option argument is a token without a name.
struct Token {
    // For a non-option token, name holds the whole argument text and value stays empty.
    std::string name;
    std::optional<std::string> value;
    // Records the '--x=v' spelling, so emit writes the value back the same way.
    bool joined = false;
    bool option = true;
};

bool isPresetOption(std::string_view name) {
    return name == "--preset" || name == "-Z";
}

// A preset name may arrive quoted as the command line spells it
// (--preset="High Profile"), possibly cut at its blank into two arguments.
std::string presetName(const std::vector<std::string>& arguments, std::size_t& next,
                       std::string value) {
    // A value opening with a quote is joined with the following arguments, a blank between each,
    // until it ends with a quote. The size check stops a lone quote from counting as closed.
    // --preset="High followed by Profile" becomes High Profile once the quotes are stripped. With
    // no closing quote, every remaining argument is taken in and only the opening quote is
    // removed.
    if (value.starts_with('"')) {
        while ((value.size() < 2 || !value.ends_with('"')) && next < arguments.size()) {
            value += ' ';
            value += arguments[next++];
        }
        value.erase(0, 1);
        if (value.ends_with('"')) {
            value.pop_back();
        }
    }
    return value;
}

// Digits and commas only, not starting or ending with a comma: '1,2' passes, while ',1' and the
// empty text fail.
bool isTrackList(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789,") == std::string_view::npos &&
           text.front() != ',' && text.back() != ',';
}

std::vector<Token> tokenize(const std::vector<std::string>& arguments) {
    std::vector<Token> tokens;
    bool optionsEnded = false;
    std::size_t i = 0;
    while (i < arguments.size()) {
        const std::string& text = arguments[i++];
        // A lone '-' and any text not starting with '-' are plain arguments, as is everything
        // after '--'.
        if (optionsEnded || text.size() < 2 || text.front() != '-') {
            tokens.push_back({text, std::nullopt, false, false});
            continue;
        }
        if (text == "--") {
            optionsEnded = true;
            tokens.push_back({text, std::nullopt, false, false});
            continue;
        }
        Token token;
        const std::size_t equals = text.find('=');
        // Only a long option splits at '='; '-x=v' is kept whole as a name.
        if (text.starts_with("--") && equals != std::string::npos) {
            token.name = text.substr(0, equals);
            token.value = text.substr(equals + 1);
            token.joined = true;
        } else {
            token.name = text;
            // The value is taken even when it begins with '-'. At the end of the list the option
            // keeps no value.
            if (takesValue(token.name) && i < arguments.size()) {
                token.value = arguments[i++];
            }
        }
        if (isPresetOption(token.name) && token.value) {
            token.value = presetName(arguments, i, *token.value);
        }
        // 0.9.9 wrote the burned track after a blank; the track is meant.
        if ((token.name == "--subtitle-burn" || token.name == "--subtitle-burned") &&
            !token.value && i < arguments.size() && isTrackList(arguments[i])) {
            token.value = arguments[i++];
        }
        tokens.push_back(std::move(token));
    }
    return tokens;
}

std::string replaceEach(const std::string& list, std::string_view (*map)(std::string_view)) {
    std::string result;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = list.find(',', start);
        // When no comma is left, npos as the count takes the rest of the list.
        const std::string_view item = std::string_view(list).substr(
            start, comma == std::string::npos ? comma : comma - start);
        // Each item is mapped on its own: 'faac,lame' gives 'av_aac,mp3', and an empty list maps
        // one empty item.
        result += map(item);
        if (comma == std::string::npos) {
            return result;
        }
        result += ',';
        start = comma + 1;
    }
}

std::string_view audioEncoder(std::string_view name) {
    if (name == "faac") {
        return "av_aac";
    }
    if (name == "ffac3") {
        return "ac3";
    }
    if (name == "lame") {
        return "mp3";
    }
    return name;
}

std::string_view container(std::string_view name) {
    if (name == "mkv") {
        return "av_mkv";
    }
    if (name == "mp4" || name == "m4v") {
        return "av_mp4";
    }
    return name;
}

// 0.9.9 counted time ranges in "duration:" seconds; 1.6.1 calls the unit
// "seconds:". Both read the stop value as a length counted from the start.
std::string timeValue(const std::string& value) {
    constexpr std::string_view oldUnit = "duration:";
    if (value.starts_with(oldUnit)) {
        return "seconds:" + value.substr(oldUnit.size());
    }
    return value;
}

// Without a value only the name is written. Otherwise the value follows, joined with '=' or as the
// next argument, as the token was read.
void emit(std::vector<std::string>& out, const std::string& name, const Token& token,
          const std::optional<std::string>& value) {
    if (!value) {
        out.push_back(name);
    } else if (token.joined) {
        out.push_back(name + "=" + *value);
    } else {
        out.push_back(name);
        out.push_back(*value);
    }
}

// 0.9.9's --decomb deinterlaced only frames it found combed; 1.6.1's
// deinterlaces every frame unless comb detection runs with it.
bool needsCombDetection(const std::vector<Token>& tokens) {
    // An explicit comb option, or a preset that detects combing, anywhere in the list returns
    // false at once, whether it comes before or after --decomb.
    bool decomb = false;
    for (const Token& t : tokens) {
        if (!t.option)
            continue;
        if (t.name == "--decomb" || t.name == "-5")
            decomb = true;
        if (t.name == "--comb-detect" || t.name == "--no-comb-detect")
            return false;
        if (isPresetOption(t.name) && t.value && presetDetectsCombing(*t.value))
            return false;
    }
    return decomb;
}

bool choosesRateMode(const std::vector<Token>& tokens) {
    return std::any_of(tokens.begin(), tokens.end(), [](const Token& t) {
        return t.option && (t.name == "--vfr" || t.name == "--pfr" || t.name == "--cfr");
    });
}

} // namespace

bool presetDetectsCombing(std::string_view preset) {
    return preset == "High Profile" || preset == "AppleTV 3";
}

std::vector<std::string> mapArguments(const std::vector<std::string>& arguments,
                                      const std::string& presetsFile) {
    const std::vector<Token> tokens = tokenize(arguments);
    const bool rateModeChosen = choosesRateMode(tokens);
    bool combDetection = needsCombDetection(tokens);
    bool presetsImported = false;
    std::vector<std::string> out;
    // Room for the extra arguments the loop may add beyond one per input.
    out.reserve(arguments.size() + 4);

    for (const Token& token : tokens) {
        const std::string& name = token.name;
        if (!token.option) {
            out.push_back(name);
        } else if (isPresetOption(name) && token.value) {
            // The import option and presetsFile go out once, just before the first preset.
            if (!presetsImported) {
                out.push_back("--preset-import-file");
                out.push_back(presetsFile);
                presetsImported = true;
            }
            // Always written joined, so a name with a blank stays one argument.
            out.push_back("--preset=" + *token.value);
        } else if ((name == "--decomb" || name == "-5") && combDetection) {
            emit(out, name, token, token.value);
            out.push_back("--comb-detect");
            // Cleared so that only the first decomb token gets --comb-detect after it.
            combDetection = false;
        } else if (name == "--x264-tune") {
            emit(out, "--encoder-tune", token, token.value);
        } else if ((name == "--start-at" || name == "--stop-at") && token.value) {
            emit(out, name, token, timeValue(*token.value));
        } else if (name == "-r" || name == "--rate") {
            emit(out, name, token, token.value);
            // A rate alone was constant in 0.9.9; 1.6.1 would only cap it.
            if (!rateModeChosen) {
                // With no mode option anywhere, '-r 25' becomes '-r 25 --cfr'.
                out.push_back("--cfr");
            }
        } else if ((name == "-E" || name == "--aencoder") && token.value) {
            // Each comma-separated encoder is renamed on its own, so a list for several tracks
            // keeps its order and length.
            emit(out, name, token, replaceEach(*token.value, audioEncoder));
        } else if ((name == "-f" || name == "--format") && token.value) {
            emit(out, name, token, std::string(container(*token.value)));
        } else if (name == "--subtitle-burn" || name == "--subtitle-burned") {
            // 1.6.1 burns a track of the -s list, which the program never
            // passes: select the source's track, then burn it. Without a
            // track nothing is burned, as before.
            if (token.value && isTrackList(*token.value)) {
                out.push_back("-s");
                out.push_back(*token.value);
                // '--subtitle-burn 2' becomes '-s 2 --subtitle-burned=1'. A non-track value is
                // passed joined, and an absent or empty one writes nothing.
                out.push_back("--subtitle-burned=1");
            } else if (token.value && !token.value->empty()) {
                out.push_back("--subtitle-burned=" + *token.value);
            }
        } else if (name == "--srt-file" && token.joined) {
            // Kept as its own argument, so the path can be renamed if needed.
            emit(out, name, Token{}, token.value);
        } else {
            emit(out, name, token, token.value);
        }
    }
    return out;
}

std::vector<std::size_t> commaSplitPaths(const std::vector<std::string>& mapped) {
    // Collects the indices in mapped of --srt-file values that contain a comma: ['--srt-file',
    // 'a,b.srt'] gives {1}. Arguments holding '=' are skipped, so only the split spelling that
    // mapArguments writes is found.
    std::vector<std::size_t> positions;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < mapped.size(); ++i) {
        const std::string& text = mapped[i];
        if (optionsEnded || text.size() < 2 || text.front() != '-' || text.find('=') != text.npos) {
            continue;
        }
        if (text == "--") {
            optionsEnded = true;
        } else if (takesValue(text) && i + 1 < mapped.size()) {
            // Steps over the value so that it is never read as an option itself.
            ++i;
            if (text == "--srt-file" && mapped[i].find(',') != std::string::npos) {
                positions.push_back(i);
            }
        }
    }
    return positions;
}

} // namespace kv::handbrake
