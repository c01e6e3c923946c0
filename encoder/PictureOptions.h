#pragma once

#include "encoder/BuildContext.h"

#include <QString>

namespace kv {

// The x264 tune option of a TuneBox item: 1 film, 2 animation, else empty.
QString tuneOption(int tuneItem);

// The picture step of output naming: crop, decomb, detelecine (logged; the
// preset step empties it again), tune, width and height.
void pictureStep(const BuildContext& ctx);

} // namespace kv
