/*
 * Builds a Qt widget for a model Control by its kind and keeps the two in step. Each kind connects
 * the widget's user signals to the control's setters and passes followControl a sync lambda that
 * copies the control's state into the widget. The sync lambdas block the widget's signals, except
 * for buttons and progress bars, so mirrored changes are not reported back as user choices.
 * mirrorCommon applies enabled, visible, tool tip and accessible texts for every kind. Labels,
 * panels, memos and images all become a text label or a picture.
 */
#include "ui/widgets/ControlWidget.h"

#include "state/Control.h"
#include "state/ViewBinding.h"
#include "ui/art/Artwork.h"
#include "ui/widgets/ControlTexts.h"
#include "ui/widgets/PictureLabel.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

namespace kv {

namespace {

// The side of the small round buttons' pictures, in device-independent pixels.
constexpr int kButtonIconSide = 24;

// The caption comes first, then the given fallback, then the control's name, so a button without a
// caption still has words.
QString displayText(const Control& c, const QString& fallback) {
    if (!c.caption().isEmpty())
        return c.caption();
    return fallback.isEmpty() ? c.name() : fallback;
}

// `caption` is what the widget shows as its words (empty for a picture).
void mirrorCommon(QWidget* w, const Control& c, const QString& caption) {
    w->setEnabled(c.enabled());
    w->setVisible(c.visible());
    const QString tip = displayedHint(c.hint());
    if (w->toolTip() != tip)
        w->setToolTip(tip);
    // The tool tip stays up for the application's hint display time.
    w->setToolTipDuration(kHintDisplayMs);
    setControlTexts(w, caption, c.hint());
}

// Items are rebuilt only when their texts differ, so a sync that changes only the index keeps the
// existing items; the index is applied every time.
void syncItems(QComboBox* box, const Control& c) {
    QStringList current;
    for (int i = 0; i < box->count(); ++i)
        current.append(box->itemText(i));
    if (current != c.items()) {
        box->clear();
        box->addItems(c.items());
    }
    box->setCurrentIndex(c.itemIndex());
}

void syncItems(QListWidget* list, const Control& c) {
    QStringList current;
    for (int i = 0; i < list->count(); ++i)
        current.append(list->item(i)->text());
    if (current != c.items()) {
        list->clear();
        list->addItems(c.items());
    }
    list->setCurrentRow(c.itemIndex());
}

// A spin box whose arrow steps (buttons, keys, wheel) reach the control as
// arrow clicks, so the program can tell them from a typed value.
class ArrowSpinBox : public QSpinBox {
public:
    ArrowSpinBox(Control& control, QWidget* parent) : QSpinBox(parent), control_(control) {}
    // The box does not step itself: it asks the control to handle the arrow click and then shows
    // the value the control ends with, and the blocker stops that setValue from also arriving
    // through valueChanged as a typed value.
    void stepBy(int steps) override {
        const QSignalBlocker block(this);
        control_.arrowClick(steps);
        setValue(int(control_.value()));
    }

private:
    Control& control_;
};

QWidget* makeRadioGroup(Control& c, QWidget* parent) {
    auto* box = new QGroupBox(parent);
    auto* layout = new QVBoxLayout(box);
    auto* group = new QButtonGroup(box);
    // The lambdas hold the control by reference, so the control must outlive the box.
    const auto rebuild = [&c, box, layout, group] {
        const QList<QAbstractButton*> buttons = group->buttons();
        QStringList shown;
        for (QAbstractButton* b : buttons)
            shown.append(b->text());
        // Radio buttons are recreated only when the item texts change; each button's id is its
        // item index, so group->button(itemIndex) finds the one to check.
        if (shown != c.items()) {
            for (QAbstractButton* b : buttons) {
                group->removeButton(b);
                delete b;
            }
            for (int i = 0; i < c.count(); ++i) {
                auto* radio = new QRadioButton(c.items()[i], box);
                layout->addWidget(radio);
                group->addButton(radio, i);
            }
        }
        const QSignalBlocker block(group);
        // An index with no button, such as -1, leaves the checks as they are.
        if (QAbstractButton* b = group->button(c.itemIndex()))
            b->setChecked(true);
        box->setTitle(c.caption());
        mirrorCommon(box, c, c.caption());
    };
    rebuild();
    QObject::connect(group, &QButtonGroup::idClicked, box, [&c](int id) {
        // A click on the item that is already selected is not reported again.
        if (id != c.itemIndex())
            c.userSelect(id);
    });
    followControl(c, box, rebuild);
    return box;
}

} // namespace

QWidget* createControlWidget(Control& c, QWidget* parent, const QString& fallbackText) {
    switch (c.kind()) {
    case Control::Kind::Button: {
        auto* b = new QPushButton(parent);
        QObject::connect(b, &QPushButton::clicked, b, [&c] { c.click(); });
        // A button with a picture shows it, and words only when the
        // language table gives it a caption.
        const QIcon icon = art::controlIcon(c.name());
        if (!icon.isNull()) {
            b->setIcon(icon);
            b->setIconSize(QSize(kButtonIconSide, kButtonIconSide));
        }
        // Whether the button has a picture is fixed when it is made: a pictured button shows only
        // the caption, which may be empty, and a plain one falls back to displayText.
        const auto sync = [&c, b, fallbackText, pictured = !icon.isNull()] {
            b->setText(pictured ? c.caption() : displayText(c, fallbackText));
            mirrorCommon(b, c, b->text());
        };
        sync();
        followControl(c, b, sync);
        return b;
    }
    case Control::Kind::CheckBox: {
        auto* b = new QCheckBox(parent);
        QObject::connect(b, &QCheckBox::clicked, b, [&c](bool on) { c.setChecked(on); });
        const auto sync = [&c, b, fallbackText] {
            const QSignalBlocker block(b);
            b->setText(displayText(c, fallbackText));
            b->setChecked(c.checked());
            mirrorCommon(b, c, b->text());
        };
        sync();
        followControl(c, b, sync);
        return b;
    }
    case Control::Kind::RadioGroup:
        return makeRadioGroup(c, parent);
    case Control::Kind::ComboBox: {
        auto* box = new QComboBox(parent);
        // activated fires only for a user's choice, so the index set during sync never reaches
        // userSelect.
        QObject::connect(box, &QComboBox::activated, box, [&c](int i) { c.userSelect(i); });
        const auto sync = [&c, box] {
            const QSignalBlocker block(box);
            syncItems(box, c);
            mirrorCommon(box, c, c.caption());
        };
        sync();
        followControl(c, box, sync);
        return box;
    }
    case Control::Kind::ListBox: {
        auto* list = new QListWidget(parent);
        QObject::connect(list, &QListWidget::itemClicked, list,
                         [&c, list](QListWidgetItem* item) { c.userSelect(list->row(item)); });
        // A row chosen with the keyboard is a user's choice too (else the
        // list would show one entry selected while the model holds another,
        // and the delete button would remove the wrong one). A mouse press
        // also moves the current row: its click above reports it.
        QObject::connect(list, &QListWidget::currentRowChanged, list, [&c](int row) {
            if (row >= 0 && row != c.itemIndex() && QApplication::mouseButtons() == Qt::NoButton)
                c.userSelect(row);
        });
        const auto sync = [&c, list] {
            const QSignalBlocker block(list);
            syncItems(list, c);
            mirrorCommon(list, c, c.caption());
        };
        sync();
        followControl(c, list, sync);
        return list;
    }
    case Control::Kind::SpinEdit: {
        auto* spin = new ArrowSpinBox(c, parent);
        // Typed values arrive here; arrow steps go through stepBy, which blocks this signal.
        QObject::connect(spin, &QSpinBox::valueChanged, spin, [&c](int v) { c.setValue(v); });
        const auto sync = [&c, spin] {
            const QSignalBlocker block(spin);
            // When the maximum is not above the minimum, the box keeps the range it has, which at
            // first is QSpinBox's default of 0 to 99.
            if (c.maximum() > c.minimum())
                spin->setRange(int(c.minimum()), int(c.maximum()));
            spin->setSingleStep(int(c.step()));
            spin->setValue(int(c.value()));
            mirrorCommon(spin, c, c.caption());
        };
        sync();
        followControl(c, spin, sync);
        return spin;
    }
    case Control::Kind::Edit: {
        auto* edit = new QLineEdit(parent);
        // textEdited fires only for the user's edits, so the setText in sync does not come back as
        // one.
        QObject::connect(edit, &QLineEdit::textEdited, edit,
                         [&c](const QString& t) { c.setText(t); });
        const auto sync = [&c, edit] {
            const QSignalBlocker block(edit);
            // An unchanged text is not set again, so the cursor stays where the user left it.
            if (edit->text() != c.text())
                edit->setText(c.text());
            mirrorCommon(edit, c, c.caption());
        };
        sync();
        followControl(c, edit, sync);
        return edit;
    }
    case Control::Kind::ProgressBar: {
        auto* bar = new QProgressBar(parent);
        // The range is fixed at 0 to 100, and the control's value is shown truncated to int.
        bar->setRange(0, 100);
        const auto sync = [&c, bar] {
            bar->setValue(int(c.value()));
            mirrorCommon(bar, c, c.caption());
        };
        sync();
        followControl(c, bar, sync);
        return bar;
    }
    // These kinds share the label code below.
    case Control::Kind::Label:
    case Control::Kind::Panel:
    case Control::Kind::Memo:
    case Control::Kind::Image:
        break;
    }
    // A picture control shows its drawing; its caption is a stand-in.
    const QIcon picture = art::controlIcon(c.name());
    QLabel* label = nullptr;
    if (picture.isNull()) {
        label = new QLabel(c.caption(), parent);
    } else {
        auto* shown = new PictureLabel(picture, kButtonIconSide, parent);
        const art::Animation animation = art::controlAnimation(c.name());
        // Only a control with a frame function is animated, at its own period.
        if (animation.frame)
            shown->animate(animation.frame, animation.periodMs);
        label = shown;
    }
    const auto sync = [&c, label, pictured = !picture.isNull()] {
        // Without a picture the words are the caption, or the control's text when the caption is
        // empty; a picture passes empty words to mirrorCommon.
        const QString text = pictured ? QString() : c.caption().isEmpty() ? c.text() : c.caption();
        // Whether ampersands are doubled depends on whether the label has a buddy at the time of
        // this sync.
        if (!pictured) {
            // A label naming a field takes "&" as a mnemonic mark.
            label->setText(label->buddy()
                               ? QString(text).replace(QLatin1Char('&'), QStringLiteral("&&"))
                               : text);
        }
        mirrorCommon(label, c, text);
        // This runs after mirrorCommon because it reads the caption that setControlTexts has just
        // stored; a label without a buddy returns at once.
        nameBuddyByLabel(label);
    };
    sync();
    followControl(c, label, sync);
    return label;
}

} // namespace kv
