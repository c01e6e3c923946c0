#pragma once

#include "jobs/JobOutcome.h"

namespace kv {

struct AppContext;

// One kind of job the queue drives (a film, an MP3): how it starts on a
// job's own context and how the end of its tool is handled. The queue learns
// from start() whether anything started.
class JobKind {
public:
    virtual ~JobKind() = default;

    // Analyses the job's source and starts its tool. False when nothing
    // started: the job's FailureReason then says why, when a step named it.
    virtual bool start(AppContext& job) = 0;
    // The job's tool ended with `exitCode`: the end steps, then `finished`
    // once the job is over (its archive, if any, written).
    virtual void toolEnded(AppContext& job, int exitCode, JobOutcomeSink finished) = 0;
};

} // namespace kv
