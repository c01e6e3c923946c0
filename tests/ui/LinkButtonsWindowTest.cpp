#include "app/Desktop.h"
#include "program/LinkButtons.h"
#include "tests/support/TestContext.h"
#include "ui/MainWindow.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace kv {
namespace {

// The link buttons as the user meets them: a click on the window's button
// asks the desktop to open the page; a page left empty in kv.ini has no button.
TEST(LinkButtonsWindow, ClicksOpenThePagesAndAnEmptyPageHasNoButton) {
    test::TestContext t;
    QuietDesktop desktop;
    t.ctx.desktop = &desktop;
    ASSERT_TRUE(t.settings.write(QStringLiteral("Korvalin"), QStringLiteral("HomePage"),
                                 QStringLiteral("https://example.org/home")));
    ASSERT_TRUE(
        t.settings.write(QStringLiteral("Korvalin"), QStringLiteral("DonatePage"), QString()));
    MainWindow window(t.panel);
    installLinkButtons(t.ctx);
    window.show();
    QApplication::processEvents();

    for (const char* name : {"HomeBtn", "HomeBtn2", "FacebookBtn"}) {
        auto* button = window.findChild<QPushButton*>(QLatin1String(name));
        ASSERT_NE(button, nullptr) << name;
        // The second pair sits on the audio panel, shown when it slides open.
        EXPECT_FALSE(button->isHidden()) << name;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    EXPECT_EQ(desktop.openedAddresses,
              QStringList({"https://example.org/home", "https://example.org/home",
                           "https://korvalin.org/community/"}));
    EXPECT_TRUE(window.findChild<QPushButton*>(QStringLiteral("DonateBtn"))->isHidden());
}

} // namespace
} // namespace kv
