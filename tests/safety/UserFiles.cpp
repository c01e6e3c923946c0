/*
 * Records and compares the state of every entry under a folder so a test can check which user
 * files a run touched. takeSnapshot walks the tree without following links, keys each entry by its
 * path relative to the root, and describes it with stateOf. compareSnapshots then takes two such
 * maps, taken before and after the code under test runs, and reports what is gone, differs or is
 * new.
 */
#include "tests/safety/UserFiles.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

namespace kv::test {

namespace {

// Uses lstat so a link is described itself rather than what it points to; a path that cannot be
// stat'ed is reported as "gone".
EntryState stateOf(const QString& path) {
    EntryState s;
    struct stat st {};
    const QByteArray native = QFile::encodeName(path);
    if (::lstat(native.constData(), &st) != 0) {
        s.kind = QStringLiteral("gone");
        return s;
    }
    if (S_ISLNK(st.st_mode)) {
        s.kind = QStringLiteral("link");
        char target[4096];
        const ssize_t n = ::readlink(native.constData(), target, sizeof target);
        // readlink does not null-terminate, so only the n bytes it returns are kept; a failed read
        // leaves the target empty.
        s.linkTarget = n > 0 ? QFile::decodeName(QByteArray(target, int(n))) : QString();
    } else if (S_ISDIR(st.st_mode)) {
        s.kind = QStringLiteral("dir");
    } else if (S_ISREG(st.st_mode)) {
        s.kind = QStringLiteral("file");
        // Size and digest are filled only for regular files, so they stay 0 and empty for links,
        // folders and others.
        s.size = qint64(st.st_size);
        QFile file(path);
        QCryptographicHash hash(QCryptographicHash::Sha256);
        // If the file cannot be opened or read, the digest stays empty rather than failing the
        // snapshot.
        if (file.open(QIODevice::ReadOnly) && hash.addData(&file))
            s.digest = hash.result();
    } else {
        s.kind = QStringLiteral("other");
    }
    return s;
}

} // namespace

Snapshot takeSnapshot(const QString& root, const QStringList& skip) {
    Snapshot snapshot;
    QDirIterator it(root, QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Strips the root and its separator: root "/home/u" or "/home/u/" with path "/home/u/a/b"
        // both give "a/b".
        const QString relative = path.mid(root.size() + (root.endsWith(u'/') ? 0 : 1));
        bool skipped = false;
        // A skip entry "cache" drops "cache" and "cache/x" but not "cacheX", because only an exact
        // match or the name followed by '/' counts.
        for (const QString& s : skip)
            skipped = skipped || relative == s || relative.startsWith(s + u'/');
        if (!skipped)
            snapshot.insert(relative, stateOf(path));
    }
    return snapshot;
}

SnapshotChange compareSnapshots(const Snapshot& before, const Snapshot& after) {
    SnapshotChange change;
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        const auto now = after.constFind(it.key());
        if (now == after.cend() || !(*now == it.value())) {
            change.changed.append(it.key());
            // Counts the entry's size before the change, so an edited 10-byte file adds 10, a
            // removed folder adds 0, and new entries add nothing.
            change.bytesChanged += it.value().size;
        }
    }
    for (auto it = after.cbegin(); it != after.cend(); ++it)
        if (!before.contains(it.key()))
            change.added.append(it.key());
    return change;
}

} // namespace kv::test
