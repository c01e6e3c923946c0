/*
 * Checks how installLinkButtons reads page addresses from the Korvalin section of kv.ini and wires
 * each button pair to the desktop. The parameterised case writes kv.ini by hand, with or without a
 * HomePage line, and installs the buttons. It then clicks both home buttons and compares what the
 * desktop was asked to open with the case's expected address. An empty expected address means both
 * buttons are hidden and the clicks open nothing. The other tests check that each pair opens its
 * own page, that an empty DonatePage hides its button, and that a refused address is logged.
 */
#include "program/LinkButtons.h"
#include "app/Desktop.h"
#include "app/SettingsFile.h"
#include "tests/support/TestContext.h"

#include <QFile>

#include <gtest/gtest.h>

#include <optional>

namespace kv {
namespace {

// Returns an empty array when the file cannot be opened, so a deleted kv.ini fails the comparison
// with the bytes written.
QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct LinkCase {
    const char* name;
    std::optional<QString> stored; // the HomePage line of kv.ini; none: no such key
    QString opened;                // empty: the buttons are hidden
};

class HomeLink : public ::testing::TestWithParam<LinkCase> {};

TEST_P(HomeLink, OpensTheAddressOrHidesTheButtons) {
    test::TestContext t;
    QuietDesktop desktop;
    t.ctx.desktop = &desktop;
    // The exact bytes are kept so the last check can compare kv.ini byte for byte after the
    // buttons have read it.
    QByteArray ini = "[Korvalin]\r\nFormat=mkv\r\n";
    if (GetParam().stored)
        ini += "HomePage=" + GetParam().stored->toUtf8() + "\r\n";
    {
        QFile file(t.path(QStringLiteral("kv.ini")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(ini);
    }

    installLinkButtons(t.ctx);
    const bool shown = !GetParam().opened.isEmpty();
    EXPECT_EQ(t.panel.HomeBtn.visible(), shown);
    EXPECT_EQ(t.panel.HomeBtn2.visible(), shown);
    // Both buttons are clicked even when hidden; a hidden button must then open nothing.
    t.panel.HomeBtn.click();
    t.panel.HomeBtn2.click();
    if (shown)
        EXPECT_EQ(desktop.openedAddresses, QStringList({GetParam().opened, GetParam().opened}));
    else
        EXPECT_TRUE(desktop.openedAddresses.isEmpty());
    // Reading the addresses writes nothing.
    EXPECT_EQ(fileBytes(t.path(QStringLiteral("kv.ini"))), ini);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HomeLink,
    ::testing::Values(
        LinkCase{"KeyAbsentGivesTheDefault", std::nullopt, QStringLiteral("https://korvalin.org/")},
        LinkCase{"OwnAddress", QStringLiteral("https://example.org/korvalin?x=1"),
                 QStringLiteral("https://example.org/korvalin?x=1")},
        LinkCase{"PlainHttp", QStringLiteral("http://example.org/"),
                 QStringLiteral("http://example.org/")},
        LinkCase{"EmptyHides", QString(), QString()},
        LinkCase{"BlanksHide", QStringLiteral("   "), QString()},
        LinkCase{"LocalFileHides", QStringLiteral("file:///etc/passwd"), QString()},
        LinkCase{"OtherSchemeHides", QStringLiteral("javascript:alert(1)"), QString()},
        LinkCase{"NoHostHides", QStringLiteral("https://"), QString()},
        LinkCase{"PathAloneHides", QStringLiteral("/usr/bin/xterm"), QString()}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LinkButtons, EachPairOpensItsOwnPage) {
    test::TestContext t;
    QuietDesktop desktop;
    t.ctx.desktop = &desktop;
    // An empty DonatePage is written first, so the donate button is expected hidden while the
    // other pairs keep their default pages.
    ASSERT_TRUE(
        t.settings.write(QStringLiteral("Korvalin"), QStringLiteral("DonatePage"), QString()));
    installLinkButtons(t.ctx);
    t.panel.FacebookBtn.click();
    t.panel.FacebookBtn2.click();
    t.panel.HomeBtn.click();
    EXPECT_EQ(desktop.openedAddresses,
              QStringList({"https://korvalin.org/community/", "https://korvalin.org/community/",
                           "https://korvalin.org/"}));
    EXPECT_TRUE(t.panel.FacebookBtn.visible());
    EXPECT_FALSE(t.panel.DonateBtn.visible());
}

TEST(LinkButtons, ARefusedAddressIsLogged) {
    test::TestContext t;
    // No desktop is set here; the case only looks for the log line about the refused file address.
    ASSERT_TRUE(t.settings.write(QStringLiteral("Korvalin"), QStringLiteral("SocialPage"),
                                 QStringLiteral("file:///tmp/x.desktop")));
    installLinkButtons(t.ctx);
    EXPECT_TRUE(t.log.lines().contains(
        " Link SocialPage is not a web address; its button is hidden: file:///tmp/x.desktop"))
        << t.log.lines().join('\n').toStdString();
}

} // namespace
} // namespace kv
