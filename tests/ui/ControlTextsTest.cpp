#include "ui/widgets/ControlTexts.h"
#include "app/Language.h"
#include "program/Korvalin.h"
#include "state/PanelModel.h"
#include "state/rules/SettingsPanel.h"
#include "ui/GuiRun.h"
#include "ui/MainWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kv {
namespace {

// The built-in table with every text marked, as a translator's file would
// replace each one: whatever shows the mark came from the table.
const QString kMark = QStringLiteral("\u00a7");

LanguageTable markedTable() {
    QStringList lines = LanguageTable::builtInLines();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype equals = lines[i].indexOf(QLatin1Char('='));
        if (equals > 0 && !lines[i].startsWith(QLatin1Char('[')))
            lines[i].insert(equals + 1, kMark);
    }
    LanguageTable table;
    table.parseLines(lines);
    EXPECT_TRUE(table.complete());
    return table;
}

bool fromTable(const QString& text) {
    return text.contains(kMark);
}

class TranslatedWindow : public ::testing::Test {
protected:
    TranslatedWindow() {
        initialisePanelItems(panel, {}, {});
        setMainFormResourcesText(markedTable(), panel);
        window.show();
        QApplication::processEvents();
    }

    PanelModel panel;
    MainWindow window{panel};
};

TEST_F(TranslatedWindow, EveryButtonShowsTheTablesWordsOrAPicture) {
    for (QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
        const QString name = button->objectName();
        if (!panel.find(name))
            continue; // a radio item or a tab bar's own arrow
        SCOPED_TRACE(name.toStdString());
        // The table has no caption for these: a format name, and the
        // decomb box, which the language files leave in English.
        if (name == QLatin1String("DecombBox"))
            continue;
        if (button->text().isEmpty())
            EXPECT_FALSE(button->icon().isNull());
        else
            EXPECT_TRUE(fromTable(button->text())) << button->text().toStdString();
    }
}

TEST_F(TranslatedWindow, SettingsPanelsAreNamedByTheTable) {
    // The panels are named as the buttons that open them.
    for (const char* name : {"VideoPanel", "AudioPanel"}) {
        SCOPED_TRACE(name);
        auto* settingsPanel = window.findChild<QWidget*>(QLatin1String(name));
        ASSERT_NE(settingsPanel, nullptr);
        EXPECT_TRUE(fromTable(settingsPanel->accessibleName()))
            << settingsPanel->accessibleName().toStdString();
    }
}

TEST_F(TranslatedWindow, EveryHintComesFromTheTable) {
    for (QWidget* w : window.findChildren<QWidget*>()) {
        if (!w->toolTip().isEmpty()) {
            EXPECT_TRUE(fromTable(w->toolTip())) << w->objectName().toStdString();
        }
    }
}

// ---- Hints ----------------------------------------------------------------

struct HintCase {
    const char* hint;
    const char* shown;
};

TEST(Hints, EachLineBreakOfTheTableIsOneLineFeed) {
    const HintCase cases[] = {
        {"one\r\ntwo", "one\ntwo"}, // composed lines (SubtitleGroup)
        {"one\rtwo", "one\ntwo"},   // "|" in a language file
        {"1. a\r\n2. b\r\n3. c", "1. a\n2. b\n3. c"},
        {"one\ntwo", "one\ntwo"},
        {"plain", "plain"},
    };
    for (const HintCase& c : cases)
        EXPECT_EQ(displayedHint(QString::fromUtf8(c.hint)), QString::fromUtf8(c.shown)) << c.hint;
}

TEST(Hints, AComposedHintShowsAsTwoLinesForFiveSeconds) {
    PanelModel panel;
    MainWindow window(panel);
    setMainFormResourcesText(LanguageTable(), panel);
    auto* group = window.findChild<QWidget*>(QStringLiteral("ARippingModeBox"));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->toolTip(),
              "1. Rip CD into one large mp3 file\n2. Rip CD into separate mp3 files");
    EXPECT_EQ(group->toolTipDuration(), 5000);
}

// ---- Accessible names ---------------------------------------------------------

// The whole program started in a temporary folder whose tool folder links
// to the built one: every control as the user meets it.
TEST(AccessibleNames, EveryShownControlHasOne) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("lib")));
    const QDir lib(QStringLiteral(KORVALIN_BUILD_APP_DIR "/lib"));
    for (const QFileInfo& entry : lib.entryInfoList(QDir::Files | QDir::NoDotAndDotDot))
        ASSERT_TRUE(QFile::link(entry.absoluteFilePath(),
                                dir.filePath(QStringLiteral("lib/") + entry.fileName())));
    GuiSession session(dir.path() + QLatin1Char('/'));
    ASSERT_TRUE(session.start({}));
    MainWindow& window = session.window();
    session.show();
    QApplication::processEvents();
    // Kept for a look at the pictures in place.
    const QString shots = QStringLiteral(KORVALIN_BUILD_APP_DIR "/../screenshots");
    QDir().mkpath(shots);
    window.grab().save(shots + QStringLiteral("/window-pictures.png"));

    QStringList unnamed;
    const QWidget* hidden = window.findChild<QWidget*>(QStringLiteral("hiddenControls"));
    for (QWidget* w : window.findChildren<QWidget*>()) {
        const QString name = w->objectName();
        // Panels hold controls; the hidden ones are never shown.
        const Control* control = session.core().panel().find(name);
        if (!control || control->kind() == Control::Kind::Panel ||
            (hidden && hidden->isAncestorOf(w)))
            continue;
        if (w->accessibleName().trimmed().isEmpty())
            unnamed.append(name);
    }
    EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join(QLatin1Char(' ')).toStdString();

    // A field is named by its label, and the label is its buddy.
    auto* presets = window.findChild<QWidget*>(QStringLiteral("PresetsBox"));
    ASSERT_NE(presets, nullptr);
    EXPECT_EQ(presets->accessibleName(), "Profiles");
    EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("ProfilesLbl"))->buddy(), presets);
    // A picture button by its hint.
    EXPECT_EQ(window.findChild<QWidget*>(QStringLiteral("btUp"))->accessibleName(),
              "Move one or several files one line up");
    session.shutDown();
}

TEST(AccessibleNames, FollowTheCaptionLabelOrHint) {
    PanelModel panel;
    MainWindow window(panel);
    auto* spin = window.findChild<QWidget*>(QStringLiteral("GainSpin"));
    ASSERT_NE(spin, nullptr);
    panel.GainSpin.setHint(QStringLiteral("Louder or softer"));
    EXPECT_EQ(spin->accessibleName(), "Louder or softer");
    EXPECT_EQ(spin->accessibleDescription(), "Louder or softer");
    panel.GainLbl.setCaption(QStringLiteral("Gain & level"));
    EXPECT_EQ(spin->accessibleName(), "Gain & level");
    // The label shows its ampersand, not a mnemonic mark.
    EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("GainLbl"))->text(), "Gain && level");
    auto* box = window.findChild<QWidget*>(QStringLiteral("NoCropBox"));
    panel.NoCropBox.setCaption(QStringLiteral("No crop"));
    panel.NoCropBox.setHint(QStringLiteral("line one\r\nline two"));
    EXPECT_EQ(box->accessibleName(), "No crop");
    EXPECT_EQ(box->accessibleDescription(), "line one\nline two");
}

} // namespace
} // namespace kv
