#pragma once

#include <QString>

#include <cerrno>

namespace kv {

// The system's text for an error number (strerror), by default the one the
// last failed call left.
QString systemError(int error = errno);

} // namespace kv
