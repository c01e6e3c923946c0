#pragma once

#include "ui/shell/WindowShell.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <array>
#include <functional>

namespace kv {

// Runs the shell's timers: each animation timer steps every
// shell::kStepPeriodMs, applied once per frame (a late frame catches up);
// Timer5 fires once, 8 s after it was switched on.
class ShellAnimator : public QObject {
public:
    ShellAnimator(shell::WindowShell& shell, std::function<void()> moved,
                  QObject* parent = nullptr);

private:
    void switched(shell::Timer t, bool on);
    void frame();

    struct Clock {
        QElapsedTimer since;
        int done = 0;
    };
    shell::WindowShell& shell_;
    std::function<void()> moved_;
    QTimer frames_;
    QTimer hover_;
    std::array<Clock, shell::kTimerCount> clocks_;
};

} // namespace kv
