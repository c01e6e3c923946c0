#pragma once

#include <QString>

namespace kv {

// `korvalin --batch --rip SOURCE`: rips the audio CD in the drive SOURCE
// (such as /dev/sr0) or the disc image SOURCE (.cue, .toc, .nrg) in the
// stored ripping mode to the audio output folder, without a window. Prints
// "Ripping: SOURCE", the percentage on a terminal and "Done: SOURCE -> FILE"
// per written file; returns 0 only when every track was written.
int runBatchRip(const QString& appFolder, const QString& source);

} // namespace kv
