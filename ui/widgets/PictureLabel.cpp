/*
 * Paints an icon, or, once animate has been called, a frame function, centred in a square of side
 * pixels. The timer asks for a repaint every 50 ms, and only between show and hide; the elapsed
 * clock gives each frame its phase.
 */
#include "ui/widgets/PictureLabel.h"

#include <QPainter>

namespace kv {

namespace {
// Frames of an animation: smooth enough for a small picture, light on the CPU.
constexpr int kFrameMs = 50;
} // namespace

PictureLabel::PictureLabel(QIcon picture, int side, QWidget* parent)
    : QLabel(parent), picture_(std::move(picture)), side_(side) {
    ticks_.setParent(this); // found by name in tests; a member, so never deleted twice
    ticks_.setObjectName(QStringLiteral("animation"));
    ticks_.setInterval(kFrameMs);
    connect(&ticks_, &QTimer::timeout, this, [this] { update(); });
}

void PictureLabel::animate(Frame frame, int periodMs) {
    frame_ = std::move(frame);
    // Kept at least 1 so the modulo in paintEvent never divides by zero.
    periodMs_ = qMax(1, periodMs);
    clock_.start();
    if (isVisible())
        ticks_.start();
}

QSize PictureLabel::sizeHint() const {
    return QSize(side_, side_);
}

void PictureLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect square((width() - side_) / 2, (height() - side_) / 2, side_, side_);
    if (frame_) {
        painter.setRenderHint(QPainter::Antialiasing);
        // Phase runs from 0 up to just below 1 over each period: with a period of 1000 and 2500 ms
        // elapsed, it is 0.5.
        const double phase = double(clock_.elapsed() % periodMs_) / periodMs_;
        frame_(painter, QRectF(square), phase);
        return;
    }
    picture_.paint(&painter, square, Qt::AlignCenter,
                   isEnabled() ? QIcon::Normal : QIcon::Disabled);
}

void PictureLabel::showEvent(QShowEvent* event) {
    QLabel::showEvent(event);
    if (frame_)
        ticks_.start();
}

void PictureLabel::hideEvent(QHideEvent* event) {
    ticks_.stop();
    QLabel::hideEvent(event);
}

} // namespace kv
