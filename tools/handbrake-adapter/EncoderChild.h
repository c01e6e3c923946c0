#pragma once

#include <string>
#include <vector>

namespace kv::handbrake {

// Runs `command` (program path first) as a child that inherits standard input
// and error and every open descriptor without close-on-exec, and copies its
// standard output to ours through a ProgressRewriter. SIGTERM, SIGINT and
// SIGHUP are passed on to the child, which is killed when this process dies.
// Returns the child's exit code once it has ended; a child ended by a signal
// ends this process by the same signal. 127 when the program cannot start.
int runEncoderChild(std::vector<std::string> command);

} // namespace kv::handbrake
