#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

namespace kv::shell {

// CentreOnWorkArea: the window's top-left corner centred on the work area
// (the screen without its panels); 0 on a side where the window is larger.
QPoint centreOnWorkArea(const QRect& workArea, const QSize& window);

// CentreOffset: (container - control) div 2, rounded toward zero.
int centreOffset(int containerWidth, int controlWidth);

// How many ticks of a timer stepping every `periodMs` are due after
// `elapsedMs`, of which `done` already ran. A slow frame catches up, so a
// slide takes the same time however busy the machine is.
int stepsDue(qint64 elapsedMs, int done, int periodMs);

// The percentage a progress text shows (" 57.73 %", "12.3% - ETA"), or -1.
int progressPercent(const QString& text);

} // namespace kv::shell
