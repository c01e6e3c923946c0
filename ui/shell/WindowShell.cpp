/*
 * Drives the window's slides and the hover buttons' timeout through seven timer flags. A click
 * switches a slide timer on only when the window or the list rests at an exact end position. Each
 * step then moves the width or the list top by 4 pixels until its end test switches the timer off
 * and sets the final button positions. The shell holds the geometry and the flags, sets visibility
 * on the PanelModel controls, and reaches the window through the centre, dropFocus and
 * timerSwitched callbacks.
 */
#include "ui/shell/WindowShell.h"

#include "state/PanelModel.h"

namespace kv::shell {

WindowShell::WindowShell(PanelModel& panel) : panel_(panel) {
    // The hover buttons go away 8 s after the start even untouched.
    on_[index(Timer::T5)] = true;
}

bool WindowShell::animating() const {
    // T5 is left out because the hover timeout moves nothing.
    for (Timer t : {Timer::T1, Timer::T2, Timer::T3, Timer::T4, Timer::T6, Timer::T7}) {
        if (running(t))
            return true;
    }
    return false;
}

void WindowShell::switchTimer(Timer t, bool on) {
    if (on_[index(t)] == on)
        return; // switching on a running timer does not restart it
    on_[index(t)] = on;
    if (timerSwitched)
        timerSwitched(t, on);
}

void WindowShell::showWindowButtons(bool shown) {
    panel_.CloseBtn.setVisible(shown);
    panel_.MinimizeBtn.setVisible(shown);
}

// The open and closed states are known only by their exact widths, so a
// click while the window is on its way does nothing.
void WindowShell::setBtnClick() {
    // The audio flag is cleared even when the width test below lets the click do nothing.
    geometry_.audioPanelShown = false;
    // Opening from closed hides the audio settings button for the whole slide; narrowVideo shows
    // it again when the slide ends.
    if (geometry_.width == kClosedWidth && !running(Timer::T2)) {
        panel_.ASetBtn.setVisible(false);
        switchTimer(Timer::T1, true);
    }
    if (geometry_.width == kVideoWidth && !running(Timer::T1))
        switchTimer(Timer::T2, true);
    request(dropFocus);
}

void WindowShell::aSetBtnClick() {
    geometry_.audioPanelShown = true;
    if (geometry_.width == kClosedWidth && !running(Timer::T6)) {
        panel_.SetBtn.setVisible(false);
        switchTimer(Timer::T7, true);
    }
    if (geometry_.width == kAudioWidth && !running(Timer::T7))
        switchTimer(Timer::T6, true);
    request(dropFocus);
}

void WindowShell::fileListBtnClick() {
    if (geometry_.listTop == kListShownTop)
        switchTimer(Timer::T3, true);
    if (geometry_.listTop == kListHiddenTop)
        switchTimer(Timer::T4, true);
    request(dropFocus);
}

void WindowShell::step(Timer timer) {
    if (!running(timer))
        return;
    switch (timer) {
    case Timer::T1:
        widenVideo();
        break;
    case Timer::T2:
        narrowVideo();
        break;
    case Timer::T3:
        listDown();
        break;
    case Timer::T4:
        listUp();
        break;
    case Timer::T5:
        timer5Fired();
        break;
    case Timer::T6:
        narrowAudio();
        break;
    case Timer::T7:
        widenAudio();
        break;
    }
}

void WindowShell::widenVideo() {
    // 1029 - 429 = 600 is 150 steps of 4, so the width lands exactly on kVideoWidth, and 150 ticks
    // of 3 ms take 450 ms; the window buttons stay hidden during the slide and are placed and
    // shown only at its end.
    if (geometry_.width > kVideoWidth - 1) {
        switchTimer(Timer::T1, false);
        geometry_.closeLeft = kCloseLeftVideo;
        geometry_.minimizeLeft = kMinimizeLeftVideo;
        showWindowButtons(true);
        request(centre);
        return;
    }
    geometry_.width += kWidthStep;
    showWindowButtons(false);
}

void WindowShell::narrowVideo() {
    if (geometry_.width < kClosedWidth + 1) {
        switchTimer(Timer::T2, false);
        geometry_.closeLeft = kCloseLeftClosed;
        geometry_.minimizeLeft = kMinimizeLeftClosed;
        showWindowButtons(true);
        panel_.ASetBtn.setVisible(true);
        request(centre);
        return;
    }
    geometry_.width -= kWidthStep;
    showWindowButtons(false);
}

void WindowShell::widenAudio() {
    // 661 - 429 = 232 is 58 steps of 4: from 657 one more step gives 661, and the next tick's test
    // (661 >= 660) ends the slide.
    if (geometry_.width >= kAudioWidth - 1) {
        switchTimer(Timer::T7, false);
        geometry_.donateLeft = kDonateLeftAudio;
        geometry_.closeLeft = kCloseLeftAudio;
        geometry_.minimizeLeft = kMinimizeLeftAudio;
        showWindowButtons(true);
        request(centre);
        return;
    }
    geometry_.width += kWidthStep;
    showWindowButtons(false);
}

void WindowShell::narrowAudio() {
    if (geometry_.width < kClosedWidth + 1) {
        geometry_.donateLeft = kDonateLeftAway;
        switchTimer(Timer::T6, false);
        geometry_.closeLeft = kCloseLeftClosed;
        geometry_.minimizeLeft = kMinimizeLeftClosed;
        panel_.SetBtn.setVisible(true);
        showWindowButtons(true);
        request(centre);
        return;
    }
    geometry_.width -= kWidthStep;
    showWindowButtons(false);
}

void WindowShell::listDown() {
    // The list moves from 305 to 513 in 52 steps: 509 still steps because 509 < 510. The handle
    // moves only while it is below 488, so it stops at 490 after 51 steps.
    if (geometry_.listTop >= kListHiddenTop - 3) {
        switchTimer(Timer::T3, false);
        return;
    }
    geometry_.listTop += kListStep;
    if (geometry_.handleTop < kHandleHiddenTop - 2)
        geometry_.handleTop += kListStep;
}

void WindowShell::listUp() {
    // From 513 the list rises 52 steps to 305, where 305 < 306 stops it; the handle rises 51 steps
    // from 490 to 286 and then waits.
    if (geometry_.listTop < kListShownTop + 1) {
        switchTimer(Timer::T4, false);
        return;
    }
    geometry_.listTop -= kListStep;
    if (geometry_.handleTop > kHandleShownTop)
        geometry_.handleTop -= kListStep;
}

void WindowShell::setHoverControlsVisible(bool shown) {
    for (Control* c : {&panel_.MakeSampleBtn, &panel_.MediaInfoBtn, &panel_.ConvertAudioCDBtn,
                       &panel_.ConvertADiskFolderBtn, &panel_.MainControlBoard})
        c->setVisible(shown);
}

void WindowShell::convertBtnMouseEnter() {
    setHoverControlsVisible(true);
    switchTimer(Timer::T5, false);
}

// The 8 s count from the last time the pointer left the convert button or
// the board: while it rests on either, the board stays, so that a click
// meant for one of its buttons never lands on the bare background.
void WindowShell::convertBtnMouseLeave() {
    // Switching off and then on restarts the count, since switchTimer ignores a switch to the
    // state a timer already has; timerSwitched sees both changes.
    switchTimer(Timer::T5, false);
    switchTimer(Timer::T5, true);
}

void WindowShell::boardMouseEnter() {
    // Only a shown board counts, so the pointer crossing a hidden board neither holds nor restarts
    // the timeout.
    if (panel_.MainControlBoard.visible())
        switchTimer(Timer::T5, false);
}

void WindowShell::boardMouseLeave() {
    if (panel_.MainControlBoard.visible())
        convertBtnMouseLeave();
}

// T5 fires once: it hides the hover controls and switches itself off until the pointer next
// leaves.
void WindowShell::timer5Fired() {
    setHoverControlsVisible(false);
    switchTimer(Timer::T5, false);
}

} // namespace kv::shell
