/*
 * Checks how mapArguments rewrites an older dialect of encoder command-line arguments into the
 * newer one, and how commaSplitPaths finds mapped arguments that hold commas. Each MappingCase
 * pairs a given argument list with the exact list expected back, and the parameterized test runs
 * every row of cases through mapArguments with the same presets path. The rows cover preset
 * import, renamed options, time units, frame-rate modes, audio encoder and container names,
 * subtitle burning, comb detection, and values that only look like options. Standalone tests cover
 * a repeated preset, a whole realistic command line, and comma positions.
 */
#include "ArgumentMapping.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Args = std::vector<std::string>;
using kv::handbrake::commaSplitPaths;
using kv::handbrake::mapArguments;

// The blank in this path makes every expectation check that the path is inserted as one argument
// and not split at the space.
const std::string presets = "/opt/kv app/lib/presets.json";

// One row of the table: rule is the printed name of the case, given is the list passed in, and
// expected is the exact list mapArguments must return, in order.
struct MappingCase {
    const char* rule;
    Args given;
    Args expected;
};

// Lets the test framework print a failing row by its rule text instead of as a raw dump of the
// struct's bytes.
void PrintTo(const MappingCase& c, std::ostream* os) {
    *os << c.rule;
}

class ArgumentMapping : public testing::TestWithParam<MappingCase> {};

// Every row shares the same presets path, so the expected lists can name presets directly.
TEST_P(ArgumentMapping, MapsTheOldDialect) {
    EXPECT_EQ(mapArguments(GetParam().given, presets), GetParam().expected);
}

// The rows pin down these rules. Each preset gets --preset-import-file and the path just before
// it, and its name loses its quotes, even when a blank split the name into two arguments. -r alone
// gains --cfr unless --vfr or --pfr appears anywhere. -E lists map item by item, so copy:ac3,faac
// becomes copy:ac3,av_aac. --subtitle-burn N becomes -s N --subtitle-burned=1, and with no number
// it is dropped. --decomb gains --comb-detect unless one is given or the preset detects combing.
// Values after -i, -o and --srt-file stay untouched.
const MappingCase cases[] = {
    {"preset loads from the presets file",
     {"-i", "/v/a.avi", "--preset=Normal", "-o", "/v/a.mkv"},
     {"-i", "/v/a.avi", "--preset-import-file", presets, "--preset=Normal", "-o", "/v/a.mkv"}},
    {"quoted preset name",
     {"--preset=\"iPhone & iPod Touch\""},
     {"--preset-import-file", presets, "--preset=iPhone & iPod Touch"}},
    {"quoted preset name cut at its blank",
     {"--preset=\"High", "Profile\"", "-f", "mp4"},
     {"--preset-import-file", presets, "--preset=High Profile", "-f", "av_mp4"}},
    {"preset as separate value",
     {"--preset", "AppleTV 3"},
     {"--preset-import-file", presets, "--preset=AppleTV 3"}},
    {"x264 tune gets its new name", {"--x264-tune", "film"}, {"--encoder-tune", "film"}},
    {"x264 tune joined form", {"--x264-tune=animation"}, {"--encoder-tune=animation"}},
    {"start and stop count seconds",
     {"--start-at", "duration:60", "--stop-at", "duration:90"},
     {"--start-at", "seconds:60", "--stop-at", "seconds:90"}},
    {"other time units unchanged", {"--start-at", "frames:300"}, {"--start-at", "frames:300"}},
    {"a rate alone stays constant",
     {"-w", "1280", "-r", "29.97", "-a", "1"},
     {"-w", "1280", "-r", "29.97", "--cfr", "-a", "1"}},
    {"a rate with vfr stays variable", {"-r", "25", "--vfr"}, {"-r", "25", "--vfr"}},
    {"a rate with pfr stays peak-limited", {"--pfr", "-r", "30"}, {"--pfr", "-r", "30"}},
    {"single audio encoder", {"-a", "1", "-E", "faac"}, {"-a", "1", "-E", "av_aac"}},
    {"audio encoder list",
     {"-a", "1,2,4", "-E", "ffac3,ffac3,lame"},
     {"-a", "1,2,4", "-E", "ac3,ac3,mp3"}},
    {"unknown audio encoder unchanged", {"-E", "copy:ac3,faac"}, {"-E", "copy:ac3,av_aac"}},
    {"containers",
     {"-f", "mkv", "-f", "mp4", "-f", "m4v"},
     {"-f", "av_mkv", "-f", "av_mp4", "-f", "av_mp4"}},
    {"burned track after a blank selects and burns it",
     {"--subtitle-burn", "2", "--vfr"},
     {"-s", "2", "--subtitle-burned=1", "--vfr"}},
    {"burned track joined", {"--subtitle-burn=3"}, {"-s", "3", "--subtitle-burned=1"}},
    {"burn without a track burns nothing", {"--subtitle-burn", "--vfr"}, {"--vfr"}},
    {"options 1.6.1 accepts pass unchanged",
     {"-t",
      "1",
      "--angle",
      "1",
      "-c",
      "1-16",
      "--loose-anamorphic",
      "--modulus",
      "16",
      "--crop",
      "0:0:0:0",
      "-e",
      "x264",
      "-b",
      "1500",
      "--decomb",
      "--detelecine",
      "-B",
      "192",
      "-6",
      "dpl1",
      "-R",
      "48",
      "-D",
      "0",
      "--gain",
      "-3",
      "-x",
      "b-adapt=2:rc-lookahead=50",
      "--verbose=0"},
     {"-t",
      "1",
      "--angle",
      "1",
      "-c",
      "1-16",
      "--loose-anamorphic",
      "--modulus",
      "16",
      "--crop",
      "0:0:0:0",
      "-e",
      "x264",
      "-b",
      "1500",
      "--decomb",
      "--comb-detect", // 1.6.1 deinterlaces only combed frames with it
      "--detelecine",
      "-B",
      "192",
      "-6",
      "dpl1",
      "-R",
      "48",
      "-D",
      "0",
      "--gain",
      "-3",
      "-x",
      "b-adapt=2:rc-lookahead=50",
      "--verbose=0"}},
    {"decomb deinterlaces only combed frames",
     {"--preset=\"Normal\"", "--decomb", "-f", "mkv"},
     {"--preset-import-file", presets, "--preset=Normal", "--decomb", "--comb-detect", "-f",
      "av_mkv"}},
    {"a preset's own comb detection is kept",
     {"--preset=\"High", "Profile\"", "--decomb"},
     {"--preset-import-file", presets, "--preset=High Profile", "--decomb"}},
    {"AppleTV 3 detects combing itself",
     {"--decomb", "--preset", "AppleTV 3"},
     {"--decomb", "--preset-import-file", presets, "--preset=AppleTV 3"}},
    {"a comb detection given is not doubled",
     {"--comb-detect=fast", "--decomb"},
     {"--comb-detect=fast", "--decomb"}},
    {"no decomb, no comb detection",
     {"--preset=Normal", "-f", "mp4"},
     {"--preset-import-file", presets, "--preset=Normal", "-f", "av_mp4"}},
    {"external subtitle options unchanged",
     {"--srt-file", "/s/my film.srt", "--srt-codeset", "UTF-8", "--srt-offset", "0",
      "--srt-default=1"},
     {"--srt-file", "/s/my film.srt", "--srt-codeset", "UTF-8", "--srt-offset", "0",
      "--srt-default=1"}},
    {"path with two blanks stays one argument",
     {"-i", "/v/my  holiday film.avi", "-o", "/out/my  holiday film.mkv"},
     {"-i", "/v/my  holiday film.avi", "-o", "/out/my  holiday film.mkv"}},
    {"path beginning with a dash is not an option",
     {"-i", "-r", "-o", "--x264-tune=film.mkv", "-f", "mkv"},
     {"-i", "-r", "-o", "--x264-tune=film.mkv", "-f", "av_mkv"}},
    {"path with quotes and a preset-like name",
     {"-i", "/v/\"--preset=Normal\".avi", "--srt-file", "-E faac"},
     {"-i", "/v/\"--preset=Normal\".avi", "--srt-file", "-E faac"}},
    {"a path holding duration: is not a time",
     {"-o", "duration:5", "--stop-at", "duration:5"},
     {"-o", "duration:5", "--stop-at", "seconds:5"}},
};

// Runs each row as its own test under the Rules prefix; failures name the row through PrintTo.
INSTANTIATE_TEST_SUITE_P(Rules, ArgumentMapping, testing::ValuesIn(cases));

TEST(ArgumentMapping, ImportsThePresetsFileOnce) {
    // The import option and its path appear only once, before the first preset, even when a second
    // --preset follows.
    const Args mapped = mapArguments({"--preset=Normal", "--preset=iPad"}, presets);
    EXPECT_EQ(mapped, (Args{"--preset-import-file", presets, "--preset=Normal", "--preset=iPad"}));
}

TEST(ArgumentMapping, TheProgramsFullCommandLine) {
    // The program's own command line for one file: a quoted preset, the mkv container and faac
    // audio, with no rate, decomb or subtitle options.
    const Args given{"-i",
                     "/home/u/clips/holiday.avi",
                     "--preset=\"Normal\"",
                     "-o",
                     "/home/u/out/holiday.mkv",
                     "-f",
                     "mkv",
                     "-w",
                     "1280",
                     "-a",
                     "1",
                     "-E",
                     "faac",
                     "-B",
                     "192",
                     "-6",
                     "dpl1",
                     "-R",
                     "48",
                     "-D",
                     "0",
                     "--gain",
                     "0",
                     "--verbose=0"};
    // Only the preset gains the import pair and loses its quotes, and mkv and faac get their new
    // names; every other argument keeps its place.
    const Args expected{"-i",
                        "/home/u/clips/holiday.avi",
                        "--preset-import-file",
                        presets,
                        "--preset=Normal",
                        "-o",
                        "/home/u/out/holiday.mkv",
                        "-f",
                        "av_mkv",
                        "-w",
                        "1280",
                        "-a",
                        "1",
                        "-E",
                        "av_aac",
                        "-B",
                        "192",
                        "-6",
                        "dpl1",
                        "-R",
                        "48",
                        "-D",
                        "0",
                        "--gain",
                        "0",
                        "--verbose=0"};
    EXPECT_EQ(mapArguments(given, presets), expected);
}

TEST(CommaSplitPaths, FindsOnlySubtitlePathsWithACommaPerPosition) {
    // commaSplitPaths reports positions in an already mapped list whose argument is a --srt-file
    // value holding a comma. The -i path at position 1 is ignored; the subtitle path at 3 is
    // reported.
    const Args mapped{"-i",    "/v/a,b.avi", "--srt-file", "/s/one, two.srt", "--srt-codeset",
                      "UTF-8", "-o",         "/o/x.mkv"};
    EXPECT_EQ(commaSplitPaths(mapped), (std::vector<std::size_t>{3}));
    EXPECT_TRUE(commaSplitPaths({"--srt-file", "/s/plain.srt"}).empty());
    // The joined --srt-file=/s/a,b.srt comes back from mapArguments as two arguments, so its path
    // sits at position 1.
    EXPECT_EQ(commaSplitPaths(mapArguments({"--srt-file=/s/a,b.srt"}, presets)),
              (std::vector<std::size_t>{1}));
}

} // namespace
