#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

namespace kv::test {

// What one directory entry was: its kind, and its content's checksum (a
// file) or where it points (a link, never followed).
struct EntryState {
    QString kind; // "file", "link", "dir", "other"
    QByteArray digest;
    QString linkTarget;
    qint64 size = 0;
    bool operator==(const EntryState&) const = default;
};

// Every entry below a folder by its path relative to that folder, links
// not followed. Folders named in `skip` (relative paths) are left out with
// what they hold.
using Snapshot = QMap<QString, EntryState>;
Snapshot takeSnapshot(const QString& root, const QStringList& skip = {});

struct SnapshotChange {
    QStringList changed; // entries that are gone or differ
    qint64 bytesChanged = 0;
    QStringList added; // entries that are new
};
SnapshotChange compareSnapshots(const Snapshot& before, const Snapshot& after);

} // namespace kv::test
