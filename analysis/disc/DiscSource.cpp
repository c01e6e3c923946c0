/*
 * Decides what a chosen path holds. A .iso file is opened as an ISO 9660 image and accepted only
 * when its root has a DVD layout; a folder is recognised by its sub-folder names. Both yield a
 * DiscSource with the media folder spelled as on the disc. Its label, taken from the volume, the
 * file or the folder, is made fit for a file name.
 */
#include "analysis/disc/DiscSource.h"

#include "analysis/disc/DiscMount.h"
#include "analysis/disc/IsoImage.h"

#include <QDir>
#include <QFileInfo>

namespace kv {

namespace {

bool isIsoName(const QString& path) {
    return path.endsWith(QLatin1String(".iso"), Qt::CaseInsensitive);
}

// A label becomes a file name: a "/" in it would name a folder.
QString fileNameSafe(QString label) {
    return label.replace(QLatin1Char('/'), QLatin1Char('_'));
}

DiscSource findInImage(const QString& path) {
    DiscSource source;
    const IsoImage image(path);
    if (!image.valid())
        return source;
    const std::optional<QList<IsoImage::Entry>> root = image.list(QString());
    if (!root)
        return source;
    QStringList folders;
    for (const IsoImage::Entry& entry : *root)
        if (entry.folder)
            folders.append(entry.name);
    // Only DVD images are accepted; any other layout in an image leaves kind None.
    if (discKindOf(folders) != DiscKind::Dvd)
        return source;
    QString videoTs = QStringLiteral("VIDEO_TS");
    // The image's own spelling of VIDEO_TS is used, so later lookups inside the image find the
    // folder.
    for (const QString& name : folders)
        if (name.compare(videoTs, Qt::CaseInsensitive) == 0)
            videoTs = name;
    source.kind = DiscKind::Dvd;
    source.folder = path;
    source.image = path;
    source.mediaFolder = path + QLatin1Char('/') + videoTs;
    source.label = image.volumeId();
    if (source.label.isEmpty())
        source.label = QFileInfo(path).completeBaseName();
    source.label = fileNameSafe(source.label);
    return source;
}

} // namespace

bool isDiscArgument(const QString& path) {
    const QFileInfo info(path);
    return info.isDir() || (info.isFile() && isIsoName(path));
}

DiscSource findDiscSource(const QString& chosen, const QString& mountTable) {
    const QFileInfo info(chosen);
    if (info.isFile() && isIsoName(chosen))
        return findInImage(chosen);

    DiscSource source;
    if (!info.isDir())
        return source;
    QString folder = chosen;
    // Trailing slashes are dropped but "/" itself is kept: "/media/dvd//" gives "/media/dvd".
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);

    const DiscKind kind = discKindOf(listSubFolders(folder));
    const DiscType* type = discType(kind);
    if (!type)
        return source;
    // The root folder "/" already ends with the separator.
    const QString parent = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    const QString media = parent + childNamed(folder, QLatin1String(type->mediaFolder));
    // A VCD or SVCD is worked only when its film folder is there.
    if ((kind == DiscKind::Vcd || kind == DiscKind::Svcd) && !QFileInfo(media).isDir())
        return source;

    source.kind = kind;
    source.folder = folder;
    source.mediaFolder = media;
    // Only an optical mount is asked for a volume label; other folders are named after themselves.
    const std::optional<MountEntry> mount = mountOf(folder, mountTable);
    if (mount && mount->optical())
        source.label = discVolumeLabel(*mount);
    if (source.label.isEmpty())
        source.label = QFileInfo(folder).fileName();
    // The root folder has an empty file name, hence the fixed fallback.
    if (source.label.isEmpty())
        source.label = QStringLiteral("DVD");
    source.label = fileNameSafe(source.label);
    return source;
}

} // namespace kv
