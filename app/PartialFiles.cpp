/*
 * Gives outputs a partial name while they are written and moves them to their final name without
 * replacing anything. Claims create the partial file exclusively and record it in one in-memory
 * list behind a mutex, mirrored into a locked per-process journal file once openJournal has run.
 * placeFinishedFile or dropPartialFile forget an entry. removeAll clears what is left when a run
 * ends, and removeLeftovers reads the unlocked journals of dead runs and removes the files they
 * name.
 */
#include "app/PartialFiles.h"
#include "app/SystemError.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kv {

namespace {

bool lstatOf(const QString& path, struct stat& st) {
    const QByteArray native = QFile::encodeName(path);
    return !native.isEmpty() && ::lstat(native.constData(), &st) == 0;
}

} // namespace

QString partialPathFor(const QString& finalPath) {
    // "dir/film.mkv" gives "dir/film.kvpart.mkv"; "dir/.hidden" (dot right after the slash) and
    // "a.b/film" (dot before the slash) get the mark appended.
    const qsizetype slash = finalPath.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = finalPath.lastIndexOf(QLatin1Char('.'));
    const QString mark = QLatin1String(kPartialMark);
    if (dot <= slash + 1) // no extension, or a name that only starts with "."
        return finalPath + mark;
    return finalPath.left(dot) + mark + finalPath.mid(dot);
}

bool entryExists(const QString& path) {
    struct stat st {};
    return lstatOf(path, st);
}

bool isPlainFile(const QString& path) {
    struct stat st {};
    return lstatOf(path, st) && S_ISREG(st.st_mode);
}

qint64 plainFileSize(const QString& path) {
    struct stat st {};
    return lstatOf(path, st) && S_ISREG(st.st_mode) ? qint64(st.st_size) : -1;
}

bool claimPartialFile(const QString& path) {
    return partial_files::claim(path);
}

bool renameNoReplace(const QString& from, const QString& to, QString* error) {
    const QByteArray a = QFile::encodeName(from);
    const QByteArray b = QFile::encodeName(to);
    // RENAME_NOREPLACE makes the kernel refuse with EEXIST when `to` is taken, so check and move
    // cannot be separated by another process.
    if (::renameat2(AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_NOREPLACE) == 0)
        return true;
    int e = errno;
    if (e == EINVAL || e == ENOSYS) {
        // A file system without the flag: a hard link fails just the same on
        // a taken name.
        if (::link(a.constData(), b.constData()) == 0) {
            ::unlink(a.constData());
            return true;
        }
        e = errno;
        if (e == EPERM || e == EOPNOTSUPP) {
            // Nor hard links: check, then rename (a narrow gap remains).
            if (entryExists(to))
                e = EEXIST;
            else if (::rename(a.constData(), b.constData()) == 0)
                return true;
            else
                e = errno;
        }
    }
    if (error)
        *error = to + QStringLiteral(": ") + systemError(e);
    // errno is left as the failure reason because placeFinishedFile decides on EEXIST whether to
    // try another name.
    errno = e;
    return false;
}

namespace {

// "dir/film" + "_" + suffix + ".mkv" for "dir/film.mkv".
QString withSuffix(const QString& finalPath, const QString& suffix) {
    const qsizetype slash = finalPath.lastIndexOf(QLatin1Char('/'));
    qsizetype dot = finalPath.lastIndexOf(QLatin1Char('.'));
    if (dot <= slash + 1)
        dot = finalPath.size();
    return finalPath.left(dot) + QLatin1Char('_') + suffix + finalPath.mid(dot);
}

} // namespace

QString claimOutputName(const QString& finalPath, bool finalMayExist,
                        const std::function<QString()>& drawSuffix) {
    QString target = finalPath;
    // Each retry builds on `finalPath`, not on the last attempt: with suffix "ab", "dir/film.mkv"
    // becomes "dir/film_ab.mkv". After 100 taken names, or with no drawSuffix, it returns empty
    // with errno EEXIST.
    for (int attempt = 0; attempt < 100; ++attempt) {
        // A taken final name skips the claim and goes straight to a new suffix. A closed journal
        // makes the claim fail with EINTR, which also ends the loop.
        const bool finalFree = finalMayExist || !entryExists(target);
        if (finalFree) {
            if (claimPartialFile(partialPathFor(target)))
                return target;
            if (errno != EEXIST)
                return {}; // the folder takes no file: the same for any name
        }
        if (!drawSuffix)
            break;
        target = withSuffix(finalPath, drawSuffix());
    }
    errno = EEXIST;
    return {};
}

void dropPartialFile(const QString& path) {
    // Only a regular file is unlinked, so a link or folder that took the name stays, but the name
    // is forgotten either way.
    if (isPlainFile(path))
        ::unlink(QFile::encodeName(path).constData());
    partial_files::forget(path);
}

bool removePartialFolder(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    // O_NOFOLLOW makes a link in place of the folder fail here, so nothing is removed through it.
    const int fd = ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return false;
    }
    while (const dirent* entry = ::readdir(dir)) {
        struct stat st {};
        if (::fstatat(fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        // Links are removed themselves, never their targets; "." and ".." and subfolders are
        // directories and stay, and a remaining subfolder makes rmdir fail, so the result is
        // false.
        if (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode))
            ::unlinkat(fd, entry->d_name, 0);
    }
    ::closedir(dir);
    return ::rmdir(native.constData()) == 0;
}

QString placeFinishedFile(const QString& partial, const QString& finalPath,
                          const std::function<QString()>& drawSuffix, QString* error) {
    QString target = finalPath;
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (renameNoReplace(partial, target, error)) {
            partial_files::forget(partial);
            return target;
        }
        // Any failure other than a taken name ends the attempts; `error` then holds the reason
        // renameNoReplace gave.
        if (errno != EEXIST || !drawSuffix)
            return {};
        target = withSuffix(finalPath, drawSuffix());
    }
    return {};
}

namespace partial_files {

namespace {

const QString kJournalPrefix = QStringLiteral("kvpart-");
const QString kJournalSuffix = QStringLiteral(".lst");

struct Journal {
    std::mutex mutex;
    bool closed = false; // the run is interrupted: nothing new is claimed
    int fd = -1;
    QByteArray path;
    QStringList files;

    // Rewrites the whole journal from offset 0, one encoded path per line, after truncating it;
    // any failed write leaves the journal as far as it got.
    void write() {
        if (fd < 0)
            return;
        QByteArray bytes;
        for (const QString& f : std::as_const(files))
            bytes += QFile::encodeName(f) + '\n';
        if (::ftruncate(fd, 0) != 0)
            return;
        qsizetype done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::pwrite(fd, bytes.constData() + done,
                                       std::size_t(bytes.size() - done), off_t(done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return; // the journal only helps the next start
            done += n;
        }
    }
};

Journal& journal() {
    // Allocated and never destroyed, so the mutex still exists for calls made while the process is
    // ending.
    static Journal* j = new Journal; // lives until the process ends
    return *j;
}

bool looksPartial(const QString& path) {
    // Only the file-name part is checked, so a folder name containing the mark does not make its
    // files look partial.
    const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    return name.contains(QLatin1String(kPartialMark));
}

} // namespace

void openJournal(const QString& folder) {
    Journal& j = journal();
    std::lock_guard lock(j.mutex);
    // Once a journal is open, later calls keep it.
    if (j.fd >= 0)
        return;
    QString dir = folder;
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    const QString name = dir + kJournalPrefix + QString::number(::getpid()) + kJournalSuffix;
    // Made and locked under another name first, so that a start running
    // beside this one never takes the new journal for a dead run's.
    const QByteArray fresh = QFile::encodeName(name + QStringLiteral(".new"));
    const int fd =
        ::open(fresh.constData(), O_RDWR | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 ||
        ::rename(fresh.constData(), QFile::encodeName(name).constData()) != 0) {
        ::unlink(fresh.constData());
        ::close(fd);
        return;
    }
    j.fd = fd;
    j.path = QFile::encodeName(name);
    // Writes the paths claimed before the journal existed.
    j.write();
}

void add(const QString& path) {
    Journal& j = journal();
    std::lock_guard lock(j.mutex);
    if (!j.files.contains(path))
        j.files.append(path);
    j.write();
}

bool claim(const QString& path) {
    Journal& j = journal();
    // Created and recorded in one step: an interruption's removeAll either
    // sees the file or the claim fails.
    std::lock_guard lock(j.mutex);
    if (j.closed) {
        errno = EINTR;
        return false;
    }
    const QByteArray native = QFile::encodeName(path);
    const int fd =
        ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    ::close(fd);
    if (!j.files.contains(path))
        j.files.append(path);
    j.write();
    return true;
}

void forget(const QString& path) {
    Journal& j = journal();
    std::lock_guard lock(j.mutex);
    if (j.files.removeAll(path) > 0)
        j.write();
}

QStringList removeAll() {
    Journal& j = journal();
    std::lock_guard lock(j.mutex);
    QStringList removed;
    // A recorded path that is no plain file is treated as a partial folder; names that could not
    // be removed are still dropped from the list.
    for (const QString& f : std::as_const(j.files)) {
        if (isPlainFile(f) ? ::unlink(QFile::encodeName(f).constData()) == 0
                           : removePartialFolder(f))
            removed.append(f);
    }
    j.files.clear();
    j.write();
    j.closed = true;
    return removed;
}

QStringList removeLeftovers(const QString& folder) {
    QStringList removed;
    const QDir dir(folder);
    const QString own = kJournalPrefix + QString::number(::getpid()) + kJournalSuffix;
    const QStringList journals =
        dir.entryList({kJournalPrefix + QStringLiteral("*") + kJournalSuffix}, QDir::Files);
    for (const QString& name : journals) {
        // This run's own journal is skipped by its process id.
        if (name == own)
            continue;
        const QByteArray native = QFile::encodeName(dir.filePath(name));
        const int fd = ::open(native.constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        // A run that still goes holds its journal locked.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            continue;
        }
        QByteArray text;
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            // Reading stops once more than 1 MiB has come in, so at most one further 4 KiB buffer
            // is taken beyond that.
            if (n <= 0 || text.size() > (1 << 20))
                break;
            text.append(buffer, n);
        }
        for (const QByteArray& line : text.split('\n')) {
            const QString path = QFile::decodeName(line);
            // Only what carries the mark and still is a plain file: a name
            // someone reused for a folder or a link stays.
            if (line.isEmpty() || !looksPartial(path))
                continue;
            // The raw journal bytes are passed to unlink directly, the same bytes claim wrote
            // through encodeName.
            if (isPlainFile(path) ? ::unlink(line.constData()) == 0 : removePartialFolder(path))
                removed.append(path);
        }
        ::unlink(native.constData());
        ::close(fd);
    }
    return removed;
}

void reset(bool stayClosed) {
    Journal& j = journal();
    std::lock_guard lock(j.mutex);
    // Removing and closing the journal also releases its lock.
    if (j.fd >= 0) {
        ::unlink(j.path.constData());
        ::close(j.fd);
        j.fd = -1;
        j.path.clear();
    }
    j.files.clear();
    // Claims stay refused only when the journal was already closed by removeAll and `stayClosed`
    // asks for it.
    j.closed = j.closed && stayClosed;
}

} // namespace partial_files

} // namespace kv
