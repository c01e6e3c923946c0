/*
 * Writes one zip archive on its own thread and sends progress and the result back as queued calls
 * to receiver_. receiver_ is created on the constructing thread, so those calls run there. cancel_
 * is shared with the writer. The thread is joined when the result arrives, or in the destructor.
 */
#include "jobs/archive/ArchiveWorker.h"

namespace kv {

ArchiveWorker::ArchiveWorker(zip::ZipOptions options, Progress progress, Finished finished)
    : options_(std::move(options)), progress_(std::move(progress)), finished_(std::move(finished)),
      receiver_(std::make_unique<QObject>()) {}

// Joining here blocks until the writer sees cancel_ and returns.
ArchiveWorker::~ArchiveWorker() {
    cancel_ = true;
    if (thread_.joinable())
        thread_.join();
}

void ArchiveWorker::start() {
    thread_ = std::thread([this] {
        // Progress calls pile up only as fast as the window takes them: one
        // waits until the previous one has been shown.
        auto pending = std::make_shared<std::atomic<bool>>(false);
        const zip::ZipResult result = zip::writeZipArchive(
            options_,
            [&](double percent) {
                // exchange returns the earlier flag. While a call is still pending, updates are
                // dropped, but 100% is always sent.
                if (pending->exchange(true) && percent < 100.0)
                    return;
                // pending is shared by value because the queued call can outlive this stack frame.
                QMetaObject::invokeMethod(
                    receiver_.get(),
                    [this, percent, pending] {
                        pending->store(false);
                        if (progress_)
                            progress_(percent);
                    },
                    Qt::QueuedConnection);
            },
            &cancel_);
        QMetaObject::invokeMethod(
            receiver_.get(),
            [this, result] {
                done_ = true;
                // The thread is ending its last statement, so this join returns quickly, and the
                // destructor later finds nothing to join.
                if (thread_.joinable())
                    thread_.join();
                if (finished_)
                    finished_(result);
            },
            Qt::QueuedConnection);
    });
}

} // namespace kv
