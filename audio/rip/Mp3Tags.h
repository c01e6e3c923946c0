#pragma once

#include <QString>

namespace kv {

// What a ripped MP3 is tagged with; empty texts and a zero track number are
// left out.
struct Mp3Tags {
    int track = 0;
    QString title;
    QString artist;
    QString album;
};

// Writes the tags into the MP3 file (ID3v2); false when the file cannot be
// tagged. Done after lame has finished, so lame's own command line stays
// the plain one.
bool writeMp3Tags(const QString& path, const Mp3Tags& tags);

} // namespace kv
