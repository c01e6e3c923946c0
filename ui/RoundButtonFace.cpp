/*
 * Draws a round, shaded disc face for a push button in place of its own painting. An event filter
 * on the button handles its paint events and, on resize, sets an elliptical mask so only the disc
 * takes clicks. The look follows the button's pressed, hover, enabled and focus states, plus a
 * "dropTarget" property that other code sets to light it up as a drop target. A glyph (an arrow
 * for Convert, else a rounded square) sits above the centre with the button text below it.
 */
#include "ui/RoundButtonFace.h"

#include <QAbstractButton>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRegion>

namespace kv {

// Parented to the button, so the face is deleted along with it. WA_Hover makes the button repaint
// on pointer enter and leave, which underMouse() relies on.
RoundButtonFace::RoundButtonFace(QAbstractButton* button, QColor colour, Glyph glyph)
    : QObject(button), button_(button), colour_(colour), glyph_(glyph) {
    button->setAttribute(Qt::WA_Hover);
    button->setCursor(Qt::PointingHandCursor);
    button->installEventFilter(this);
}

bool RoundButtonFace::eventFilter(QObject* watched, QEvent* event) {
    if (watched != button_)
        return false;
    switch (event->type()) {
    case QEvent::Paint:
        paint();
        // Returning true keeps the button's own painting from running.
        return true;
    case QEvent::Resize:
        // Only the disc takes the pointer and clicks.
        button_->setMask(QRegion(button_->rect(), QRegion::Ellipse));
        return false;
    default:
        return false;
    }
}

void RoundButtonFace::paint() {
    QPainter p(button_);
    p.setRenderHint(QPainter::Antialiasing);
    const bool pressed = button_->isDown();
    const bool hover = button_->underMouse();
    const bool enabled = button_->isEnabled();
    QColor base = enabled ? colour_ : QColor(110, 116, 124);
    // Files dragged over it: lit up, as under the pointer but more.
    const bool dropTarget = button_->property("dropTarget").toBool();
    // Pressing wins over hover and drop lighting. The drop target brightens by 25 % and hover by
    // 12 %, and a press then darkens by 18 %.
    if ((hover || dropTarget) && !pressed)
        base = base.lighter(dropTarget ? 125 : 112);
    if (pressed)
        base = base.darker(118);

    // A 1.5 px inset keeps the antialiased edge inside the widget.
    const QRectF outer = QRectF(button_->rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    const qreal d = outer.width();
    // A dark ring around the disc, like a bezel.
    QLinearGradient ring(outer.topLeft(), outer.bottomLeft());
    ring.setColorAt(0, QColor(70, 78, 92));
    ring.setColorAt(1, QColor(18, 21, 27));
    p.setPen(Qt::NoPen);
    p.setBrush(ring);
    p.drawEllipse(outer);

    // The disc sits 5 % of the width inside the ring and 1 px more when pressed, so it shrinks a
    // little under a click; at 97 px across the inset is 4.85 px, or 5.85 px pressed.
    const qreal inset = d * 0.05 + (pressed ? 1.0 : 0.0);
    const QRectF disc = outer.adjusted(inset, inset, -inset, -inset);
    // The highlight's centre sits 28 % of the height above the middle, which makes the disc look
    // lit from above.
    QRadialGradient light(disc.center() - QPointF(0, disc.height() * 0.28), disc.width() * 0.75);
    light.setColorAt(0, base.lighter(pressed ? 115 : 135));
    light.setColorAt(0.55, base);
    light.setColorAt(1, base.darker(160));
    p.setBrush(light);
    p.setPen(QPen(base.darker(190), 1.2));
    p.drawEllipse(disc);

    // A soft gloss on the upper half.
    QPainterPath gloss;
    const QRectF glossRect(disc.left() + disc.width() * 0.16, disc.top() + disc.height() * 0.05,
                           disc.width() * 0.68, disc.height() * 0.42);
    gloss.addEllipse(glossRect);
    QLinearGradient shine(glossRect.topLeft(), glossRect.bottomLeft());
    shine.setColorAt(0, QColor(255, 255, 255, pressed ? 40 : 80));
    shine.setColorAt(1, QColor(255, 255, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(shine);
    p.drawPath(gloss);

    // The glyph above the centre, the text below it.
    const QPointF c = disc.center() - QPointF(0, disc.height() * 0.08);
    const qreal g = disc.width() * 0.2;
    p.setBrush(QColor(255, 255, 255, enabled ? 240 : 160));
    if (glyph_ == Glyph::Convert) {
        // Two arrows: a file going in, a film coming out.
        QPainterPath arrow;
        // The arrow runs from -g to the tip at +g; its head spans ±0.95 g and its shaft ±0.55 g.
        arrow.moveTo(c + QPointF(-g, -g * 0.55));
        arrow.lineTo(c + QPointF(g * 0.15, -g * 0.55));
        arrow.lineTo(c + QPointF(g * 0.15, -g * 0.95));
        arrow.lineTo(c + QPointF(g, 0));
        arrow.lineTo(c + QPointF(g * 0.15, g * 0.95));
        arrow.lineTo(c + QPointF(g * 0.15, g * 0.55));
        arrow.lineTo(c + QPointF(-g, g * 0.55));
        arrow.closeSubpath();
        p.drawPath(arrow);
    } else {
        // The other glyph is a rounded square 1.6 g on a side.
        const qreal s = g * 0.8;
        p.drawRoundedRect(QRectF(c.x() - s, c.y() - s, 2 * s, 2 * s), s * 0.18, s * 0.18);
    }

    QFont font = button_->font();
    font.setBold(true);
    // 8.5 % of the disc height with an 11 px floor; an 87 px disc gives 7, so the text uses 11 px.
    font.setPixelSize(qMax(11, int(disc.height() * 0.085)));
    p.setFont(font);
    p.setPen(QColor(255, 255, 255, enabled ? 235 : 150));
    // The text starts 1.25 g below the glyph centre, just under the arrow head's lower tip at 0.95
    // g.
    const QRectF textRect(disc.left(), c.y() + g * 1.25, disc.width(), disc.height() * 0.16);
    p.drawText(textRect, Qt::AlignHCenter | Qt::AlignTop, button_->text());

    // The drop ring and the focus ring are drawn last, over the face and text.
    if (dropTarget) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(222, 255, 160), 3));
        p.drawEllipse(outer.adjusted(1.5, 1.5, -1.5, -1.5));
    }

    if (button_->hasFocus()) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(255, 255, 255, 140), 1.5, Qt::DotLine));
        p.drawEllipse(disc.adjusted(4, 4, -4, -4));
    }
}

} // namespace kv
