#pragma once

#include "ui/shell/ShellGeometry.h"

#include <array>
#include <functional>

namespace kv {
class PanelModel;
}

namespace kv::shell {

enum class Timer { T1, T2, T3, T4, T5, T6, T7 };
constexpr int kTimerCount = 7;

// The main window's slides and hover buttons as a state machine: the
// settings panels widen the window, the list rises from the bottom, the
// small buttons round the convert button come and go. Visibility goes to
// the panel model; positions stay here. Timers are flags: the window runs a
// clock for each flag that is on and calls `step` once per tick.
class WindowShell {
public:
    explicit WindowShell(PanelModel& panel);

    void setBtnClick();
    void aSetBtnClick();
    void fileListBtnClick();
    // One tick of an animation timer (Timer5 is `timer5Fired`).
    void step(Timer timer);

    void convertBtnMouseEnter();
    void convertBtnMouseLeave();
    // The pointer on the board of hover buttons keeps it up like the
    // convert button does.
    void boardMouseEnter();
    void boardMouseLeave();
    void timer5Fired();

    bool running(Timer timer) const { return on_[index(timer)]; }
    bool animating() const;
    const ShellGeometry& geometry() const { return geometry_; }

    // The window asks to be centred on its work area (CentreOnWorkArea).
    std::function<void()> centre;
    // Keyboard focus leaves every control.
    std::function<void()> dropFocus;
    // A timer was switched on or off.
    std::function<void(Timer, bool on)> timerSwitched;

private:
    static int index(Timer t) { return static_cast<int>(t); }
    void switchTimer(Timer t, bool on);
    void showWindowButtons(bool shown);
    void setHoverControlsVisible(bool shown);
    void widenVideo();
    void narrowVideo();
    void widenAudio();
    void narrowAudio();
    void listDown();
    void listUp();
    void request(const std::function<void()>& f) {
        if (f)
            f();
    }

    PanelModel& panel_;
    ShellGeometry geometry_;
    std::array<bool, kTimerCount> on_{};
};

} // namespace kv::shell
