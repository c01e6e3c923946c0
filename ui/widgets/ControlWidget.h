#pragma once

#include <QWidget>

namespace kv {

class Control;

// Makes the widget that mirrors one control of the panel-state model: the
// widget shows the model's state, and what the user does goes back to the
// model (which runs the control's handler). A button or check box without a
// caption shows `fallbackText` (the original's were pictures), else its name.
QWidget* createControlWidget(Control& control, QWidget* parent, const QString& fallbackText = {});

} // namespace kv
