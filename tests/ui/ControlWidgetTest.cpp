#include "ui/widgets/ControlWidget.h"
#include "state/Control.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace kv {
namespace {

// The main window and a dialog may show the same control at once; the
// dialog's widgets go with the dialog while the window's go on mirroring.
TEST(ControlWidget, AWidgetDestroyedBeforeItsControlIsNoLongerCalled) {
    Control box(QStringLiteral("DeleteFileBox"), Control::Kind::CheckBox);
    QWidget window;
    auto* kept = qobject_cast<QCheckBox*>(createControlWidget(box, &window));
    ASSERT_NE(kept, nullptr);
    {
        QWidget dialog;
        auto* shortLived = qobject_cast<QCheckBox*>(createControlWidget(box, &dialog));
        ASSERT_NE(shortLived, nullptr);
        box.setChecked(true);
        EXPECT_TRUE(shortLived->isChecked());
        EXPECT_TRUE(kept->isChecked());
    }
    // The dialog's check box is freed: a call into it would be caught by
    // the sanitizer build.
    box.setChecked(false);
    box.setCaption(QStringLiteral("Delete the source"));
    EXPECT_FALSE(kept->isChecked());
    EXPECT_EQ(kept->text(), QStringLiteral("Delete the source"));
}

TEST(ControlWidget, AWidgetMayOutliveItsControl) {
    QWidget window;
    auto label = std::make_unique<Control>(QStringLiteral("NoticeLbl"), Control::Kind::Label);
    auto* shown = qobject_cast<QLabel*>(createControlWidget(*label, &window));
    ASSERT_NE(shown, nullptr);
    label->setText(QStringLiteral("Wait..."));
    EXPECT_EQ(shown->text(), QStringLiteral("Wait..."));
    label.reset();
    // The widget, destroyed with the window, ends a connection whose
    // control is already gone.
}

} // namespace
} // namespace kv
