#pragma once

#include "jobs/JobKind.h"

namespace kv {

// An MP3: the source's audio facts, then the MP3 encoder.
class AudioJobKind : public JobKind {
public:
    bool start(AppContext& job) override;
    void toolEnded(AppContext& job, int exitCode, JobOutcomeSink finished) override;
};

} // namespace kv
