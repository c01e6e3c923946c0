/*
 * Drives MainWindow through the PanelModel it mirrors, in both directions. Model changes must show
 * in the widget of the same name, and user input sent with QTest must reach the model and run each
 * handler exactly once. The Window fixture builds the model, builds the window on it, shows it at
 * a fixed size and lets the layout settle. The parameterised suites ModelToWidget and Drops take
 * their cases from constant tables. The remaining tests cover the named widgets, drops, label
 * centring, tab order and keys.
 */
#include "ui/MainWindow.h"
#include "state/PanelModel.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

namespace kv {
namespace {

class Window : public ::testing::Test {
protected:
    // The fixed size gives the geometry checks and point clicks a known layout; processing events
    // after show lets the widgets get their sizes.
    Window() {
        window.resize(900, 900);
        window.show();
        QApplication::processEvents();
    }

    // A missing widget records a failure but still returns null, so callers that dereference it
    // must check it themselves.
    template <typename W> W* find(const char* name) {
        W* w = window.findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    // The model is declared before the window built on it, so the window is destroyed first.
    PanelModel panel;
    MainWindow window{panel};
};

// ---- Model to widget ----------------------------------------------------------

struct ModelCase {
    // Also the test's name suffix, so it must be a valid identifier.
    const char* name;
    // Runs first, on the fixture's model only.
    std::function<void(PanelModel&)> change;
    std::function<void(MainWindow&)> check;
};

// The Window fixture, with a ModelCase as its parameter.
class ModelToWidget : public Window, public ::testing::WithParamInterface<ModelCase> {};

TEST_P(ModelToWidget, WidgetShowsTheModel) {
    GetParam().change(panel);
    GetParam().check(window);
}

// Like Window::find, but free-standing so the check lambdas can call it; on a miss it adds a
// failure and returns null.
template <typename W> W* child(MainWindow& w, const char* name) {
    W* found = w.findChild<W*>(QString::fromLatin1(name));
    if (!found)
        ADD_FAILURE() << "no widget " << name;
    return found;
}

const ModelCase kModelCases[] = {
    {"ComboItemsAndSelection",
     [](PanelModel& p) {
         p.PresetsBox.setItems({"Normal profile", "High profile", "iPod"});
         p.PresetsBox.setItemIndex(2);
     },
     [](MainWindow& w) {
         auto* box = child<QComboBox>(w, "PresetsBox");
         ASSERT_EQ(box->count(), 3);
         EXPECT_EQ(box->itemText(1), "High profile");
         EXPECT_EQ(box->currentIndex(), 2);
     }},
    {"ComboNoSelection",
     [](PanelModel& p) {
         p.TuneBox.setItems({"None", "Film"});
         p.TuneBox.setItemIndex(1);
         // Setting -1 after 1 must clear the drop-down's selection, not leave item 1 shown.
         p.TuneBox.setItemIndex(-1);
     },
     [](MainWindow& w) { EXPECT_EQ(child<QComboBox>(w, "TuneBox")->currentIndex(), -1); }},
    {"CheckedAndCaption",
     [](PanelModel& p) {
         p.AutoBitrateBox.setCaption("Auto");
         p.AutoBitrateBox.setChecked(true);
     },
     [](MainWindow& w) {
         auto* box = child<QCheckBox>(w, "AutoBitrateBox");
         EXPECT_TRUE(box->isChecked());
         EXPECT_EQ(box->text(), "Auto");
     }},
    {"Disabled", [](PanelModel& p) { p.VBitrateSpin.setEnabled(false); },
     [](MainWindow& w) { EXPECT_FALSE(child<QSpinBox>(w, "VBitrateSpin")->isEnabled()); }},
    {"HiddenControl", [](PanelModel& p) { p.WidthLbl.setVisible(false); },
     [](MainWindow& w) { EXPECT_TRUE(child<QLabel>(w, "WidthLbl")->isHidden()); }},
    {"HiddenPanel", [](PanelModel& p) { p.FileListPanel.setVisible(false); },
     [](MainWindow& w) {
         EXPECT_TRUE(child<QWidget>(w, "FileListPanel")->isHidden());
         // The list itself is not hidden, but it is not visible once its parent panel is hidden.
         EXPECT_FALSE(child<QListWidget>(w, "lbVideoFiles")->isVisible());
     }},
    {"RadioGroup",
     [](PanelModel& p) {
         p.FormatGroupBox.setItems({"MKV", "MP4", "M4V"});
         p.FormatGroupBox.setItemIndex(1);
     },
     [](MainWindow& w) {
         // The radio buttons come in item order, so radios[1] is the one for "MP4".
         const auto radios = child<QGroupBox>(w, "FormatGroupBox")->findChildren<QRadioButton*>();
         ASSERT_EQ(radios.size(), 3);
         EXPECT_EQ(radios[1]->text(), "MP4");
         EXPECT_TRUE(radios[1]->isChecked());
         EXPECT_FALSE(radios[0]->isChecked());
     }},
    {"SpinRangeAndValue",
     [](PanelModel& p) {
         p.VBitrateSpin.setRange(100, 50000);
         p.VBitrateSpin.setValue(2500);
     },
     [](MainWindow& w) {
         auto* spin = child<QSpinBox>(w, "VBitrateSpin");
         EXPECT_EQ(spin->maximum(), 50000);
         EXPECT_EQ(spin->value(), 2500);
     }},
    {"LabelCaption", [](PanelModel& p) { p.CListLbl.setCaption("Conversion list"); },
     [](MainWindow& w) { EXPECT_EQ(child<QLabel>(w, "CListLbl")->text(), "Conversion list"); }},
    {"ButtonCaption", [](PanelModel& p) { p.AddFileBtn.setCaption("Add"); },
     [](MainWindow& w) { EXPECT_EQ(child<QPushButton>(w, "AddFileBtn")->text(), "Add"); }},
    {"EditText", [](PanelModel& p) { p.ExternalSubEdit.setText("/v/a.srt"); },
     [](MainWindow& w) { EXPECT_EQ(child<QLineEdit>(w, "ExternalSubEdit")->text(), "/v/a.srt"); }},
    {"Progress", [](PanelModel& p) { p.ProgressBar.setValue(42); },
     [](MainWindow& w) { EXPECT_EQ(child<QProgressBar>(w, "ProgressBar")->value(), 42); }},
    {"ListLines",
     [](PanelModel& p) {
         p.lbVideoFiles.setItems({"/v/a.mkv", "/v/b.avi"});
         p.lbVideoFiles.setItemIndex(1);
         p.lbVideoFiles.removeItem(0);
     },
     [](MainWindow& w) {
         auto* list = child<QListWidget>(w, "lbVideoFiles");
         ASSERT_EQ(list->count(), 1);
         EXPECT_EQ(list->item(0)->text(), "/v/b.avi");
     }},
};
// Each case's name becomes its test's suffix.
INSTANTIATE_TEST_SUITE_P(Cases, ModelToWidget, ::testing::ValuesIn(kModelCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Widget to model ----------------------------------------------------------

TEST_F(Window, ClickOnACheckBoxRunsItsHandlerOnce) {
    int runs = 0;
    panel.DecombBox.setHandler([&] { ++runs; });
    auto* box = find<QCheckBox>("DecombBox");
    // On the box itself: a check box takes clicks only on its indicator and text.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    EXPECT_TRUE(panel.DecombBox.checked());
    EXPECT_EQ(runs, 1);
}

TEST_F(Window, ModelChangesDoNotComeBackAsUserActions) {
    int combo = 0;
    int check = 0;
    panel.PresetsBox.setItems({"a", "b", "c"});
    panel.PresetsBox.setHandler([&] { ++combo; });
    panel.NoCropBox.setHandler([&] { ++check; });
    panel.PresetsBox.setItemIndex(2);
    panel.NoCropBox.setChecked(true);
    // Setting the index from the model must not call the drop-down's handler.
    EXPECT_EQ(combo, 0); // a drop-down runs its handler only on a user's choice
    // The one run comes from setChecked itself; the widget's own change must not add a second.
    EXPECT_EQ(check, 1); // the model's own rule, not a second run from the widget
}

TEST_F(Window, ChoosingAComboItemIsAUserSelect) {
    int runs = 0;
    panel.MixdownBox.setItems({"Stereo", "Dolby Surround", "5.1"});
    panel.MixdownBox.setItemIndex(0);
    panel.MixdownBox.setHandler([&] {
        ++runs;
        // The model's index is already 1 when the handler runs.
        EXPECT_EQ(panel.MixdownBox.itemIndex(), 1); // selected before the handler runs
    });
    auto* box = find<QComboBox>("MixdownBox");
    box->setFocus();
    // Down on the focused drop-down moves the choice from 0 to 1 without opening its list.
    QTest::keyClick(box, Qt::Key_Down);
    EXPECT_EQ(panel.MixdownBox.itemIndex(), 1);
    EXPECT_EQ(runs, 1);
}

TEST_F(Window, RadioClickSelectsInTheModel) {
    int runs = 0;
    panel.FormatGroupBox.setItems({"MKV", "MP4", "M4V"});
    panel.FormatGroupBox.setItemIndex(0);
    panel.FormatGroupBox.setHandler([&] { ++runs; });
    const auto radios = find<QGroupBox>("FormatGroupBox")->findChildren<QRadioButton*>();
    ASSERT_EQ(radios.size(), 3);
    QTest::mouseClick(radios[2], Qt::LeftButton);
    EXPECT_EQ(panel.FormatGroupBox.itemIndex(), 2);
    EXPECT_EQ(runs, 1);
}

TEST_F(Window, ButtonListSpinAndEditReachTheModel) {
    int clicks = 0;
    panel.btUp.setHandler([&] { ++clicks; });
    QTest::mouseClick(find<QPushButton>("btUp"), Qt::LeftButton);
    EXPECT_EQ(clicks, 1);

    panel.lbVideoFiles.setItems({"/v/a.mkv", "/v/b.avi"});
    auto* list = find<QListWidget>("lbVideoFiles");
    // The centre of the second line's rect, in viewport coordinates, is where the click lands.
    const QRect second = list->visualItemRect(list->item(1));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_EQ(panel.lbVideoFiles.itemIndex(), 1);

    // The keyboard moves the selection too, and the handler hears of it once.
    int listRuns = 0;
    panel.lbVideoFiles.setHandler([&] { ++listRuns; });
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Up);
    EXPECT_EQ(panel.lbVideoFiles.itemIndex(), 0);
    EXPECT_EQ(listRuns, 1);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_EQ(panel.lbVideoFiles.itemIndex(), 1);
    EXPECT_EQ(listRuns, 2);

    panel.GainSpin.setRange(-5, 10);
    auto* spin = find<QSpinBox>("GainSpin");
    spin->setFocus();
    QTest::keyClick(spin, Qt::Key_Up);
    // With the range -5 to 10, one Up step leaves the model at 1.
    EXPECT_EQ(panel.GainSpin.value(), 1);

    // An arrow step is told apart from a typed value: the arrow handler runs
    // after the change handler, once per step.
    QStringList order;
    panel.VBitrateSpin.setRange(700, 300000);
    // With a step of 100, Down from 2000 gives 1900 in both the model and the widget.
    panel.VBitrateSpin.setStep(100);
    panel.VBitrateSpin.setValue(2000);
    panel.VBitrateSpin.setEnabled(true);
    panel.VBitrateSpin.setHandler([&] { order.append("change"); });
    panel.VBitrateSpin.setArrowHandler([&] { order.append("arrow"); });
    auto* bitrate = find<QSpinBox>("VBitrateSpin");
    bitrate->setFocus();
    QTest::keyClick(bitrate, Qt::Key_Down);
    EXPECT_EQ(panel.VBitrateSpin.value(), 1900);
    EXPECT_EQ(bitrate->value(), 1900);
    // One key step gives exactly one change run, followed by one arrow run.
    EXPECT_EQ(order, QStringList({"change", "arrow"}));

    auto* edit = find<QLineEdit>("ExternalSubEdit");
    edit->setFocus();
    // Each key reaches the model, so after the five keys it holds the whole typed text.
    QTest::keyClicks(edit, "x.srt");
    EXPECT_EQ(panel.ExternalSubEdit.text(), "x.srt");
}

// ---- Drops ----------------------------------------------------------------------

struct DropCase {
    const char* name;
    const char* target; // the widget the drop lands on
    // When true, the file list panel is hidden before the drop.
    bool hideList;
    // The expected second argument of filesDropped.
    bool overList;
};

class Drops : public Window, public ::testing::WithParamInterface<DropCase> {};

TEST_P(Drops, ReportThePathsAndWhetherOverTheList) {
    const DropCase& c = GetParam();
    QWidget* target = window.findChild<QWidget*>(QString::fromLatin1(c.target));
    ASSERT_NE(target, nullptr);
    // The point is taken before the list is hidden, so the hidden-list case drops where the list
    // used to be.
    const QPoint at = target->mapTo(&window, target->rect().center());
    if (c.hideList) {
        panel.FileListPanel.setVisible(false);
        QApplication::processEvents();
    }

    QMimeData mime;
    // Three URLs, one of them not local; only the two local paths must be reported, in order, with
    // their space and accented letters kept.
    mime.setUrls({QUrl::fromLocalFile("/v/a b.mkv"), QUrl("https://example.com/v"),
                  QUrl::fromLocalFile(QStringLiteral("/v/Été.avi"))});
    QSignalSpy spy(&window, &MainWindow::filesDropped);
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &enter);
    // The window must accept the drag when it enters, or the drop would not be delivered.
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &drop);

    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy[0][0].toStringList(), (QStringList{"/v/a b.mkv", QStringLiteral("/v/Été.avi")}));
    EXPECT_EQ(spy[0][1].toBool(), c.overList);
}

// Only a drop on the visible list counts as over the list; buttons and the place where the hidden
// list was do not.
const DropCase kDropCases[] = {
    {"OnTheList", "lbVideoFiles", false, true},
    {"OnTheConvertButton", "ConvertBtn", false, false},
    {"OnAListButton", "AddFileBtn", false, false},
    {"WhereTheHiddenListWas", "lbVideoFiles", true, false},
};
INSTANTIATE_TEST_SUITE_P(Cases, Drops, ::testing::ValuesIn(kDropCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Window, EveryNamedControlHasAWidget) {
    // The cut and archive protection windows have their own.
    const QStringList otherWindows = {"StartEdit",     "StopEdit",      "OkBtn",
                                      "EncryptionBox", "DeleteFileBox", "PasswordEdit",
                                      "OKPassBtn",     "EncryptionLbl", "PasswordLbl"};
    QStringList missing;
    // Every control in the model is looked up; the names with no widget are collected so all of
    // them show in one failure.
    panel.forEach([&](Control& c) {
        if (!otherWindows.contains(c.name()) && !window.findChild<QWidget*>(c.name()))
            missing.append(c.name());
    });
    EXPECT_TRUE(missing.isEmpty()) << missing.join(' ').toStdString();
}

// The progress texts stand centred in their panels whatever their length.
TEST_F(Window, ProgressTextsAreCentredInTheirPanels) {
    // The globe is hidden so that the conversion progress text can take the panel's width.
    panel.GlobePic.setVisible(false); // shown only while a download runs
    panel.ConvertProgressLbl.setCaption(QStringLiteral(" 57.73 %"));
    panel.CProgressLbl.setCaption(QStringLiteral("Compression... please wait!"));
    QApplication::processEvents();
    for (const char* name : {"ConvertProgressLbl", "CProgressLbl"}) {
        auto* label = find<QLabel>(name);
        ASSERT_NE(label, nullptr);
        EXPECT_TRUE(label->alignment() & Qt::AlignHCenter) << name;
    }
    // Without the globe, the conversion progress takes the panel's width.
    auto* convert = find<QLabel>("ConvertProgressLbl");
    const QRect text = convert->contentsRect();
    const int panelMiddle = convert->parentWidget()->contentsRect().center().x();
    // The text's centre, in the parent's coordinates, is the label's left edge plus its contents
    // centre; it must be within 1 pixel of the panel's middle.
    EXPECT_LE(std::abs(convert->geometry().left() + text.center().x() - panelMiddle), 1);
}

} // namespace
} // namespace kv

namespace kv {
namespace {

TEST_F(Window, PointerOnTheConvertButtonBringsBackWhatAConversionHid) {
    // The controls a conversion hides; they are hidden by hand here.
    const std::initializer_list<Control*> hidden = {
        &panel.MakeSampleBtn, &panel.MediaInfoBtn, &panel.ConvertAudioCDBtn,
        &panel.ConvertADiskFolderBtn, &panel.MainControlBoard};
    for (Control* c : hidden)
        c->setVisible(false);
    // An Enter event sent straight to the button stands for the pointer moving onto it.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(find<QWidget>("ConvertBtn"), &enter);
    for (Control* c : hidden)
        EXPECT_TRUE(c->visible()) << c->name().toStdString();
}

} // namespace
} // namespace kv

namespace kv {
namespace {

// Tab walks the face, then the video panel, the audio panel and the list.
TEST_F(Window, TabOrderFollowsThePanels) {
    QWidget* start = find<QWidget>("ConvertBtn");
    ASSERT_NE(start, nullptr);
    QStringList seen;
    QWidget* w = start;
    // The walk is capped at 400 steps in case the focus chain never returns to the start.
    for (int i = 0; i < 400; ++i) {
        w = w->nextInFocusChain();
        if (w == start)
            break;
        // Only the first time each named widget appears is kept.
        if (!w->objectName().isEmpty() && !seen.contains(w->objectName()))
            seen.append(w->objectName());
    }
    const QStringList order = {"MakeSampleBtn", "DownloadBtn",  "SetBtn",        "PresetsBox",
                               "VBitrateSpin",  "ResizeBox",    "AudioCodecBox", "SubtitleLang",
                               "SplitBox",      "AABitrateBox", "lbVideoFiles",  "btLast"};
    // Each name must come later than the one before it; a name never reached gives -1 and fails.
    qsizetype last = -1;
    for (const QString& name : order) {
        const qsizetype at = seen.indexOf(name);
        EXPECT_GT(at, last) << name.toStdString() << " in " << seen.join(' ').toStdString();
        last = at;
    }
}

// Enter on the focused convert button converts; Escape closes the open panel.
TEST_F(Window, EnterConvertsAndEscapeClosesThePanel) {
    int converts = 0;
    panel.ConvertBtn.setHandler([&] { ++converts; });
    QWidget* convert = find<QWidget>("ConvertBtn");
    convert->setFocus();
    QTest::keyClick(convert, Qt::Key_Return);
    EXPECT_EQ(converts, 1);

    // The handlers must be installed before SetBtn's click can open the settings panel.
    window.installShellHandlers();
    panel.SetBtn.click();
    // Waits up to 5 seconds for the sliding animation to finish before the width is measured.
    QTRY_VERIFY_WITH_TIMEOUT(!window.shell().animating(), 5000);
    // The window is wider while the panel is open and narrower again after Escape.
    EXPECT_EQ(window.width(), 1023);
    QTest::keyClick(&window, Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(!window.shell().animating(), 5000);
    EXPECT_EQ(window.width(), 423);
}

} // namespace
} // namespace kv
