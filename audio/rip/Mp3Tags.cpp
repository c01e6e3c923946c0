/*
 * Writes a rip's track number, title, artist and album into an MP3's ID3v2 tag through TagLib,
 * creating the tag when the file has none, and saves the ID3v2 tag.
 */
#include "audio/rip/Mp3Tags.h"

#include <QFile>

#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/tstring.h>

namespace kv {

namespace {

TagLib::String tagText(const QString& text) {
    // The text goes through UTF-8, so non-Latin characters are kept.
    return TagLib::String(text.toStdString(), TagLib::String::UTF8);
}

} // namespace

bool writeMp3Tags(const QString& path, const Mp3Tags& tags) {
    TagLib::MPEG::File file(QFile::encodeName(path).constData());
    if (!file.isValid())
        return false;
    TagLib::ID3v2::Tag* tag = file.ID3v2Tag(true);
    if (tags.track > 0)
        tag->setTrack(unsigned(tags.track));
    if (!tags.title.isEmpty())
        tag->setTitle(tagText(tags.title));
    if (!tags.artist.isEmpty())
        tag->setArtist(tagText(tags.artist));
    if (!tags.album.isEmpty())
        tag->setAlbum(tagText(tags.album));
    return file.save(TagLib::MPEG::File::ID3v2);
}

} // namespace kv
