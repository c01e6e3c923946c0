#pragma once

#include <QColor>
#include <QObject>

class QAbstractButton;

namespace kv {

// Paints a push button as the window's round face: a lit disc with a glyph
// and the button's text, lighter under the pointer, pressed in when held.
// Drawn with QPainter paths, so it is sharp at any scale factor.
class RoundButtonFace : public QObject {
public:
    enum class Glyph { Convert, Stop };

    RoundButtonFace(QAbstractButton* button, QColor colour, Glyph glyph);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void paint();

    QAbstractButton* button_;
    QColor colour_;
    Glyph glyph_;
};

} // namespace kv
