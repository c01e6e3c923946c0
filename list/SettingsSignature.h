#pragma once

#include <QString>

namespace kv {

struct TData;

// ConvertParametersToString: the one-line settings signature the queue
// writes to the run log before converting an entry. Only ever logged.
QString convertParametersToString(const TData& data);

} // namespace kv
