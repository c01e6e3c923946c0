#pragma once

#include <QRect>

class QPainter;
class QWidget;

namespace kv {

// The program's colours: a dark face with the program's green, set on the
// application so that every window and dialog (message boxes, file
// dialogs) follows, not only the controls inside the main window.
void applyProgramLook();
void applyWindowLook(QWidget* window);

// The face (left of `panelLeft`) and the settings panels' background, with
// the program's name in the top strip.
void paintWindowBackground(QPainter& painter, const QRect& rect, int panelLeft);

} // namespace kv
