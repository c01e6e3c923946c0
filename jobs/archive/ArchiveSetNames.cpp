/*
 * Decides whether an archive set's names may be taken, and draws a free name when they may not.
 * The end-record check reads only the file's last bytes.
 */
#include "jobs/archive/ArchiveSetNames.h"

#include "app/PartialFiles.h"
#include "jobs/archive/VolumeSink.h"
#include "jobs/archive/ZipRecords.h"

#include <QFile>

namespace kv::zip {

bool archiveMadeHere(const QString& path) {
    if (!isPlainFile(path))
        return false;
    QFile file(path);
    const QByteArray comment(kArchiveComment);
    // The end-of-central-directory record is 22 bytes followed by its comment. With a 10-byte
    // comment, the last 32 bytes are read.
    const qint64 tail = 22 + comment.size();
    if (!file.open(QIODevice::ReadOnly) || file.size() < tail || !file.seek(file.size() - tail))
        return false;
    const QByteArray end = file.read(tail);
    // Bytes 20 and 21 hold the comment length, low byte first, so a matching length needs the high
    // byte to be zero.
    return end.startsWith(QByteArrayLiteral("PK\x05\x06")) &&
           std::uint8_t(end[20]) == comment.size() && end[21] == 0 && end.endsWith(comment);
}

bool archiveSetNamesFree(const QString& archivePath, int volumes) {
    if (entryExists(archivePath))
        return false;
    // Volumes are checked for disks 0 to volumes - 1.
    for (int disk = 0; disk < volumes; ++disk)
        if (entryExists(VolumeSink::volumeName(archivePath, std::uint32_t(disk))))
            return false;
    return true;
}

bool archiveSetReplaceable(const QString& archivePath, int volumes) {
    // When the main file is this program's archive, the volume names are not checked here.
    return archiveSetNamesFree(archivePath, volumes) || archiveMadeHere(archivePath);
}

QString freeArchivePath(const QString& archivePath, int volumes,
                        const std::function<QString()>& drawSuffix) {
    QString base = archivePath;
    if (base.endsWith(QStringLiteral(".zip"), Qt::CaseInsensitive))
        base.chop(4);
    // After 100 drawn names that are all taken, an empty path is returned.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString candidate = base + QLatin1Char('_') + drawSuffix() + QStringLiteral(".zip");
        if (archiveSetNamesFree(candidate, volumes))
            return candidate;
    }
    return {};
}

} // namespace kv::zip
