#pragma once

#include <QString>

namespace kv {

struct AppContext;

// The steps of the encoder command builder that the analysis and the queue
// call. Each reads the panel-state model and the source facts of the job
// state, and writes the command-line pieces.

// Rebuilds the size list of ResizeBox for the analysed source width.
void rebuildResizeList(AppContext& ctx);
// The encoder's frame-rate option for a source frame rate ("25.000" gives
// "-r 25"); empty when the text matches no row of the table.
QString frameRateOption(const QString& sourceFrameRate);
// The subtitle step: text-stream log lines, subtitle choice, burn option,
// external subtitle file.
void chooseSubtitles(AppContext& ctx);
// BuildOutputName: output path, time range, picture options, archive settings.
void buildOutputName(AppContext& ctx);
// BuildAndStartEncoder: preset, bitrate and audio pieces, the command line, and
// the start of the encoder through ctx.videoRunner.
void buildAndStartEncoder(AppContext& ctx);

} // namespace kv
