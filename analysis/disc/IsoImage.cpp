/*
 * Reads an ISO 9660 image directly from its bytes. The constructor checks the primary volume
 * descriptor at sector 16, then keeps the volume id and the root folder's record. list walks a
 * path folder by folder from that root, reading each directory through readFolder. extract uses
 * list to find a file's extent and copies its bytes. Each read opens the file again, so an
 * IsoImage holds only the path, the volume id and the root record.
 */
#include "analysis/disc/IsoImage.h"

#include <QFile>
#include <QtEndian>

namespace kv {

namespace {

constexpr qint64 kSector = 2048;
// Sectors are 2048 bytes, and the volume descriptors start at sector 16.
constexpr qint64 kDescriptorStart = 16 * kSector;
// A folder larger than this is not a disc's folder: refuse to read it.
constexpr qint64 kMaxFolderBytes = qint64{4} * 1024 * 1024;

quint32 le32(const char* at) {
    return qFromLittleEndian<quint32>(at);
}

// One directory record: length, extent, data length, flags, name.
std::optional<IsoImage::Entry> readRecord(const QByteArray& bytes, qsizetype at) {
    // Offsets follow the ISO 9660 directory record: length at 0, extent at 2, data length at 10,
    // flags at 25, name length at 32 and the name from 33. The little-endian halves of the
    // both-endian fields are read.
    const auto* data = bytes.constData() + at;
    const int length = quint8(data[0]);
    const int nameLength = quint8(data[32]);
    // A record must hold its 33 fixed bytes plus the name, and must lie within the buffer.
    if (length < 34 || 33 + nameLength > length || at + length > bytes.size())
        return std::nullopt;
    IsoImage::Entry entry;
    entry.sector = le32(data + 2);
    entry.size = le32(data + 10);
    // Flag bit 0x02 marks a directory.
    entry.folder = (quint8(data[25]) & 0x02) != 0;
    QString name = QString::fromLatin1(data + 33, nameLength);
    // "VTS_01_0.IFO;1" becomes "VTS_01_0.IFO".
    if (const qsizetype version = name.indexOf(QLatin1Char(';')); version >= 0)
        name.truncate(version);
    if (name.endsWith(QLatin1Char('.')))
        name.chop(1); // "NAME." of a file without extension
    entry.name = name;
    return entry;
}

} // namespace

IsoImage::IsoImage(QString path) : path_(std::move(path)) {
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(kDescriptorStart))
        return;
    const QByteArray pvd = file.read(kSector);
    // The descriptor must have type 1 and the identifier "CD001". Otherwise the image stays
    // invalid, and every list call gives nullopt.
    if (pvd.size() != kSector || pvd[0] != 1 || pvd.mid(1, 5) != "CD001")
        return;
    // The volume id is the 32 bytes at offset 40, padded with blanks.
    volumeId_ = QString::fromLatin1(pvd.mid(40, 32)).trimmed();
    // The root directory record sits at byte 156 of the descriptor.
    const std::optional<Entry> root = readRecord(pvd, 156);
    if (!root)
        return;
    root_ = *root;
    valid_ = true;
}

std::optional<QList<IsoImage::Entry>> IsoImage::readFolder(quint32 sector, qint64 size) const {
    if (size > kMaxFolderBytes)
        return std::nullopt;
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(qint64(sector) * kSector))
        return std::nullopt;
    const QByteArray bytes = file.read(size);
    if (bytes.size() != size)
        return std::nullopt;
    QList<Entry> entries;
    qsizetype at = 0;
    while (at < bytes.size()) {
        const int length = quint8(bytes[at]);
        if (length == 0) {
            // Records do not cross a sector: the rest of this one is padding.
            at = (at / kSector + 1) * kSector;
            continue;
        }
        const std::optional<Entry> entry = readRecord(bytes, at);
        if (!entry)
            return std::nullopt;
        // "." and ".." are the names 0 and 1.
        if (!(entry->name.size() == 1 && entry->name[0].unicode() <= 1))
            entries.append(*entry);
        at += length;
    }
    return entries;
}

std::optional<QList<IsoImage::Entry>> IsoImage::list(const QString& folder) const {
    if (!valid_)
        return std::nullopt;
    Entry current = root_;
    // Empty parts are skipped, so "" and "/" both list the root.
    for (const QString& part : folder.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        const std::optional<QList<Entry>> entries = readFolder(current.sector, current.size);
        if (!entries)
            return std::nullopt;
        bool found = false;
        for (const Entry& entry : *entries) {
            if (entry.folder && entry.name.compare(part, Qt::CaseInsensitive) == 0) {
                current = entry;
                found = true;
                break;
            }
        }
        if (!found)
            return std::nullopt;
    }
    return readFolder(current.sector, current.size);
}

bool IsoImage::extract(const QString& path, const QString& target) const {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const std::optional<QList<Entry>> entries = list(slash < 0 ? QString() : path.left(slash));
    if (!entries)
        return false;
    const QString name = path.mid(slash + 1);
    for (const Entry& entry : *entries) {
        if (entry.folder || entry.name.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        QFile in(path_);
        QFile out(target);
        if (!in.open(QIODevice::ReadOnly) || !in.seek(qint64(entry.sector) * kSector) ||
            !out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        qint64 left = entry.size;
        while (left > 0) {
            // Copies in blocks of at most 1 MiB; an empty read before the file's size is reached
            // counts as failure.
            const QByteArray block = in.read(std::min<qint64>(left, 1 << 20));
            if (block.isEmpty() || out.write(block) != block.size())
                return false;
            left -= block.size();
        }
        return true;
    }
    // Reached when the folder holds no file of that name, for instance only a folder with that
    // name.
    return false;
}

} // namespace kv
