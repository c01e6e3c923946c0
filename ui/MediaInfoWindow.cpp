/*
 * Builds the media information dialog and keeps it in step with a MediaInfoForm, which holds all
 * the state. The constructor lays out a left tool strip of four buttons, a read-only memo for the
 * report and a hidden send panel placed over the memo. Each widget action is forwarded to a form
 * method, and every form `changed` signal runs mirror(), which copies the form's caption, memo
 * text, e-mail text and send-panel state back into the widgets. Show and hide events report
 * visibility to the form, and alignedTabDistance picks the memo's tab width from the report text
 * itself.
 */
#include "ui/MediaInfoWindow.h"

#include "analysis/report/MediaInfoForm.h"

#include <QApplication>
#include <QClipboard>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTextCursor>
#include <QToolButton>
#include <QVBoxLayout>

namespace kv {

QString reportSaveFilter() {
    return QStringLiteral("Text file (*.txt)");
}

namespace {

// Flat (auto-raised) strip button with a 28 px icon taken from the parent's style; the object name
// lets the button be found by name.
QToolButton* stripButton(QWidget* parent, const char* name, QStyle::StandardPixmap icon) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setIcon(parent->style()->standardIcon(icon));
    button->setIconSize(QSize(28, 28));
    button->setAutoRaise(true);
    return button;
}

} // namespace

// Only text before the first tab of a line counts as its label, and the run length is the number
// of tabs that follow it directly; lines without tabs are skipped.
qreal alignedTabDistance(const QFontMetricsF& metrics, const QString& memoText) {
    // Label widths by the number of tabs that follow them.
    QList<qreal> narrowest(4, 1e9), widest(4, 0);
    for (const QString& line : memoText.split(QLatin1Char('\n'))) {
        const qsizetype tab = line.indexOf(QLatin1Char('\t'));
        if (tab < 0)
            continue;
        qsizetype tabs = 0;
        while (tab + tabs < line.size() && line[tab + tabs] == QLatin1Char('\t'))
            ++tabs;
        // Labels followed by more than three tabs set no bound on the distance.
        if (tabs > 3)
            continue;
        const qreal width = metrics.horizontalAdvance(line.left(tab));
        narrowest[tabs] = qMin(narrowest[tabs], width);
        widest[tabs] = qMax(widest[tabs], width);
    }
    // A label followed by t tabs reaches stop 3 when its width lies in
    // [(3 - t) d, (4 - t) d); the first d that holds for every label wins.
    const qreal gap = 4;
    // The search starts where the widest three-tab label plus the gap still fits before the first
    // stop, so t = 3 always holds and only t = 1 and t = 2 can fail. Example: one-tab labels
    // 150..170, two-tab 80..95 and three-tab 20..40 start d at 44; t = 1 needs 174 < 3d, so d = 59
    // is the first fit (80 ≥ 59 and 99 < 118 hold too).
    for (qreal d = qMax<qreal>(widest[3] + gap, 16); d < 400; d += 1) {
        bool fits = true;
        for (int t = 1; t <= 3 && fits; ++t) {
            // When no line has t tabs, that count sets no bound.
            if (widest[t] == 0)
                continue;
            fits = narrowest[t] >= (3 - t) * d && widest[t] + gap < (4 - t) * d;
        }
        if (fits)
            return d;
    }
    // Same as the constructor's starting distance, used when no whole-pixel d below 400 fits.
    return metrics.averageCharWidth() * 8;
}

MediaInfoWindow::MediaInfoWindow(MediaInfoForm& form, Dialogs dialogs, QWidget* parent)
    : QDialog(parent), form_(form), dialogs_(std::move(dialogs)) {
    setObjectName(QStringLiteral("MediaInfoForm"));
    // Application modal, so the other windows take no input while the report is open.
    setWindowModality(Qt::ApplicationModal);
    setFixedSize(720, 560);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The tool strip, a shade off the program's background.
    auto* strip = new QFrame(this);
    strip->setObjectName(QStringLiteral("Panel1"));
    strip->setAutoFillBackground(true);
    QPalette stripPalette = strip->palette();
    // The strip's window colour is replaced by the palette's alternate base.
    stripPalette.setColor(QPalette::Window, stripPalette.color(QPalette::AlternateBase));
    strip->setPalette(stripPalette);
    auto* stripLayout = new QVBoxLayout(strip);
    stripLayout->setContentsMargins(4, 8, 4, 8);
    openButton_ = stripButton(strip, "OpenNewMediaInfoFile", QStyle::SP_DialogOpenButton);
    saveButton_ = stripButton(strip, "SaveMediaInformationBtn", QStyle::SP_DialogSaveButton);
    sendInfoButton_ = stripButton(strip, "SendInfoToMeBtn", QStyle::SP_ArrowUp);
    copyButton_ = stripButton(strip, "CopyReportBtn", QStyle::SP_FileDialogDetailedView);
    for (QToolButton* b : {openButton_, saveButton_, sendInfoButton_, copyButton_})
        stripLayout->addWidget(b);
    stripLayout->addStretch();
    layout->addWidget(strip);

    // The memo: bold 13 px, tabs kept, both scroll bars.
    memo_ = new QPlainTextEdit(this);
    memo_->setObjectName(QStringLiteral("MediaInfoMemo"));
    memo_->setReadOnly(true);
    memo_->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(13);
    font.setBold(true);
    memo_->setFont(font);
    // Only a starting value; mirror() replaces it with alignedTabDistance once there is memo text.
    memo_->setTabStopDistance(QFontMetricsF(font).averageCharWidth() * 8);
    layout->addWidget(memo_, 1);

    // The send panel lies over the memo, hidden until asked for.
    sendPanel_ = new QFrame(this);
    sendPanel_->setObjectName(QStringLiteral("SendInfoPnl"));
    sendPanel_->setFrameShape(QFrame::StyledPanel);
    sendPanel_->setAutoFillBackground(true);
    auto* panelLayout = new QVBoxLayout(sendPanel_);
    sendLabel_ = new QLabel(sendPanel_);
    sendLabel_->setObjectName(QStringLiteral("SendInfoLbl"));
    sendLabel_->setWordWrap(true);
    emailEdit_ = new QLineEdit(sendPanel_);
    emailEdit_->setObjectName(QStringLiteral("EmailEdit"));
    sendButton_ = new QPushButton(sendPanel_);
    sendButton_->setObjectName(QStringLiteral("SendInfoBtn"));
    cancelButton_ = new QPushButton(sendPanel_);
    cancelButton_->setObjectName(QStringLiteral("CancelSendBtn"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(sendButton_);
    buttons->addWidget(cancelButton_);
    panelLayout->addWidget(sendLabel_);
    panelLayout->addWidget(emailEdit_);
    panelLayout->addLayout(buttons);
    sendPanel_->hide();

    // FormCreate's texts.
    const MediaInfoForm::Texts& texts = form_.texts();
    openButton_->setToolTip(texts.openHint);
    saveButton_->setToolTip(texts.saveHint);
    sendInfoButton_->setToolTip(texts.sendHint);
    copyButton_->setToolTip(QStringLiteral("Copy the information"));
    sendButton_->setText(texts.sendButton);
    cancelButton_->setText(texts.cancelButton);

    connect(openButton_, &QToolButton::clicked, this, [this] {
        // Without an open dialog the form still gets a call, with an empty list.
        form_.fileChosen(dialogs_.openFiles ? dialogs_.openFiles() : QStringList());
    });
    connect(saveButton_, &QToolButton::clicked, this, [this] {
        // Without a save dialog the click does nothing; otherwise the form gets whatever path the
        // dialog returns.
        if (dialogs_.savePath)
            form_.saveReport(dialogs_.savePath(form_.suggestedFileName()));
    });
    connect(sendInfoButton_, &QToolButton::clicked, this, [this] { form_.sendInfoToMeBtnClick(); });
    connect(copyButton_, &QToolButton::clicked, this,
            [this] { QGuiApplication::clipboard()->setText(form_.copyText()); });
    connect(sendButton_, &QPushButton::clicked, this, [this] { form_.sendInfoBtnClick(); });
    connect(cancelButton_, &QPushButton::clicked, this, [this] { form_.cancelSendBtnClick(); });
    // textEdited fires for typing only, not for setText, so the text mirror() writes back does not
    // loop into the form.
    connect(emailEdit_, &QLineEdit::textEdited, this,
            [this](const QString& text) { form_.setEmailText(text); });
    connect(&form_, &MediaInfoForm::changed, this, &MediaInfoWindow::mirror);
    connect(&form_, &MediaInfoForm::showRequested, this, [this] {
        if (parentWidget())
            move(parentWidget()->geometry().center() - rect().center());
        show();
        raise();
        activateWindow();
    });
    // Brings the new widgets in line with the form's current state before any signal arrives.
    mirror();
}

void MediaInfoWindow::mirror() {
    setWindowTitle(form_.caption());
    // The memo is reloaded only when the text really changes, so other form changes leave the
    // scroll position and caret alone.
    if (form_.memoText() != shownMemo_) {
        shownMemo_ = form_.memoText();
        // The tab distance is set before the text, so the text is laid out with the new stops.
        memo_->setTabStopDistance(alignedTabDistance(QFontMetricsF(memo_->font()), shownMemo_));
        memo_->setPlainText(shownMemo_);
        // The caret at the start, scrolled into view.
        memo_->moveCursor(QTextCursor::Start);
        memo_->ensureCursorVisible();
    }
    // Written only when different, so typing in the field does not get its caret reset by the
    // form's echo.
    if (emailEdit_->text() != form_.emailText())
        emailEdit_->setText(form_.emailText());
    // Disabled while the form is sending, which blocks a second send.
    sendButton_->setEnabled(!form_.sending());
    if (sendLabel_->text() != form_.sendPanelText())
        sendLabel_->setText(form_.sendPanelText());
    // Placement runs only when the panel turns visible; while it stays shown, resizeEvent handles
    // placement.
    if (sendPanel_->isVisible() != form_.sendPanelVisible()) {
        sendPanel_->setVisible(form_.sendPanelVisible());
        if (form_.sendPanelVisible()) {
            placeSendPanel();
            sendPanel_->raise();
        }
    }
}

void MediaInfoWindow::placeSendPanel() {
    const QRect area = memo_->geometry();
    // At most 460 px and 20 px clear of each memo edge; for a 660 px memo that is 460 px, starting
    // 100 px in from its left.
    const int width = qMin(460, area.width() - 40);
    sendPanel_->setFixedWidth(width);
    // With the width fixed, adjustSize lets the word-wrapped label set the panel's height.
    sendPanel_->adjustSize();
    sendPanel_->move(area.left() + (area.width() - width) / 2,
                     area.top() + (area.height() - sendPanel_->height()) / 2);
}

void MediaInfoWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    form_.setShown(true);
}

void MediaInfoWindow::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    form_.setShown(false);
}

void MediaInfoWindow::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    if (sendPanel_->isVisible())
        placeSendPanel();
}

} // namespace kv
