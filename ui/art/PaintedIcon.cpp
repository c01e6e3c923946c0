/*
 * Wraps a Drawing function in a `QIconEngine`, so a `QIcon` paints it on demand at any size and
 * mode instead of from stored bitmaps. `paint` centres the largest square in the target and passes
 * it to the drawing with antialiasing on, restoring painter state afterwards. `pixmap` and
 * `scaledPixmap` render through `paint` onto a transparent pixmap. `isNull` always returns false,
 * so such an icon counts as non-null whatever it draws.
 */
#include "ui/art/PaintedIcon.h"

#include <QIconEngine>
#include <QPainter>

namespace kv::art {

namespace {

class PaintedIconEngine : public QIconEngine {
public:
    explicit PaintedIconEngine(Drawing drawing) : drawing_(std::move(drawing)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        // The largest centred square: the drawings are square.
        const qreal side = qMin(rect.width(), rect.height());
        // For a 40 x 24 rect the side is 24 and the square starts 8 in from the left.
        const QRectF square(rect.x() + (rect.width() - side) / 2,
                            rect.y() + (rect.height() - side) / 2, side, side);
        drawing_(*painter, square, mode, state);
        painter->restore();
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        QPixmap pixmap(size);
        // A new `QPixmap`'s pixels are uninitialised, so it is cleared to transparent before
        // drawing.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        return pixmap;
    }

    // `size` already counts device pixels: draw at that size, not scaled up.
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal /*scale*/) override {
        return pixmap(size, mode, state);
    }

    bool isNull() override { return false; }
    QString key() const override { return QStringLiteral("kv.painted"); }
    // The clone gets its own copy of the drawing function.
    QIconEngine* clone() const override { return new PaintedIconEngine(drawing_); }

private:
    Drawing drawing_;
};

} // namespace

QIcon paintedIcon(Drawing drawing) {
    return QIcon(new PaintedIconEngine(std::move(drawing)));
}

} // namespace kv::art
