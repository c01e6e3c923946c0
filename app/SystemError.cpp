/*
 * Turns an error number into the system's message text in the local 8-bit encoding.
 */
#include "app/SystemError.h"

#include <cstring>

namespace kv {

QString systemError(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace kv
