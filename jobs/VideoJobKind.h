#pragma once

#include "jobs/JobKind.h"

namespace kv {

// A film: the analysis, then the encoder (a sample first when the entry asks
// for one, then the full film).
class VideoJobKind : public JobKind {
public:
    bool start(AppContext& job) override;
    void toolEnded(AppContext& job, int exitCode, JobOutcomeSink finished) override;
};

} // namespace kv
