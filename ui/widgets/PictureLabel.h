#pragma once

#include <QIcon>
#include <QLabel>

namespace kv {

// A label that shows a drawn picture, painted afresh at the screen's pixel
// ratio (a pixmap made once would blur when the window moves to a screen of
// another scale).
class PictureLabel : public QLabel {
public:
    PictureLabel(QIcon picture, int side, QWidget* parent);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QIcon picture_;
    int side_;
};

} // namespace kv
