/*
 * Holds the four disc layouts in one static table and gives the disc code its folder-level
 * helpers. These recognise a kind from sub-folder names, find a child as the disc spells it, and
 * run the main-file search with its choice of the largest file. All name comparisons ignore case,
 * and listings are sorted by name so repeated searches give the same order.
 */
#include "analysis/disc/DiscLayout.h"

#include <QDir>
#include <QFileInfo>

namespace kv {

const QList<DiscType>& discTypes() {
    // Built once on first call; discType returns pointers into this table, which stay valid for
    // the program's life.
    static const QList<DiscType> kTypes{
        {DiscKind::Dvd, "VIDEO_TS", "VIDEO_TS", ".VOB", " Found: DVD disc"},
        {DiscKind::Svcd, "SVCD", "MPEG2", ".MPG", " Found: SVCD disc"},
        {DiscKind::Vcd, "VCD", "MPEGAV", ".DAT", " Found: VCD disc"},
        {DiscKind::BluRay, "BDMV", "BDMV/STREAM", ".m2ts", " Found: Blu-ray disc"},
    };
    return kTypes;
}

const DiscType* discType(DiscKind kind) {
    for (const DiscType& type : discTypes())
        if (type.kind == kind)
            return &type;
    // DiscKind::None has no row, so it gives nullptr.
    return nullptr;
}

QStringList listSubFolders(const QString& folder) {
    return QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

// The outer loop runs over the table, so table order wins over folder order: a folder named "SVCD"
// matches the SVCD row before VCD's key is tried.
DiscKind discKindOf(const QStringList& subFolderNames) {
    for (const DiscType& type : discTypes())
        for (const QString& name : subFolderNames)
            if (name.contains(QLatin1String(type.subFolderKey), Qt::CaseInsensitive))
                return type.kind;
    return DiscKind::None;
}

QString childNamed(const QString& folder, const QString& name) {
    // A relative name of several parts ("BDMV/STREAM") is matched part by part.
    QString path = folder;
    QStringList spelled;
    // Each part is looked up inside the folder found so far. For "BDMV/STREAM" on a disc spelling
    // it "bdmv/stream", "bdmv" is found first, then "stream" inside it. A part with no match keeps
    // the given spelling.
    for (const QString& part : name.split(QLatin1Char('/'))) {
        QString found = part;
        const QStringList entries = QDir(path).entryList(
            QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
        for (const QString& entry : entries) {
            if (entry.compare(part, Qt::CaseInsensitive) == 0) {
                found = entry;
                break;
            }
        }
        spelled.append(found);
        path += QLatin1Char('/') + found;
    }
    return spelled.join(QLatin1Char('/'));
}

namespace {

void searchInto(const QString& root, const QString& relative, const QString& extension,
                QStringList& found) {
    const QDir dir(relative.isEmpty() ? root : root + QLatin1Char('/') + relative);
    const QFileInfoList entries = dir.entryInfoList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo& entry : entries) {
        // Only entries of the pattern "*" + extension are looked at.
        const QString name = entry.fileName();
        if (!name.endsWith(extension, Qt::CaseInsensitive))
            continue;
        const QString path = relative.isEmpty() ? name : relative + QLatin1Char('/') + name;
        // A folder whose name ends with the extension is searched as well, and the files found in
        // it keep its name as a prefix.
        if (entry.isDir()) {
            if (!name.startsWith(QLatin1Char('.')))
                searchInto(root, path, extension, found);
        } else {
            found.append(path);
        }
    }
}

} // namespace

QStringList searchMainFiles(const QString& mediaFolder, const QString& extension) {
    QStringList found;
    searchInto(mediaFolder, QString(), extension, found);
    return found;
}

int largestFile(const QList<qint64>& sizes) {
    int best = -1;
    // Example: sizes [5, 9, 9] end with best 1, since the last 9 is not strictly larger.
    for (int i = 0; i < sizes.size(); ++i)
        if (best < 0 || sizes[i] > sizes[best])
            best = i;
    return best;
}

} // namespace kv
