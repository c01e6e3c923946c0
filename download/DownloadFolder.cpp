/*
 * Manages the private folder a download is written into: making it under the download folder and
 * recording it as partial work, listing the finished files it holds, moving each out without
 * overwriting, and removing it. A caller makes the folder, lists and moves its files once the
 * downloader is done, then drops it.
 */
#include "download/DownloadFolder.h"

#include "app/EntryPath.h"
#include "app/PartialFiles.h"
#include "app/SystemError.h"
#include "encoder/OutputName.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace kv {

namespace {

// What the downloader writes while it works; never a finished download.
bool unfinishedName(const QString& name) {
    // Temporary suffixes and ".part-Frag" fragment files mark work still in progress.
    for (const char* end : {".part", ".ytdl", ".temp", ".tmp"})
        if (name.endsWith(QLatin1String(end)))
            return true;
    return name.contains(QLatin1String(".part-Frag"));
}

} // namespace

QString makePrivateDownloadFolder(const QString& downloadFolder, QString* error) {
    QByteArray pattern =
        QFile::encodeName(folderWithSlash(downloadFolder) + QStringLiteral(".download") +
                          QLatin1String(kPartialMark) + QStringLiteral("-XXXXXX"));
    // mkdtemp replaces the XXXXXX in the buffer itself and creates the folder, so the made name is
    // read back from pattern.
    if (!::mkdtemp(pattern.data())) {
        if (error)
            *error = downloadFolder + QStringLiteral(": ") + systemError(errno);
        return {};
    }
    const QString made = QFile::decodeName(pattern);
    // Recorded without the trailing slash; dropPrivateDownloadFolder chops the slash to forget the
    // same path.
    partial_files::add(made);
    return made + QLatin1Char('/');
}

QStringList finishedDownloads(const QString& privateFolder, const QStringList& reported) {
    QStringList found;
    const QStringList names =
        QDir(privateFolder)
            .entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks, QDir::Name);
    for (const QString& name : names)
        if (!unfinishedName(name) && isPlainFile(folderWithSlash(privateFolder) + name))
            found.append(name);
    QStringList ordered;
    // Reported names missing from the folder or repeated are skipped: reported ["b","x"] with
    // found ["a","b"] gives ["b","a"].
    for (const QString& name : reported)
        if (found.contains(name) && !ordered.contains(name))
            ordered.append(name);
    for (const QString& name : std::as_const(found))
        if (!ordered.contains(name))
            ordered.append(name);
    return ordered;
}

QString moveDownloadOut(const QString& privateFolder, const QString& name,
                        const QString& downloadFolder, QString* error) {
    return placeFinishedFile(
        folderWithSlash(privateFolder) + name, folderWithSlash(downloadFolder) + name,
        [] { return randomGenerator(6); }, error);
}

void dropPrivateDownloadFolder(const QString& privateFolder) {
    // An empty path, as a failed makePrivateDownloadFolder returns, removes nothing.
    if (privateFolder.isEmpty())
        return;
    const QString folder =
        privateFolder.endsWith(QLatin1Char('/')) ? privateFolder.chopped(1) : privateFolder;
    removePartialFolder(folder);
    partial_files::forget(folder);
}

} // namespace kv
