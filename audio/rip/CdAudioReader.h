#pragma once

#include <QByteArray>
#include <QString>

namespace kv {

class CdDisc;

// Reads a disc's audio sectors through cdparanoia's error correction:
// jitter, scratches and dropped bytes of a drive are mended by re-reading
// and overlapping, and an image reads the same way. Samples come in host
// byte order (16-bit signed stereo), as a WAV stream wants them.
class CdAudioReader {
public:
    // The disc must outlive the reader.
    explicit CdAudioReader(const CdDisc& disc);
    ~CdAudioReader();
    CdAudioReader(const CdAudioReader&) = delete;
    CdAudioReader& operator=(const CdAudioReader&) = delete;

    // False (with error()) when the disc cannot be read as audio.
    bool isOpen() const { return paranoia_ != nullptr; }
    const QString& error() const { return error_; }

    // Positions at a logical sector; the reads then go on from there.
    void seek(int sector);
    // Appends the next `count` sectors (2352 bytes each) to `out`; false on
    // a read the correction could not save.
    bool read(int count, QByteArray& out);

private:
    void* drive_ = nullptr;    // cdrom_drive_t*
    void* paranoia_ = nullptr; // cdrom_paranoia_t*
    QString error_;
};

} // namespace kv
