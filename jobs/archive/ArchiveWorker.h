#pragma once

#include "jobs/archive/ZipWriter.h"

#include <QObject>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace kv {

// Runs one archive off the calling thread. Progress and the end arrive as
// queued calls on the thread that started the worker (the window's), so
// the window stays responsive and nothing is shared beyond the result.
// Destroying a running worker cancels it and waits; the partial files are
// removed then.
class ArchiveWorker {
public:
    using Progress = std::function<void(double percent)>;
    using Finished = std::function<void(const zip::ZipResult& result)>;

    ArchiveWorker(zip::ZipOptions options, Progress progress, Finished finished);
    ~ArchiveWorker();
    ArchiveWorker(const ArchiveWorker&) = delete;
    ArchiveWorker& operator=(const ArchiveWorker&) = delete;

    void start();
    void cancel() { cancel_ = true; }
    bool running() const { return thread_.joinable() && !done_; }

private:
    zip::ZipOptions options_;
    Progress progress_;
    Finished finished_;
    std::unique_ptr<QObject> receiver_; // dropped calls die with it
    std::atomic<bool> cancel_{false};
    bool done_ = false;
    std::thread thread_;
};

} // namespace kv
