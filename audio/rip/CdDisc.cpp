/*
 * Opens a drive or a disc image through libcdio and reads its table of contents into tracks with
 * their CD-TEXT; it also lists the machine's optical drives. open() first checks the source with
 * discSourceOpenable and gives libcdio a rewritten copy of a .toc. It then walks the track numbers
 * and skips any track whose sector range is invalid. The CdDisc owns the libcdio handle and
 * destroys it; the audio reader borrows it through handle().
 */
#include "audio/rip/CdDisc.h"

#include "audio/rip/DiscSource.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <cdio/cdio.h>
#include <cdio/cdtext.h>
#include <cdio/logging.h>

namespace kv {

namespace {

// libcdio reports every problem on standard error unless told otherwise; a
// missing disc is an answer here, not an error to print.
void quietLog(cdio_log_level_t, const char*) {}

// A function-local static installs the handler once per process, even when the first calls come
// from several threads.
void silenceLibcdio() {
    static const bool once = [] {
        cdio_log_set_handler(quietLog);
        return true;
    }();
    (void)once;
}

// Track 0 asks for the disc-wide field. A missing text block or field gives an empty string, and
// values are trimmed.
QString cdText(cdtext_t* text, cdtext_field_t field, track_t track) {
    if (!text)
        return {};
    const char* value = cdtext_get_const(text, field, track);
    return value ? QString::fromUtf8(value).trimmed() : QString();
}

// libcdio looks for the data files a cdrdao .toc names relative to the
// working folder, not to the .toc's own folder: the image would open only
// from its folder. A copy of the .toc naming them by absolute path opens
// from anywhere (libcdio reads the .toc only while opening).
std::unique_ptr<QTemporaryFile> tocWithAbsolutePaths(const QString& toc) {
    QFile in(toc);
    if (!in.open(QIODevice::ReadOnly))
        return nullptr;
    QString text = QString::fromLocal8Bit(in.readAll());
    static const QRegularExpression fileName(
        QStringLiteral("\\b(FILE|AUDIOFILE|DATAFILE)(\\s+)\"([^\"]+)\""));
    const QDir folder = QFileInfo(toc).absoluteDir();
    QString rewritten;
    qsizetype last = 0;
    // Text between matches is copied unchanged, and each quoted name is resolved against the
    // .toc's folder with its keyword and spacing kept; e.g. FILE "a.bin" in /img/x.toc becomes
    // FILE "/img/a.bin".
    for (auto it = fileName.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        rewritten += text.mid(last, m.capturedStart() - last);
        rewritten += m.captured(1) + m.captured(2) + QLatin1Char('"') +
                     QDir::cleanPath(folder.absoluteFilePath(m.captured(3))) + QLatin1Char('"');
        last = m.capturedEnd();
    }
    rewritten += text.mid(last);
    // The copy is returned still open, so it stays on disk while open() holds it; QTemporaryFile
    // removes it when the pointer is destroyed.
    auto copy =
        std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/korvalin-XXXXXX.toc"));
    if (!copy->open())
        return nullptr;
    copy->write(rewritten.toLocal8Bit());
    copy->flush();
    return copy;
}

} // namespace

CdDisc::~CdDisc() {
    if (handle_)
        cdio_destroy(static_cast<CdIo_t*>(handle_));
}

std::unique_ptr<CdDisc> CdDisc::open(const QString& source) {
    silenceLibcdio();
    if (source.isEmpty() || !discSourceOpenable(source))
        return nullptr;
    std::unique_ptr<QTemporaryFile> toc;
    if (source.endsWith(QStringLiteral(".toc"), Qt::CaseInsensitive))
        toc = tocWithAbsolutePaths(source);
    // When the copy could not be made, the original .toc is opened as it is.
    const QByteArray path = QFile::encodeName(toc ? toc->fileName() : source);
    CdIo_t* cdio = cdio_open(path.constData(), DRIVER_UNKNOWN);
    if (!cdio)
        return nullptr;
    std::unique_ptr<CdDisc> disc(new CdDisc);
    disc->source_ = source;
    disc->handle_ = cdio;

    const track_t first = cdio_get_first_track_num(cdio);
    const track_t count = cdio_get_num_tracks(cdio);
    // An open drive without a disc gives no valid track numbers; the disc is still returned, with
    // no tracks.
    if (first == CDIO_INVALID_TRACK || count == CDIO_INVALID_TRACK)
        return disc; // an empty drive: no tracks
    cdtext_t* text = cdio_get_cdtext(cdio);
    disc->albumTitle_ = cdText(text, CDTEXT_FIELD_TITLE, 0);
    disc->albumPerformer_ = cdText(text, CDTEXT_FIELD_PERFORMER, 0);
    for (track_t t = first; t < first + count; ++t) {
        const lsn_t start = cdio_get_track_lsn(cdio, t);
        const lsn_t last = cdio_get_track_last_lsn(cdio, t);
        if (start == CDIO_INVALID_LSN || last == CDIO_INVALID_LSN || last < start)
            continue;
        CdTrack track;
        track.number = t;
        track.firstSector = start;
        // Both ends are inclusive: a track from sector 0 to 149 counts 150 sectors.
        track.sectorCount = last - start + 1;
        track.audio = cdio_get_track_format(cdio, t) == TRACK_FORMAT_AUDIO;
        track.title = cdText(text, CDTEXT_FIELD_TITLE, t);
        track.performer = cdText(text, CDTEXT_FIELD_PERFORMER, t);
        disc->tracks_.push_back(track);
    }
    return disc;
}

QStringList CdDisc::opticalDrives() {
    silenceLibcdio();
    QStringList drives;
    char** devices = cdio_get_devices(DRIVER_DEVICE);
    if (!devices)
        return drives;
    for (char** d = devices; *d; ++d)
        drives.append(QString::fromLocal8Bit(*d));
    cdio_free_device_list(devices);
    return drives;
}

std::vector<CdTrack> CdDisc::audioTracks() const {
    std::vector<CdTrack> audio;
    for (const CdTrack& t : tracks_)
        if (t.audio)
            audio.push_back(t);
    return audio;
}

} // namespace kv
