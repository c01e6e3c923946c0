#pragma once

#include <chrono>

namespace kv {

// How long a tool may show no sign of work (no line printed, or, for a tool
// whose output is not read, nothing read or written) before it counts as
// hung and is stopped: two minutes, or KORVALIN_SILENCE_LIMIT seconds.
std::chrono::milliseconds toolSilenceLimit();

} // namespace kv
