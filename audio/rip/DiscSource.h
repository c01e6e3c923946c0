#pragma once

#include <QString>

namespace kv {

// Whether a disc source can be opened without waiting on someone else: a
// drive (block device) or an image file, and for a .cue or .toc image every
// data file it names (relative names from the image's folder) a regular
// file too. A FIFO would block its open forever. `why` says what is wrong.
bool discSourceOpenable(const QString& source, QString* why = nullptr);

} // namespace kv
