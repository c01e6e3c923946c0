#pragma once

#include <QtGlobal>

namespace kv {

// How much a running process has read and written so far (rchar + wchar of
// /proc/PID/io), to tell a tool at work from a hung one when it prints
// nothing. -1 when it cannot be read (the process is gone).
qint64 toolActivity(qint64 pid);

} // namespace kv
