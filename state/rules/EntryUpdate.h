#pragma once

#include <functional>

namespace kv {

// A hook that stores the panel into the selected list entry
// (GeneralUpdateVideoSettings); the list owner supplies it.
using EntryUpdate = std::function<void()>;

} // namespace kv
