/*
 * Clamps a bitrate to the captured spin range; the default 0..0 range leaves it unchanged.
 */
#include "state/JobInputs.h"

#include <algorithm>

namespace kv {

double JobInputs::boundedVideoBitrate(double value) const {
    if (videoBitrateMaximum > videoBitrateMinimum)
        return std::clamp(value, videoBitrateMinimum, videoBitrateMaximum);
    return value;
}

} // namespace kv
