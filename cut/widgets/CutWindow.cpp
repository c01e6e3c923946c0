/*
 * Builds the cut dialog's widgets over the Control objects of CutForm. Each helper makes one
 * widget, copies the Control's state into it once, hands the same sync to followControl for later
 * updates, and sends the user's input back into the Control. The OK Control's handler lets
 * okBtnClick decide whether the dialog accepts, while every other way of closing passes through
 * reject and closeWithoutStoring. Timer1 ticks once a second into timer1Timer, but only after the
 * form calls the timer switch set here.
 */
#include "cut/widgets/CutWindow.h"

#include "cut/TimeMask.h"
#include "state/Control.h"
#include "state/ViewBinding.h"
#include "ui/art/Artwork.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVideoWidget>

namespace kv {

namespace {

QPushButton* button(Control& c, QWidget* parent) {
    auto* b = new QPushButton(c.caption(), parent);
    b->setObjectName(c.name());
    // A click goes to the Control, which runs whatever handler the form gave it.
    QObject::connect(b, &QPushButton::clicked, [&c] { c.click(); });
    return b;
}

QLabel* label(Control& c, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setObjectName(c.name());
    const auto sync = [&c, l] {
        l->setText(c.caption());
        l->setVisible(c.visible());
    };
    // Run once now so the label starts with the Control's caption and visibility.
    sync();
    followControl(c, l, sync);
    return l;
}

// A time field with the mask's look: blanks show as "0", typing overwrites.
QLineEdit* timeField(Control& c, const QString& accessibleName, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(c.name());
    edit->setAccessibleName(accessibleName);
    // Each "9" is an optional digit and ";0" makes "0" the blank character, so an untouched field
    // shows "00:00:00".
    edit->setInputMask(QStringLiteral("99:99:99;0"));
    edit->setFixedWidth(80);
    const auto sync = [&c, edit] {
        const QString shown = timeEditText(c.text());
        // Only differing text is set again, so a sync while the user types does not rewrite the
        // field under the cursor.
        if (edit->displayText() != shown)
            edit->setText(shown);
        edit->setEnabled(c.enabled());
    };
    sync();
    followControl(c, edit, sync);
    // textEdited fires only for the user's typing, not for sync's setText, so nothing echoes; the
    // Control stores the blank form, for example "00:01:05" becomes "  : 1: 5".
    QObject::connect(edit, &QLineEdit::textEdited, edit,
                     [&c, edit] { c.setText(maskedTimeText(edit->displayText())); });
    return edit;
}

QToolButton* lockButton(Control& c, const QString& accessibleName, QWidget* parent) {
    auto* lock = new QToolButton(parent);
    lock->setObjectName(c.name());
    lock->setCheckable(true);
    lock->setIcon(art::lockIcon());
    lock->setIconSize(QSize(24, 24));
    lock->setAutoRaise(true);
    lock->setAccessibleName(accessibleName);
    lock->setToolTip(c.hint());
    // The hint says what a click does now (lock or unlock).
    const auto sync = [&c, lock] {
        lock->setChecked(c.checked());
        lock->setToolTip(c.hint());
    };
    sync();
    followControl(c, lock, sync);
    // A checkable button flips itself on a click; syncing right after puts back whatever checked
    // state and hint the Control now holds.
    QObject::connect(lock, &QToolButton::clicked, lock, [&c, sync] {
        c.click();
        sync();
    });
    return lock;
}

QSlider* timeline(Control& c, QWidget* parent) {
    auto* slider = new QSlider(Qt::Horizontal, parent);
    slider->setObjectName(c.name());
    slider->setAccessibleName(QStringLiteral("Playback position"));
    // With tracking off, valueChanged comes only when the handle is released, so a drag sets the
    // Control once.
    slider->setTracking(false);
    slider->setStyleSheet(QStringLiteral(
        "QSlider::groove:horizontal { height: 6px; background: rgb(255, 153, 0); }"
        "QSlider::handle:horizontal { width: 12px; margin: -6px 0; background: white; }"));
    const auto sync = [&c, slider] {
        // Blocked so that filling the slider from the Control does not emit valueChanged and write
        // the same value back.
        const QSignalBlocker block(slider);
        slider->setRange(int(c.minimum()), int(c.maximum()));
        slider->setValue(int(c.value()));
    };
    sync();
    followControl(c, slider, sync);
    QObject::connect(slider, &QSlider::valueChanged, slider,
                     [&c](int value) { c.setValue(value); });
    return slider;
}

} // namespace

void CutWindow::Refusals::show(const QString& text, Icon icon) {
    // Error messages get the warning icon, all others the information icon; exec waits for Ok.
    QMessageBox box(icon == Icon::Error ? QMessageBox::Warning : QMessageBox::Information,
                    QStringLiteral("Korvalin"), text, QMessageBox::Ok, parent);
    box.exec();
}

CutWindow::CutWindow(AppContext& ctx, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      form_(ctx, player_, refusals_) {
    // The message boxes open with the dialog as parent so they stand above it.
    refusals_.parent = this;
    setObjectName(QStringLiteral("CutWindow"));
    // Set up but not started: the form starts it through the switch below.
    timer1_.setInterval(1000);
    connect(&timer1_, &QTimer::timeout, this, [this] { form_.timer1Timer(); });
    form_.setTimerSwitch([this] { timer1_.start(); });
    build();
    addShortcuts();
}

void CutWindow::build() {
    setFixedSize(kClientWidth, kClientHeight);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    black.setColor(QPalette::WindowText, Qt::white);
    setPalette(black);
    setAutoFillBackground(true);

    auto* top = new QVBoxLayout(this);
    QLabel* file = label(form_.SelFileLabel, this);
    file->setAlignment(Qt::AlignCenter);
    top->addWidget(file);

    video_ = new QVideoWidget(this);
    video_->setObjectName(QStringLiteral("MediaPlayer"));
    video_->setAspectRatioMode(Qt::KeepAspectRatio);
    QPalette videoPalette = video_->palette();
    videoPalette.setColor(QPalette::Window, Qt::black);
    video_->setPalette(videoPalette);
    video_->setAutoFillBackground(true);
    // The player draws its picture into this widget.
    player_.setVideoOutput(video_);
    top->addWidget(video_, 1);

    QLabel* notice = label(form_.PlayerNotice, this);
    notice->setAlignment(Qt::AlignCenter);
    notice->setStyleSheet(QStringLiteral("color: rgb(255, 153, 0);"));
    top->addWidget(notice);

    auto* track = new QHBoxLayout;
    track->addWidget(timeline(form_.tbTimeline, this), 1);
    // Where the picture is, of how long, in words beside the bar.
    track->addWidget(label(form_.PositionLbl, this));
    top->addLayout(track);

    auto* row = new QHBoxLayout;
    row->addWidget(button(form_.btStart, this));
    row->addWidget(button(form_.btPause, this));
    row->addStretch(1);
    row->addWidget(new QLabel(QStringLiteral("Start"), this));
    row->addWidget(timeField(form_.StartEdit, QStringLiteral("Start time"), this));
    row->addWidget(lockButton(form_.StartImg, QStringLiteral("Lock start time"), this));
    row->addWidget(button(form_.btSetStart, this));
    row->addSpacing(12);
    row->addWidget(new QLabel(QStringLiteral("End"), this));
    row->addWidget(timeField(form_.StopEdit, QStringLiteral("End time"), this));
    row->addWidget(lockButton(form_.StopImg, QStringLiteral("Lock end time"), this));
    row->addWidget(button(form_.btSetEnd, this));
    row->addStretch(1);
    top->addLayout(row);

    auto* answers = new QHBoxLayout;
    answers->addStretch(1);
    QPushButton* ok = button(form_.OkBtn, this);
    ok->setAutoDefault(false);
    answers->addWidget(ok);
    // Cancel beside Ok: closes and stores nothing, as the title bar does.
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("CancelBtn"));
    connect(cancel, &QPushButton::clicked, this, &CutWindow::reject);
    answers->addWidget(cancel);
    top->addLayout(answers);
    // The dialog closes only when okBtnClick accepts the times; a refusal leaves it open with its
    // message shown.
    form_.OkBtn.setHandler([this] {
        if (form_.okBtnClick())
            accept();
    });
    // QDialog makes push buttons auto-default, so Enter would press one; this turns it off for
    // every button the helpers made.
    for (QPushButton* b : findChildren<QPushButton*>())
        b->setAutoDefault(false);
}

void CutWindow::reject() {
    // Title bar, Escape and Cancel all end here, so the form stops playback and stores nothing
    // before the dialog hides.
    form_.closeWithoutStoring();
    QDialog::reject();
}

void CutWindow::addShortcuts() {
    // Each shortcut belongs to the dialog and calls one form action; Left and Right move five
    // seconds back or forward.
    const auto key = [this](QKeySequence sequence, std::function<void()> action) {
        auto* shortcut = new QShortcut(sequence, this);
        connect(shortcut, &QShortcut::activated, this, std::move(action));
    };
    key(Qt::Key_Space, [this] { form_.playOrPause(); });
    key(Qt::Key_Left, [this] { form_.seekBy(-5); });
    key(Qt::Key_Right, [this] { form_.seekBy(5); });
    key(Qt::Key_Home, [this] { form_.seekToStart(); });
    key(Qt::Key_End, [this] { form_.seekToEnd(); });
}

void CutWindow::showModally() {
    setWindowTitle(form_.caption());
    // Centred on the parent's frame; without a parent the window keeps its own position.
    if (QWidget* main = parentWidget()) {
        const QPoint centre = main->frameGeometry().center();
        move(centre - QPoint(width() / 2, height() / 2));
    }
    // Application modal but shown with show rather than exec, so the call does not wait for the
    // dialog to close.
    setWindowModality(Qt::ApplicationModal);
    show();
    raise();
    activateWindow();
}

} // namespace kv
