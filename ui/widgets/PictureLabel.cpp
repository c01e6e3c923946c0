#include "ui/widgets/PictureLabel.h"

#include <QPainter>

namespace kv {

PictureLabel::PictureLabel(QIcon picture, int side, QWidget* parent)
    : QLabel(parent), picture_(std::move(picture)), side_(side) {}

QSize PictureLabel::sizeHint() const {
    return QSize(side_, side_);
}

void PictureLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect square((width() - side_) / 2, (height() - side_) / 2, side_, side_);
    picture_.paint(&painter, square, Qt::AlignCenter,
                   isEnabled() ? QIcon::Normal : QIcon::Disabled);
}

} // namespace kv
