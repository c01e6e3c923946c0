#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace kv {

// One track of a disc as its table of contents gives it.
struct CdTrack {
    int number = 0;      // the disc's own track number
    int firstSector = 0; // logical sector of its first frame
    int sectorCount = 0;
    bool audio = false;
    // CD-TEXT, empty when the disc carries none.
    QString title;
    QString performer;
};

// An audio CD in an optical drive, or a disc image (.cue/.bin, .toc, .nrg)
// that libcdio opens the same way: its tracks and CD-TEXT.
class CdDisc {
public:
    ~CdDisc();
    CdDisc(const CdDisc&) = delete;
    CdDisc& operator=(const CdDisc&) = delete;

    // Opens a drive device such as /dev/sr0 or an image file; nullptr when
    // there is no readable disc (an empty drive, not a disc image).
    static std::unique_ptr<CdDisc> open(const QString& source);

    // The optical drives libcdio finds on this machine, as device paths.
    static QStringList opticalDrives();

    const QString& source() const { return source_; }
    const std::vector<CdTrack>& tracks() const { return tracks_; }
    std::vector<CdTrack> audioTracks() const;
    bool hasAudio() const { return !audioTracks().empty(); }
    // The disc's CD-TEXT title and performer.
    const QString& albumTitle() const { return albumTitle_; }
    const QString& albumPerformer() const { return albumPerformer_; }

    // The libcdio handle (a CdIo_t*), for the audio reader.
    void* handle() const { return handle_; }

    static constexpr int kSectorBytes = 2352;

private:
    CdDisc() = default;

    QString source_;
    void* handle_ = nullptr;
    std::vector<CdTrack> tracks_;
    QString albumTitle_;
    QString albumPerformer_;
};

} // namespace kv
