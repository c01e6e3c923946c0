#pragma once

#include <QMetaType>

namespace kv {

// Where a list entry stands in its pass.
enum class EntryState {
    Waiting,
    Running,
    Done,
    Failed,
};

} // namespace kv

Q_DECLARE_METATYPE(kv::EntryState)
