/*
 * Checks that the main window, built on a fresh panel model, draws its pictures. Each control the
 * artwork module lists, apart from the globe, must be a button with an icon and no text. The globe
 * label's animation timer must run only while the model shows the globe.
 */
#include "state/PanelModel.h"
#include "ui/MainWindow.h"
#include "ui/art/Artwork.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace kv {
namespace {

TEST(PicturesInWindow, EveryPicturedButtonShowsItsPicture) {
    PanelModel panel;
    MainWindow window(panel);
    for (const QString& name : art::controlsWithIcons()) {
        // The globe is a label, not a button, and has its own test below.
        if (name == QLatin1String("GlobePic"))
            continue;
        auto* button = window.findChild<QAbstractButton*>(name);
        ASSERT_NE(button, nullptr) << name.toStdString();
        EXPECT_FALSE(button->icon().isNull()) << name.toStdString();
        EXPECT_TRUE(button->text().isEmpty()) << name.toStdString();
    }
}

// The globe turns while a download shows it, and rests while hidden.
TEST(PicturesInWindow, TheGlobeTurnsOnlyWhileShown) {
    PanelModel panel;
    MainWindow window(panel);
    window.show();
    panel.CPanel.setVisible(true);
    panel.GlobePic.setVisible(true);
    QApplication::processEvents();
    auto* globe = window.findChild<QLabel*>(QStringLiteral("GlobePic"));
    ASSERT_NE(globe, nullptr);
    auto* ticks = globe->findChild<QTimer*>(QStringLiteral("animation"));
    ASSERT_NE(ticks, nullptr);
    EXPECT_TRUE(ticks->isActive());
    const QImage first = globe->grab().toImage();
    // A 300 ms wait lets the animation timer advance the picture, so the second grab differs from
    // the first.
    QTest::qWait(300);
    EXPECT_NE(globe->grab().toImage(), first);

    // Hiding it through the model stops the timer at once, with no events processed.
    panel.GlobePic.setVisible(false);
    EXPECT_FALSE(ticks->isActive());
}

} // namespace
} // namespace kv
