#pragma once

#include <QIcon>

#include <functional>

class QPainter;
class QRectF;

namespace kv::art {

// Draws a picture into a square; the mode and state choose its colours and
// variant (a locked padlock is the On state).
using Drawing = std::function<void(QPainter&, const QRectF&, QIcon::Mode, QIcon::State)>;

// An icon painted afresh for every size and pixel ratio it is asked for,
// instead of scaled from a bitmap.
QIcon paintedIcon(Drawing drawing);

} // namespace kv::art
