#pragma once

#include <QWidget>

namespace kv {

class Control;

// Makes the widget that mirrors one control of the panel-state model: the
// widget shows the model's state, and what the user does goes back to the
// model (which runs the control's handler). A button with a picture of our
// artwork shows it, with words only when the control has a caption; another
// button or check box without a caption shows `fallbackText`, else its name.
// Hints become tool tips, and caption, naming label or hint the accessible
// name.
QWidget* createControlWidget(Control& control, QWidget* parent, const QString& fallbackText = {});

} // namespace kv
