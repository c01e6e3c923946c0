#pragma once

#include <functional>

class QObject;

namespace kv {

class Control;

// Runs `sync` after every change of `control` until `owner` (the widget that
// mirrors the control) is destroyed.
void followControl(Control& control, QObject* owner, std::function<void()> sync);

} // namespace kv
