// The site tests, the host extraction and the address repair.

#include "download/SiteLists.h"
#include "download/OnlineAddress.h"
#include "state/PanelModel.h"
#include "tests/support/TestContext.h"

#include <gtest/gtest.h>

namespace kv {
namespace {

TEST(BuiltInSiteLists, HoldWhatTheWindowWasBuiltWith) {
    const QStringList& sites = builtInDownSites();
    // The list has 94 entries but only 93 distinct ones: one site appears twice, and the test pins
    // that.
    EXPECT_EQ(sites.size(), 94);
    EXPECT_EQ(QSet<QString>(sites.begin(), sites.end()).size(), 93) << "one entry twice";
    ASSERT_EQ(builtInBrokenSites().size(), 1);
    ASSERT_EQ(audioSites().size(), 7);
    // The single broken site is the fourth music site, and it is kept out of the download list.
    EXPECT_EQ(builtInBrokenSites().first(), audioSites().at(3));
    EXPECT_FALSE(sites.contains(builtInBrokenSites().first()));
    // The repair word belongs to a listed site.
    EXPECT_TRUE(anySiteIn({schemeRepairWord()}, sites.join(u' ')));
    // Entries must be bare host names, since a slash, a space or an empty entry fails the test.
    for (const QString& site : sites)
        EXPECT_FALSE(site.contains(u'/') || site.contains(u' ') || site.isEmpty())
            << site.toStdString();
}

// Each address with the host ExtractSiteName gives and the text the
// address repair makes of it.
struct AddressCase {
    const char* name;
    QString address;
    QString host;
    QString repaired;
};

class AddressCases : public ::testing::TestWithParam<AddressCase> {};

// One row checks both functions, so a row states the host and the repaired text for the same
// address.
TEST_P(AddressCases, GiveTheHostAndTheRepairedAddress) {
    EXPECT_EQ(extractSiteName(GetParam().address), GetParam().host);
    EXPECT_EQ(repairAddress(GetParam().address), GetParam().repaired);
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, AddressCases,
    ::testing::Values(
        AddressCase{"Http", "http://vimeo.com/123", "vimeo.com", "http://vimeo.com/123"},
        AddressCase{"Https", "https://www.youtube.com/watch?v=x", "www.youtube.com",
                    "https://www.youtube.com/watch?v=x"},
        AddressCase{"WithPort", "http://127.0.0.1:8000/clip.mp4", "127.0.0.1:8000",
                    "http://127.0.0.1:8000/clip.mp4"},
        // The first "http://" anywhere counts, before any "https://".
        AddressCase{"HttpInQuery", "https://a.example/r?u=http://b.example/x", "b.example",
                    "https://a.example/r?u=http://b.example/x"},
        AddressCase{"NoSlashAfterHost", "http://vimeo.com", "", "http://vimeo.com"},
        AddressCase{"SchemeOnly", "https://", "", "https://"}, AddressCase{"Empty", "", "", ""},
        // Only the one site's addresses without any "http" are repaired.
        AddressCase{"RepairWordWithoutScheme", "youtu.be/abc", "", "http://youtu.be/abc"},
        AddressCase{"RepairWordWithHttps", "https://youtu.be/abc", "youtu.be",
                    "https://youtu.be/abc"},
        AddressCase{"RepairWordHttpInQuery", "youtu.be/abc?u=http", "", "youtu.be/abc?u=http"},
        AddressCase{"OtherSiteWithoutScheme", "vimeo.com/1", "", "vimeo.com/1"},
        AddressCase{"RepairWordInCapitals", "YOUTU.BE/abc", "", "YOUTU.BE/abc"}),
    [](const auto& info) { return std::string(info.param.name); });

struct ListCase {
    const char* name;
    QStringList sites;
    QString text;
    bool matches;
};

class ListTestCases : public ::testing::TestWithParam<ListCase> {};

TEST_P(ListTestCases, AreCaseSensitiveSubstringTests) {
    // The same list fills both the download and the broken members, so one table checks both
    // tests.
    const SiteLists sites{GetParam().sites, GetParam().sites};
    EXPECT_EQ(itsAnOnlineVideoFile(sites, GetParam().text), GetParam().matches);
    EXPECT_EQ(itsABrokenOnline(sites, GetParam().text), GetParam().matches);
}

// Matching is a plain substring search, so a site name anywhere in the text counts, even in a path
// or a local file name. Capitals do not match. An empty entry never matches, though the empty
// string occurs in every text.
INSTANTIATE_TEST_SUITE_P(
    Texts, ListTestCases,
    ::testing::Values(ListCase{"Host", {"vimeo.com"}, "https://vimeo.com/1", true},
                      ListCase{"Capitals", {"vimeo.com"}, "https://VIMEO.COM/1", false},
                      ListCase{"InPath", {"vimeo.com"}, "http://x.example/vimeo.com", true},
                      ListCase{"LocalPath", {"vimeo.com"}, "/home/u/vimeo.com/a.mkv", true},
                      ListCase{"AnyEntry", {"a.example", "vimeo.com"}, "vimeo.com/2", true},
                      ListCase{"EmptyEntryNeverMatches", {""}, "anything", false},
                      ListCase{"OnlyEmptyLines", {"", ""}, "https://vimeo.com/1", false},
                      ListCase{"NoList", {}, "https://vimeo.com/1", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AddressKinds, MusicSitesWinOverSupportedSites) {
    test::TestContext t;
    // The folder holds no list files, so the kinds come from the lists siteListsIn gives without
    // reading a file.
    const SiteLists sites = siteListsIn(t.path(QStringLiteral("no-tool-folder/")));
    // ctx.sites keeps only a pointer, so sites must outlive every addressKind call below.
    t.ctx.sites = &sites;
    EXPECT_EQ(addressKind(t.ctx, "https://soundcloud.com/a/b"), AddressKind::Audio);
    // Although it is on the broken list, the music site still counts as Audio, so the music lists
    // are checked first.
    EXPECT_EQ(addressKind(t.ctx, "https://grooveshark.com/s/1"), AddressKind::Audio);
    EXPECT_EQ(addressKind(t.ctx, "https://vimeo.com/1"), AddressKind::Video);
    // A local path that names no listed site has no kind.
    EXPECT_EQ(addressKind(t.ctx, "/home/u/film.mkv"), AddressKind::None);
    EXPECT_TRUE(itsABrokenOnline(sites, "https://grooveshark.com/s/1"));
    EXPECT_FALSE(itsABrokenOnline(sites, "https://vimeo.com/1"));
}

} // namespace
} // namespace kv
