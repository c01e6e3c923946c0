#pragma once

#include "encoder/AudioArgs.h"

#include <QString>

namespace kv {

struct AppContext;

// The x264 tune option of a TuneBox item: 1 film, 2 animation, else empty.
QString tuneOption(int tuneItem);

// The picture step of output naming: crop, decomb, detelecine (logged; the
// preset step empties it again), tune, width and height.
void pictureStep(AppContext& ctx);

// TuneBoxChange: stores `Tune`, sets TuneArgs, then the entry update.
void tuneBoxChange(AppContext& ctx, const EntryUpdate& updateEntry = {});
// ResizeBoxChange: the user chose a width by hand; then the entry update.
void resizeBoxChange(AppContext& ctx, const EntryUpdate& updateEntry = {});

} // namespace kv
