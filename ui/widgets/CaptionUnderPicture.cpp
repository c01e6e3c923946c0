/*
 * Takes over a push button's painting through an event filter: the style draws the bevel, and then
 * the icon and a 10-pixel caption are drawn, either stacked and centred or side by side. The
 * helper is the button's child QObject, so it is destroyed with the button. The caption is the
 * button's own text when that is not empty, else the fallback.
 */
#include "ui/widgets/CaptionUnderPicture.h"

#include <QEvent>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace kv {

namespace {

constexpr int kCaptionPixels = 10;
constexpr int kGap = 1;

} // namespace

CaptionUnderPicture::CaptionUnderPicture(QPushButton* button, QString fallback, Placement placement)
    : QObject(button), button_(button), fallback_(std::move(fallback)), placement_(placement) {
    button->installEventFilter(this);
}

void CaptionUnderPicture::setFallback(const QString& fallback) {
    fallback_ = fallback;
    // Repaints at once, since the caption may now read differently.
    button_->update();
}

QString CaptionUnderPicture::caption() const {
    return button_->text().isEmpty() ? fallback_ : button_->text();
}

bool CaptionUnderPicture::eventFilter(QObject* watched, QEvent* event) {
    if (watched == button_ && event->type() == QEvent::Paint) {
        paint();
        // Returning true stops the button's own painting, so its text and icon are not drawn a
        // second time.
        return true;
    }
    return false;
}

void CaptionUnderPicture::paint() {
    QStylePainter p(button_);
    QStyleOptionButton option;
    option.initFrom(button_);
    // Only the sunken or raised state is added to what initFrom copied from the button.
    option.state |= button_->isDown() ? QStyle::State_Sunken : QStyle::State_Raised;
    p.drawControl(QStyle::CE_PushButtonBevel, option);

    QFont font = button_->font();
    font.setPixelSize(kCaptionPixels);
    const QFontMetrics metrics(font);
    const QSize iconSize = button_->iconSize();
    // A disabled button draws its icon in disabled mode and its text in the palette's disabled
    // button colour.
    const QIcon::Mode mode = button_->isEnabled() ? QIcon::Normal : QIcon::Disabled;
    p.setFont(font);
    p.setPen(button_->palette().color(button_->isEnabled() ? QPalette::Active : QPalette::Disabled,
                                      QPalette::ButtonText));
    if (placement_ == Placement::Beside) {
        // The text may use the button width less the icon, four 1-pixel gaps and 8 pixels: a
        // 100-pixel button with a 16-pixel icon leaves 100 - 16 - 4 - 8 = 72 pixels before
        // eliding.
        const QString text = metrics.elidedText(caption(), Qt::ElideRight,
                                                button_->width() - iconSize.width() - 4 * kGap - 8);
        const int width = iconSize.width() + 3 * kGap + metrics.horizontalAdvance(text);
        // The icon and the text are centred together as one block; the text rectangle then reaches
        // to the right edge.
        const int left = (button_->width() - width) / 2;
        const QRect iconRect(QPoint(left, (button_->height() - iconSize.height()) / 2), iconSize);
        button_->icon().paint(&p, iconRect, Qt::AlignCenter, mode);
        const QRect textRect(iconRect.right() + 1 + 3 * kGap, 0,
                             button_->width() - iconRect.right() - 1 - 3 * kGap, button_->height());
        p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, text);
        return;
    }
    // The icon and one line of text, with a 1-pixel gap, are centred together vertically.
    const int height = iconSize.height() + kGap + metrics.height();
    const int top = (button_->height() - height) / 2;
    const QRect iconRect(QPoint((button_->width() - iconSize.width()) / 2, top), iconSize);
    button_->icon().paint(&p, iconRect, Qt::AlignCenter, mode);
    // The text box leaves 2 pixels on each side, and the caption is elided to that width.
    const QRect textRect(2, iconRect.bottom() + 1 + kGap, button_->width() - 4, metrics.height());
    p.drawText(textRect, Qt::AlignHCenter | Qt::AlignTop,
               metrics.elidedText(caption(), Qt::ElideRight, textRect.width()));
}

} // namespace kv
