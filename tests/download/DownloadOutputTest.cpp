// The downloader's lines as the download job reads them.

#include "download/DownloadOutput.h"

#include <gtest/gtest.h>

namespace kv {
namespace {

// One output line and the text expected from it; name labels the generated test.
struct ProgressCase {
    const char* name;
    QString line;
    QString text;
};

class ProgressCases : public ::testing::TestWithParam<ProgressCase> {};

// With the tag, the text runs from the 12th character through the percent sign. For example,
// "[download]  42.0% of ..." gives " 42.0%", and "[download] 100% ..." gives "100%".
TEST_P(ProgressCases, TakeTheTextUpToThePercent) {
    EXPECT_EQ(downloadProgressText(GetParam().line), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ProgressCases,
    ::testing::Values(
        ProgressCase{"Padded", "[download]   0.4% of  274.45KiB at  533.97KiB/s ETA 00:00",
                     "  0.4%"},
        ProgressCase{"Middle", "[download]  42.0% of 1.00MiB at 1.00MiB/s ETA 00:00", " 42.0%"},
        ProgressCase{"Last", "[download] 100% of  274.45KiB in 00:00:00 at 38.64MiB/s", "100%"},
        // Without the tag the text starts at the 11th character and is
        // q - 11 long: usually nothing.
        ProgressCase{"NoTagShort", "at 50% done", ""},
        ProgressCase{"NoTagLong", "abcdefghijklmn 5%", "klmn 5"},
        ProgressCase{"NoPercent", "[download] Destination: a.mp4", ""},
        ProgressCase{"PercentEarly", "5% [download]", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DestinationNames, ComeFromDestinationAndAlreadyThereLines) {
    EXPECT_EQ(destinationName("[download] Destination: clip-clip.mp4"), "clip-clip.mp4");
    // A name that starts with a hyphen is still taken whole.
    EXPECT_EQ(destinationName("[download] Destination: -dash-x.mp4"), "-dash-x.mp4");
    EXPECT_EQ(destinationName("[download] clip-clip.mp4 has already been downloaded"),
              "clip-clip.mp4");
    // Progress lines and other tags give no name.
    EXPECT_FALSE(destinationName("[download]   5.0% of 1.00MiB"));
    EXPECT_FALSE(destinationName("[generic] clip: Downloading webpage"));
}

TEST(DestinationNames, AGrowingLineIsOneName) {
    DestinationNames names;
    QStringList taken;
    // Only complete names are taken, each once, and the partial "cl" never is. finish is asked
    // after the last line so that no name still held is lost.
    const auto feed = [&](const QString& line) {
        if (const auto name = names.report(line))
            taken.append(*name);
    };
    // The console reports a line again when more of it arrives.
    feed("[download] Destination: cl");
    feed("[download] Destination: clip-clip.mp4");
    feed("");
    feed("[download]   1.0% of 1.00MiB");
    feed("[download] Destination: audio.m4a");
    feed("");
    if (const auto name = names.finish())
        taken.append(*name);
    EXPECT_EQ(taken, (QStringList{"clip-clip.mp4", "audio.m4a"}));
}

TEST(ErrorLines, AreErrorAndValueErrorLines) {
    EXPECT_TRUE(isErrorLine("ERROR: [generic] None: Unable to download webpage: HTTP Error 404"));
    EXPECT_TRUE(isErrorLine("ValueError: bad"));
    // WARNING lines do not count as errors.
    EXPECT_FALSE(isErrorLine("WARNING: [generic] Falling back on generic information extractor"));
}

} // namespace
} // namespace kv
