#pragma once

#include "jobs/archive/ZipWriter.h"

#include <QString>

#include <functional>

namespace kv {

struct AppContext;

// ZipForgeOverallProgress: the archive's progress moves ProgressBar.
void zipForgeOverallProgress(AppContext& ctx, double percent);

// Limits of the archive step, lowered by tests.
struct ArchiveLimits {
    std::uint64_t splitThreshold = zip::kSplitThreshold;
    std::uint64_t zip64Limit = zip::kZip64Limit;
    std::uint64_t volumeSizeOverride = 0; // when set, replaces the chosen size
};

// The archive step of a job's end, for the settings captured with the job
// (jobArchiveSettings): writes `archivePath` (and its volumes) from
// `finishedFile` on a worker thread and returns at once. The progress panel
// shows meanwhile. When the archive is complete the converted file is
// deleted if the job asks for it; on a failure the user is told, the log
// says why, the partial files are gone and the converted file stays.
// `done(archived)` then runs on the calling thread; the caller goes on with
// the rest of the job's end there.
void runArchiveStep(AppContext& ctx, const QString& finishedFile, const QString& archivePath,
                    std::function<void(bool archived)> done, const ArchiveLimits& limits = {});

// Cancels every running archive step and waits for it: its partial files
// are gone and its end is never handled (the program is being interrupted).
void cancelArchiveSteps();

} // namespace kv
