/*
 * Turns a job's archive choices into settings and keeps them in the job state.
 * captureArchiveSettings copies them from the job's inputs into the archive fields and logs them.
 * jobArchiveSettings rebuilds the same settings from those fields later, at the job's end.
 * volumeBytes and splittingLogLine read the same size table, so the size that is logged and the
 * size that is used agree.
 */
#include "jobs/archive/ArchiveSettings.h"

#include "app/AppContext.h"
#include "app/RunLog.h"
#include "state/JobState.h"

#include <array>

namespace kv {

namespace {

constexpr std::uint64_t kMiB = std::uint64_t{1024} * 1024;
// The "MB" of the volume sizes are MiB (the archiver's predefined sizes).
constexpr std::array<int, 7> kVolumeMiB = {0, 100, 200, 250, 600, 650, 700};

// Entry 0 and any value outside 1..6, including negative ones, means no splitting.
bool hasVolumeSize(int splitSize) {
    return splitSize >= 1 && splitSize < int(kVolumeMiB.size());
}

} // namespace

std::uint64_t ArchiveSettings::volumeBytes() const {
    // For example, entry 3 gives 250 × 1048576 = 262144000 bytes.
    return hasVolumeSize(splitSize) ? std::uint64_t(kVolumeMiB[std::size_t(splitSize)]) * kMiB : 0;
}

zip::AesStrength ArchiveSettings::strength() const {
    // Any value other than 0 or 1, including the default -1, gives 256-bit keys.
    switch (encryptionType) {
    case 0:
        return zip::AesStrength::Aes128;
    case 1:
        return zip::AesStrength::Aes192;
    default:
        return zip::AesStrength::Aes256;
    }
}

QString splittingLogLine(int splitSize) {
    if (!hasVolumeSize(splitSize))
        return QStringLiteral(" Splitting: Disabled");
    return QStringLiteral(" Splitting size: ") +
           QString::number(kVolumeMiB[std::size_t(splitSize)]) + QStringLiteral(" MB");
}

// The values come from ctx.job.inputs, the choices frozen with the job, not from the live panel.
ArchiveSettings captureArchiveSettings(AppContext& ctx) {
    ArchiveSettings s;
    const JobInputs& in = ctx.job.inputs;
    s.compress = in.makeArchive;
    s.splitSize = in.splitSize;
    s.encryptionType = in.encryptionType;
    s.deleteAfter = in.deleteAfter;
    s.password = in.archivePassword;

    // The job state fields are what jobArchiveSettings reads at the job's end, so this call must
    // come first.
    ctx.job.ArchiveWanted = s.compress;
    ctx.job.ArchiveSplitSize = s.splitSize;
    ctx.job.ArchiveEncryption = s.encryptionType;
    ctx.job.ArchiveDeleteAfter = s.deleteAfter;
    ctx.job.ArchivePassword = s.password;

    // The compression level line is fixed: the archive is stored without compression.
    if (ctx.job.LogDetails) {
        ctx.log.add(s.compress ? QStringLiteral(" Compression: Enabled")
                               : QStringLiteral(" Compression: Disabled"));
        ctx.log.add(QStringLiteral(" Compression Level: None"));
        ctx.log.add(splittingLogLine(s.splitSize));
    }
    return s;
}

// If captureArchiveSettings has not run, this gives back whatever the job state fields hold.
ArchiveSettings jobArchiveSettings(const JobState& job) {
    ArchiveSettings s;
    s.compress = job.ArchiveWanted;
    s.splitSize = job.ArchiveSplitSize;
    s.encryptionType = job.ArchiveEncryption;
    s.deleteAfter = job.ArchiveDeleteAfter;
    s.password = job.ArchivePassword;
    return s;
}

} // namespace kv
