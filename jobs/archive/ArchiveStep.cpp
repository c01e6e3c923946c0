#include "jobs/archive/ArchiveStep.h"

#include "app/AppContext.h"
#include "app/FileSize.h"
#include "app/MessageSink.h"
#include "app/RunLog.h"
#include "jobs/archive/ArchiveSettings.h"
#include "jobs/archive/ArchiveWorker.h"
#include "state/JobState.h"
#include "state/PanelModel.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <cstdint>
#include <map>
#include <memory>
#include <utility>

namespace kv {

namespace {

// One running archive step: its worker, and a context object that ends
// the step with the application.
struct ArchiveJob {
    QObject lifetime;
    std::unique_ptr<ArchiveWorker> worker;
};

// The running steps, by number, owned here alone (UI thread only). A step
// goes by being erased: after its end has been handled, when cancelled, or
// with the application. Numbers are never reused, so a late erase never
// meets another step.
std::map<std::uint64_t, std::unique_ptr<ArchiveJob>>& runningJobs() {
    static std::map<std::uint64_t, std::unique_ptr<ArchiveJob>> jobs;
    return jobs;
}

// Erases the step once the call that reported its end has returned: that
// call belongs to the step's worker.
void disposeLater(std::uint64_t id) {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [id] { runningJobs().erase(id); }, Qt::QueuedConnection);
}

void finishStep(AppContext& ctx, const QString& finishedFile, const ArchiveSettings& settings,
                const zip::ZipResult& result, const std::function<void(bool)>& done) {
    ctx.panel.CProgressPnl.setVisible(false);
    if (!result.ok) {
        ctx.job.ArchiveError =
            result.error.isEmpty() ? QStringLiteral("unknown error") : result.error;
        ctx.log.add(QStringLiteral(" ERROR while compressing: ") + result.error);
        ctx.messages.show(QStringLiteral("Cannot compress file '") + finishedFile +
                              QStringLiteral("'. ") + result.error,
                          MessageSink::Icon::Error);
        if (done)
            done(false);
        return;
    }
    ctx.log.event(QStringLiteral("Compression finished."));
    // Only a complete archive lets the converted file go.
    if (settings.deleteAfter && QFileInfo::exists(finishedFile)) {
        ctx.log.add(QStringLiteral(" Delete converted file after successful archive"));
        ctx.log.add(QStringLiteral(" File: ") + finishedFile);
        QFile::remove(finishedFile);
    }
    if (done)
        done(true);
}

} // namespace

void cancelArchiveSteps() {
    // Taken out first: a worker's destructor waits for its thread.
    auto jobs = std::move(runningJobs());
    runningJobs().clear();
    jobs.clear();
}

void zipForgeOverallProgress(AppContext& ctx, double percent) {
    ctx.panel.ProgressBar.setValue(double(int(percent)));
}

void runArchiveStep(AppContext& ctx, const QString& finishedFile, const QString& archivePath,
                    std::function<void(bool archived)> done, const ArchiveLimits& limits) {
    const ArchiveSettings settings = jobArchiveSettings(ctx.job);
    ctx.job.ArchiveError.clear();
    std::uint64_t volumeSize = settings.volumeBytes();
    if (volumeSize && limits.volumeSizeOverride)
        volumeSize = limits.volumeSizeOverride;
    const qint64 size = fileSizeOf(finishedFile);
    if (size < qint64(limits.splitThreshold)) {
        volumeSize = 0;
        ctx.log.add(QStringLiteral(" Splitting: Disabled"));
    }
    ctx.panel.ProgressBar.setValue(0);
    ctx.panel.CProgressPnl.setVisible(true);
    ctx.log.event(QStringLiteral("Compression started."));

    if (size >= 0 && ctx.job.StoredPasswordUnreadable && settings.password.isEmpty()) {
        // An archive under a password the user never gave would not open.
        zip::ZipResult refused;
        refused.error = QStringLiteral("the stored archive password cannot be read with the "
                                       "current PasswordKey; enter the password again");
        finishStep(ctx, finishedFile, settings, refused, done);
        return;
    }
    if (size < 0) {
        // A failed encoder left nothing to archive.
        ctx.panel.CProgressPnl.setVisible(false);
        ctx.log.event(QStringLiteral("Compression finished."));
        if (done)
            done(false);
        return;
    }

    zip::ZipOptions options;
    options.sourcePath = finishedFile;
    options.archivePath = archivePath;
    if (!settings.password.isEmpty()) {
        options.password = settings.passwordBytes();
        options.strength = settings.strength();
    }
    options.volumeSize = volumeSize;
    options.zip64Limit = limits.zip64Limit;

    // The calls hold a copy of the context (references to what the window's
    // logic owns, which cancels its steps before it goes), never the
    // caller's context object itself.
    static std::uint64_t lastId = 0;
    const std::uint64_t id = ++lastId;
    auto job = std::make_unique<ArchiveJob>();
    job->worker = std::make_unique<ArchiveWorker>(
        options, [ctx](double percent) mutable { zipForgeOverallProgress(ctx, percent); },
        [ctx, id, finishedFile, settings,
         done = std::move(done)](const zip::ZipResult& result) mutable {
            finishStep(ctx, finishedFile, settings, result, done);
            disposeLater(id);
        });
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, &job->lifetime,
                     [id] { runningJobs().erase(id); });
    ArchiveWorker& worker = *job->worker;
    runningJobs().emplace(id, std::move(job));
    worker.start();
}

} // namespace kv
