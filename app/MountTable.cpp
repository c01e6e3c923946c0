/*
 * Finds the mount that holds a path in a table laid out like /proc/self/mounts and tells whether
 * it is optical. mountOf resolves the path, splits the table into lines and blank-separated
 * fields, undoes the octal escapes and keeps the deepest mount point covering the path;
 * isOnOpticalDrive asks that entry's optical().
 */
#include "app/MountTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kv {

namespace {

// Octal escapes of the mount table ("\040" for a blank).
QString unescapeOctal(const QString& field) {
    QString out;
    for (qsizetype i = 0; i < field.size(); ++i) {
        // A backslash and three octal digits become one character ("My\040Disc" gives "My Disc");
        // otherwise the backslash is copied as it is.
        if (field[i] == QLatin1Char('\\') && i + 3 < field.size()) {
            bool ok = false;
            const int code = field.mid(i + 1, 3).toInt(&ok, 8);
            if (ok) {
                out.append(QChar(code));
                i += 3;
                continue;
            }
        }
        out.append(field[i]);
    }
    return out;
}

// "/" covers every path; "/mnt/a" covers itself and "/mnt/a/b" but not "/mnt/ab".
bool isUnder(const QString& path, const QString& mountPoint) {
    if (mountPoint == QLatin1String("/"))
        return true;
    return path == mountPoint || path.startsWith(mountPoint + QLatin1Char('/'));
}

} // namespace

bool MountEntry::optical() const {
    return type == QLatin1String("iso9660") || type == QLatin1String("udf") ||
           type == QLatin1String("fuse.fuseiso") || device.startsWith(QLatin1String("/dev/sr"));
}

std::optional<MountEntry> mountOf(const QString& path, const QString& mountTable) {
    const QFileInfo info(path);
    // An existing path is resolved through its links, so a link pointing onto a disc counts as on
    // the disc; a missing path is only made absolute and cleaned.
    QString absolute = info.exists() ? info.canonicalFilePath() : QString();
    if (absolute.isEmpty())
        absolute = QDir::cleanPath(info.absoluteFilePath());

    std::optional<MountEntry> best;
    const QStringList lines = mountTable.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString& line : lines) {
        const QStringList fields = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (fields.size() < 3)
            continue;
        MountEntry entry{unescapeOctal(fields[0]), unescapeOctal(fields[1]), fields[2]};
        // A later mount on the same point hides the earlier one.
        if (!isUnder(absolute, entry.mountPoint) ||
            (best && entry.mountPoint.size() < best->mountPoint.size()))
            continue;
        best = entry;
    }
    return best;
}

QString systemMountTable() {
    QFile mounts(QStringLiteral("/proc/self/mounts"));
    if (!mounts.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(mounts.readAll());
}

bool isOnOpticalDrive(const QString& folder, const QString& mountTable) {
    const std::optional<MountEntry> mount = mountOf(folder, mountTable);
    return mount && mount->optical();
}

bool isOnOpticalDrive(const QString& folder) {
    return isOnOpticalDrive(folder, systemMountTable());
}

} // namespace kv
