#pragma once

#include "encoder/BuildContext.h"

#include <QString>

namespace kv {

// The steps of the encoder command builder that the analysis and the queue
// call. Each reads the job's inputs and source facts, and writes the
// command-line pieces and the run log's lines.

// The size list of ResizeBox for the analysed source width, unless the user
// chose a size by hand: the job's size choice, shown on its display.
void rebuildResizeList(const BuildContext& ctx);
// The encoder's frame-rate option for a source frame rate ("25.000" gives
// "-r 25"); empty when the text matches no row of the table.
QString frameRateOption(const QString& sourceFrameRate);
// The subtitle step: text-stream log lines, subtitle choice, burn option,
// external subtitle file.
void chooseSubtitles(const BuildContext& ctx);
// BuildOutputName: output path, time range, picture options; then
// ctx.outputNamed (the archive settings).
void buildOutputName(const BuildContext& ctx);

} // namespace kv
