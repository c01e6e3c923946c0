#pragma once

#include "jobs/archive/WinZipAes.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace kv {

struct AppContext;
struct JobState;

// What one job's archive step does, taken from the panel when the job's
// output is named.
struct ArchiveSettings {
    bool compress = false;   // MakeAnArchiveChk
    int splitSize = 0;       // SplitBox entry; 1..6 choose a volume size
    int encryptionType = -1; // EncryptionBox entry: 0, 1, 2 = AES 128, 192, 256
    bool deleteAfter = false;
    QString password; // PasswordEdit as typed; empty: no encryption

    // 100, 200, 250, 600, 650 or 700 MiB for entries 1 to 6, else 0.
    std::uint64_t volumeBytes() const;
    // The key length: the chosen entry, and 256 bits when none is chosen.
    zip::AesStrength strength() const;
    // The bytes the archive key is made from: the text in the system's
    // encoding (UTF-8), as the archive readers of this system take it.
    QByteArray passwordBytes() const { return password.toUtf8(); }
};

// " Splitting size: 100 MB" ... for entries 1 to 6, " Splitting: Disabled"
// otherwise.
QString splittingLogLine(int splitSize);

// Reads the archive settings from the panel (MakeAnArchiveChk, SplitBox and
// the archive protection window), keeps them in the job state for the end
// of the job and writes their detail lines when LogDetails is set. Called
// when a video or MP3 job's output is named.
ArchiveSettings captureArchiveSettings(AppContext& ctx);
// The settings captured for the current job.
ArchiveSettings jobArchiveSettings(const JobState& job);

} // namespace kv
