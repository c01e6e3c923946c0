#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace kv {

// The audio CD button's chooser: the optical drives found, plus "Disc
// image…" for a .cue/.bin, .toc or .nrg image. Without a drive it goes
// straight to the image's file dialog. Returns the chosen drive device or
// image path, empty when cancelled.
QString chooseRipSource(const QStringList& drives, QWidget* parent);

} // namespace kv
