#pragma once

#include <QStringList>

#include <functional>

namespace kv::test {

// Warnings Qt printed during this test program's run ("QProcess: Destroyed
// while process ... is still running" among them).
QStringList& qtWarnings();

// Runs the event loop until `done` holds or `timeoutMs` has passed; returns
// whether `done` held.
bool runEventsUntil(const std::function<bool()>& done, int timeoutMs);
// Runs the event loop for `milliseconds`.
void runEventsFor(int milliseconds);

} // namespace kv::test
