#pragma once

#include <QString>

namespace kv {

// The playing time of an MP3 file in seconds, counted from its whole MPEG
// audio frames (after an ID3v2 tag), so a file cut short by a full disk or a
// killed encoder measures short whatever its header claims. -1 when it
// cannot be read.
double mp3Seconds(const QString& path);

} // namespace kv
