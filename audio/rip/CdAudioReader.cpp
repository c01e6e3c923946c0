#include "audio/rip/CdAudioReader.h"

#include "audio/rip/CdDisc.h"

#include <cdio/paranoia/cdda.h>
#include <cdio/paranoia/paranoia.h>

#include <cstdio>

namespace kv {

namespace {

// Retries of one sector before paranoia gives up on it: enough for a
// scratch, few enough that a cancel is not held up for long.
constexpr int kRetries = 20;

} // namespace

CdAudioReader::CdAudioReader(const CdDisc& disc) {
    auto* cdio = static_cast<CdIo_t*>(disc.handle());
    cdrom_drive_t* drive =
        cdio ? cdio_cddap_identify_cdio(cdio, CDDA_MESSAGE_FORGETIT, nullptr) : nullptr;
    if (!drive) {
        error_ = QStringLiteral("the disc cannot be read as audio");
        return;
    }
    drive_ = drive;
    if (cdio_cddap_open(drive) != 0) {
        error_ = QStringLiteral("the disc's audio cannot be opened");
        return;
    }
    cdrom_paranoia_t* paranoia = cdio_paranoia_init(drive);
    if (!paranoia) {
        error_ = QStringLiteral("the error correction cannot start");
        return;
    }
    // Full correction, but a sector that cannot be saved ends the read
    // instead of retrying for ever.
    cdio_paranoia_modeset(paranoia, PARANOIA_MODE_FULL ^ PARANOIA_MODE_NEVERSKIP);
    paranoia_ = paranoia;
}

CdAudioReader::~CdAudioReader() {
    if (paranoia_)
        cdio_paranoia_free(static_cast<cdrom_paranoia_t*>(paranoia_));
    // The CdIo handle belongs to the disc.
    if (drive_)
        cdio_cddap_close_no_free_cdio(static_cast<cdrom_drive_t*>(drive_));
}

void CdAudioReader::seek(int sector) {
    if (paranoia_)
        cdio_paranoia_seek(static_cast<cdrom_paranoia_t*>(paranoia_), sector, SEEK_SET);
}

bool CdAudioReader::read(int count, QByteArray& out) {
    if (!paranoia_)
        return false;
    auto* paranoia = static_cast<cdrom_paranoia_t*>(paranoia_);
    for (int i = 0; i < count; ++i) {
        const int16_t* samples = cdio_paranoia_read_limited(paranoia, nullptr, kRetries);
        if (!samples) {
            error_ = QStringLiteral("a sector could not be read");
            return false;
        }
        out.append(reinterpret_cast<const char*>(samples), CdDisc::kSectorBytes);
    }
    return true;
}

} // namespace kv
