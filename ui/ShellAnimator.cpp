/*
 * Drives the shell's timers from Qt. The constructor installs `shell_.timerSwitched`, so each
 * switch the shell reports lands in `switched()`. Timer5 maps onto the single-shot `hover_` timer.
 * Switching an animation timer on resets its clock, takes one step at once and starts the precise
 * 15 ms `frames_` timer. `frame()` then applies the steps that are due, stops once no animation
 * runs, and calls `moved_` after steps so the caller can redraw.
 */
#include "ui/ShellAnimator.h"

#include "ui/shell/WindowPlacement.h"

namespace kv {

using shell::Timer;

namespace {
// Timer5 is left out because `hover_` runs it, not the frame loop.
constexpr Timer kAnimations[] = {Timer::T1, Timer::T2, Timer::T3, Timer::T4, Timer::T6, Timer::T7};
constexpr int kFrameMs = 15;
} // namespace

ShellAnimator::ShellAnimator(shell::WindowShell& shell, std::function<void()> moved,
                             QObject* parent)
    : QObject(parent), shell_(shell), moved_(std::move(moved)) {
    frames_.setTimerType(Qt::PreciseTimer);
    frames_.setInterval(kFrameMs);
    connect(&frames_, &QTimer::timeout, this, &ShellAnimator::frame);
    hover_.setSingleShot(true);
    hover_.setInterval(shell::kHoverHideMs);
    connect(&hover_, &QTimer::timeout, this, [this] { shell_.timer5Fired(); });
    shell_.timerSwitched = [this](Timer t, bool on) { switched(t, on); };
    if (shell_.running(Timer::T5))
        hover_.start();
}

void ShellAnimator::switched(Timer t, bool on) {
    if (t == Timer::T5) {
        if (on)
            hover_.start();
        else
            hover_.stop();
        return;
    }
    if (!on)
        return;
    Clock& clock = clocks_[static_cast<int>(t)];
    clock.since.start();
    clock.done = 0;
    // The first step at once: the click answers without waiting a frame.
    shell_.step(t);
    clock.done = 1;
    if (moved_)
        moved_();
    if (!frames_.isActive())
        frames_.start();
}

void ShellAnimator::frame() {
    bool any = false;
    for (Timer t : kAnimations) {
        Clock& clock = clocks_[static_cast<int>(t)];
        // The loop also ends early when a step switches the timer off, so `done` counts only steps
        // actually taken.
        int due = shell::stepsDue(clock.since.elapsed(), clock.done, shell::kStepPeriodMs);
        for (; due > 0 && shell_.running(t); --due) {
            shell_.step(t);
            ++clock.done;
        }
        any = any || shell_.running(t);
    }
    if (moved_)
        moved_();
    if (!any)
        frames_.stop();
}

} // namespace kv
