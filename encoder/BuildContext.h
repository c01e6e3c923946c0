#pragma once

#include <functional>

namespace kv {

struct JobState;
class RunLog;
class LanguageTable;

// What the builders of the encoder's command line work on: the job (its
// inputs, source facts, command pieces and flags), the run log their lines
// go to and the language table. Never the panel: what a builder decides for
// the window to show goes through the job's display.
struct BuildContext {
    JobState& job;
    RunLog& log;
    const LanguageTable& lang;
    // Runs once the output is named (the job's archive settings are taken
    // then).
    std::function<void()> outputNamed = {};
};

} // namespace kv
