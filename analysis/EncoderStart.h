#pragma once

namespace kv {

struct AppContext;

// StartVideoEncoder: window state, the start lines, the sample refusal, the
// command, and the start through ctx.videoRunner.
void startVideoEncoder(AppContext& ctx);
// BuildAndStartEncoder: preset, bitrate and audio pieces, the command line,
// and the start of the encoder through ctx.videoRunner.
void buildAndStartEncoder(AppContext& ctx);

} // namespace kv
