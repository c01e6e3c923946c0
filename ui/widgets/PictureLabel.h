#pragma once

#include <QElapsedTimer>
#include <QIcon>
#include <QLabel>
#include <QTimer>

#include <functional>

namespace kv {

// A label that shows a drawn picture, painted afresh at the screen's pixel
// ratio (a pixmap made once would blur when the window moves to a screen of
// another scale). An animated picture moves only while the label is shown.
class PictureLabel : public QLabel {
public:
    PictureLabel(QIcon picture, int side, QWidget* parent);

    using Frame = std::function<void(QPainter&, const QRectF&, double phase)>;
    void animate(Frame frame, int periodMs);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QIcon picture_;
    int side_;
    Frame frame_;
    int periodMs_ = 0;
    QTimer ticks_;
    QElapsedTimer clock_;
};

} // namespace kv
