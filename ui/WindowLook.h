#pragma once

#include <QRect>

class QPainter;
class QWidget;

namespace kv {

// The main window's colours: a dark face with the program's green, set on
// the window so that every control inside follows.
void applyWindowLook(QWidget* window);

// The face (left of `panelLeft`) and the settings panels' background, with
// the program's name in the top strip.
void paintWindowBackground(QPainter& painter, const QRect& rect, int panelLeft);

} // namespace kv
