#pragma once

#include <csignal>

#include <sys/types.h>

namespace kv::child {

// Our adapters run one tool each: a stop asked of the adapter (SIGTERM,
// SIGINT, SIGHUP) goes on to that tool, and the tool's end is the adapter's.

// Before the fork: blocks the stop signals, so that none is lost before the
// child's id is known, and installs the handler that passes them on (a
// signal ignored by whoever started us stays ignored). `previous` receives
// the mask to restore.
void holdStopSignals(sigset_t& previous);

// In the forked child, before it runs the tool: the stop signals act as by
// default again, the child dies with the adapter, and the earlier mask is
// back. Ends the child (127) when the adapter died before that took hold.
void prepareChild(pid_t parent, const sigset_t& previous);

// In the adapter after the fork: stop signals go to `child` from now on.
void passStopSignalsTo(pid_t child, const sigset_t& previous);

// After the child was reaped: stop signals are no longer passed on.
void childEnded();

// The adapter's own end for the child's wait status: the same exit code, or
// the same signal raised on itself (128 + its number if that returns).
int endLike(int status);

} // namespace kv::child
