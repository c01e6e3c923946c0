#pragma once

#include <QIcon>
#include <QString>

#include <functional>

class QPainter;
class QRectF;

namespace kv::art {

// The program's own artwork, drawn as vectors at whatever size and pixel
// ratio it is shown, so it stays crisp at 1x, 1.5x and 2x.

// The picture of a named control (its round button or icon); a null icon
// when the control has none.
QIcon controlIcon(const QString& controlName);

// The names of the controls that have a picture, for the checks that each
// one draws.
QStringList controlsWithIcons();

// The program's icon: the round convert button on its own.
QIcon applicationIcon();

// The globe shown while a download runs. `turn` (0..1) rotates its
// meridians, for an animated globe.
void paintGlobe(QPainter& painter, const QRectF& rect, double turn = 0);
QIcon globeIcon();

// A picture that moves while it is shown: `frame` draws it at a phase of
// 0..1 along one period. No frame for a still picture.
struct Animation {
    std::function<void(QPainter&, const QRectF&, double phase)> frame;
    int periodMs = 0;
};
Animation controlAnimation(const QString& controlName);

// The cut window's padlock: open in the Off state, closed (locked) in On.
QIcon lockIcon();

} // namespace kv::art
