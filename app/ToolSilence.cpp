/*
 * Reads the time a tool may stay silent before it counts as hung.
 */
#include "app/ToolSilence.h"

#include <QtGlobal>

namespace kv {

std::chrono::milliseconds toolSilenceLimit() {
    bool ok = false;
    const int seconds = qEnvironmentVariableIntValue("KORVALIN_SILENCE_LIMIT", &ok);
    // An unset, non-numeric, zero or negative value gives 120 seconds; "30" gives 30.
    return std::chrono::seconds(ok && seconds > 0 ? seconds : 120);
}

} // namespace kv
