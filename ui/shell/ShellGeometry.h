#pragma once

namespace kv::shell {

// The window's numbers. Widths are outer widths, as the original system
// reported them for a dialog with a 3-pixel frame on each side; our window
// has no frame, so it is exactly the client area: outer width - kFrameWidth.
// Every left and top is in client coordinates, as in the original.
constexpr int kFrameWidth = 6;
constexpr int kClientHeight = 509;

constexpr int kClosedWidth = 429;
constexpr int kVideoWidth = 1029;
constexpr int kAudioWidth = 661;
constexpr int kWidthStep = 4;

constexpr int kCloseLeftClosed = 392;
constexpr int kMinimizeLeftClosed = 367;
constexpr int kCloseLeftVideo = 996;
constexpr int kMinimizeLeftVideo = 969;
constexpr int kCloseLeftAudio = 626;
constexpr int kMinimizeLeftAudio = 599;
constexpr int kDonateLeftAway = 698;
constexpr int kDonateLeftAudio = 570;

// The settings panels start right of the face.
constexpr int kPanelLeft = 425;
constexpr int kVideoPanelWidth = 600;
constexpr int kAudioPanelWidth = 232;

constexpr int kListWidth = 425;
constexpr int kListHeight = 215;
constexpr int kListHiddenTop = 513;
constexpr int kListShownTop = 305;
constexpr int kHandleHiddenTop = 490;
constexpr int kHandleShownTop = 286;
constexpr int kListStep = 4;

constexpr int kHoverHideMs = 8000;
// The original ran one step per system timer tick (1 ms asked for). One
// step every 3 ms slides the video panel open in 450 ms, the audio panel in
// 174 ms and the list in 156 ms.
constexpr int kStepPeriodMs = 3;

constexpr int clientWidth(int outerWidth) {
    return outerWidth - kFrameWidth;
}

// Where every moving part of the window is.
struct ShellGeometry {
    int width = kClosedWidth; // outer width
    int closeLeft = kCloseLeftClosed;
    int minimizeLeft = kMinimizeLeftClosed;
    int donateLeft = kDonateLeftAway;
    int listTop = kListHiddenTop;
    int handleTop = kHandleHiddenTop;
    bool audioPanelShown = false;

    bool operator==(const ShellGeometry&) const = default;
};

} // namespace kv::shell
