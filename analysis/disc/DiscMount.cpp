/*
 * Finds a mounted disc's volume label. It tries udev's by-label links first, then the ISO 9660
 * volume id read from the device, then the mount point's folder name. The link names are decoded
 * from udev's hex escapes.
 */
#include "analysis/disc/DiscMount.h"

#include "analysis/disc/IsoImage.h"

#include <QDir>
#include <QFileInfo>

namespace kv {

namespace {

// udev's "\xHH" escapes in link names.
QString unescapeHex(const QString& name) {
    QByteArray out;
    const QByteArray bytes = name.toUtf8();
    // Works on UTF-8 bytes, so each escaped byte of a multi-byte character is restored before
    // decoding: "My\x20Disc" gives "My Disc". An escape that is not valid hex is copied unchanged.
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\\' && i + 3 < bytes.size() && bytes[i + 1] == 'x') {
            bool ok = false;
            const int code = bytes.mid(i + 2, 2).toInt(&ok, 16);
            if (ok) {
                out.append(char(code));
                i += 3;
                continue;
            }
        }
        out.append(bytes[i]);
    }
    return QString::fromUtf8(out);
}

} // namespace

QString labelOfDevice(const QString& device, const QString& byLabelFolder) {
    // Canonical paths are compared, so a device named through a link still matches; a missing
    // device gives an empty label.
    const QString target = QFileInfo(device).canonicalFilePath();
    if (target.isEmpty())
        return {};
    const QFileInfoList links =
        QDir(byLabelFolder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
    for (const QFileInfo& link : links)
        if (link.canonicalFilePath() == target)
            return unescapeHex(link.fileName());
    return {};
}

QString discVolumeLabel(const MountEntry& mount, const QString& byLabelFolder) {
    // Only a device given as an absolute path is looked up or read; anything else falls back to
    // the mount point's name.
    if (mount.device.startsWith(QLatin1Char('/'))) {
        QString label = labelOfDevice(mount.device, byLabelFolder);
        if (label.isEmpty()) {
            const IsoImage image(mount.device);
            if (image.valid())
                label = image.volumeId();
        }
        if (!label.isEmpty())
            return label;
    }
    return QFileInfo(mount.mountPoint).fileName();
}

} // namespace kv
