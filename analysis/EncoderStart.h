#pragma once

namespace kv {

struct AppContext;

// StartVideoEncoder: window state, the start lines, the sample refusal, the
// command, and the start through ctx.videoRunner. True when the encoder
// runs; otherwise FailureReason says why when a step named it.
bool startVideoEncoder(AppContext& ctx);
// BuildAndStartEncoder: preset, bitrate and audio pieces, the command line,
// and the start of the encoder through ctx.videoRunner. True when it runs.
bool buildAndStartEncoder(AppContext& ctx);

} // namespace kv
