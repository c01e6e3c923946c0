#pragma once

#include "app/FileSize.h"

#include <QString>

#include <functional>

namespace kv {

// How one list entry's job ended, for whoever watches a run (batch mode
// prints it and judges the exit status by it).
struct JobOutcome {
    QString source;
    QString output; // the file the user keeps: the result, or its archive
    bool produced = false;
    QString reason; // why nothing was produced
    // The tool's exit code (-1 for a crash). The job is judged by its file;
    // batch mode also refuses a result whose tool did not end cleanly.
    int toolExitCode = 0;
    bool downloadOnly = false; // an online entry downloaded without conversion
};

using JobOutcomeSink = std::function<void(const JobOutcome&)>;

// The size at or below which a finished file counts as corrupt.
constexpr qint64 kCorruptFileSize = 6150;

} // namespace kv
