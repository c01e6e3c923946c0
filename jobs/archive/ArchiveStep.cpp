#include "jobs/archive/ArchiveStep.h"

#include "app/AppContext.h"
#include "app/MessageSink.h"
#include "app/RunLog.h"
#include "jobs/archive/ArchiveSettings.h"
#include "jobs/archive/ArchiveWorker.h"
#include "state/JobState.h"
#include "state/PanelModel.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <memory>
#include <set>

namespace kv {

namespace {

// One running archive step. It owns its worker and goes away after its
// end has been handled, or with the application.
struct ArchiveJob;
std::set<ArchiveJob*>& runningJobs() {
    static std::set<ArchiveJob*> jobs; // UI thread only
    return jobs;
}

struct ArchiveJob {
    ArchiveJob() { runningJobs().insert(this); }
    ~ArchiveJob() { runningJobs().erase(this); }
    ArchiveJob(const ArchiveJob&) = delete;
    ArchiveJob& operator=(const ArchiveJob&) = delete;

    QObject lifetime;
    std::unique_ptr<ArchiveWorker> worker;
};

void disposeLater(ArchiveJob* job) {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [job] {
            if (runningJobs().count(job))
                delete job;
        },
        Qt::QueuedConnection);
}

// FileSizeOf: -1 when the file's attributes cannot be read.
qint64 fileSizeOf(const QString& path) {
    const QFileInfo info(path);
    return info.exists() ? info.size() : -1;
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
    while (!runningJobs().empty())
        delete *runningJobs().begin();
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

    auto* job = new ArchiveJob;
    job->worker = std::make_unique<ArchiveWorker>(
        options, [&ctx](double percent) { zipForgeOverallProgress(ctx, percent); },
        [&ctx, job, finishedFile, settings, done](const zip::ZipResult& result) {
            finishStep(ctx, finishedFile, settings, result, done);
            disposeLater(job);
        });
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, &job->lifetime,
                     [job] { delete job; });
    job->worker->start();
}

} // namespace kv
