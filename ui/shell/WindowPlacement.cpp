/*
 * Small numeric helpers for the window: centring on the work area, catching up on animation ticks,
 * and reading a percentage out of progress text.
 */
#include "ui/shell/WindowPlacement.h"

#include <QRegularExpression>

#include <algorithm>

namespace kv::shell {

QPoint centreOnWorkArea(const QRect& workArea, const QSize& window) {
    const int left = std::max(0, centreOffset(workArea.width(), window.width()));
    const int top = std::max(0, centreOffset(workArea.height(), window.height()));
    return workArea.topLeft() + QPoint(left, top);
}

int centreOffset(int containerWidth, int controlWidth) {
    return (containerWidth - controlWidth) / 2; // C++ division rounds toward zero
}

// Example: with a 3 ms period, 10 ms elapsed and 2 steps done, 10 / 3 = 3, so 1 step is due; the
// result is clamped to 0 through 1000, and a period of zero or less gives 0.
int stepsDue(qint64 elapsedMs, int done, int periodMs) {
    if (periodMs <= 0)
        return 0;
    const qint64 due = elapsedMs / periodMs - done;
    return int(std::clamp<qint64>(due, 0, 1000));
}

int progressPercent(const QString& text) {
    // The first number followed by "%" counts, with a dot or a comma as its decimal mark; the
    // fraction is dropped, so " 57.73 %" gives 57.
    static const QRegularExpression percent(QStringLiteral("(\\d+(?:[.,]\\d+)?)\\s*%"));
    const QRegularExpressionMatch m = percent.match(text);
    if (!m.hasMatch())
        return -1;
    QString number = m.captured(1);
    number.replace(QLatin1Char(','), QLatin1Char('.'));
    return std::clamp(int(number.toDouble()), 0, 100);
}

} // namespace kv::shell
