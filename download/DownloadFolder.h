#pragma once

#include <QString>
#include <QStringList>

namespace kv {

// A download is written into a private folder of ours inside the download
// folder, recorded as partial work; only once the downloader is done are its
// files moved out, never over an entry that is there. What the files are
// called is read from that folder, never from the downloader's console,
// which repeats text a site or an address can shape.

// Makes "FOLDER/.download.kvpart-XXXXXX/" (FOLDER with a trailing "/") and
// records it as partial work; empty when the folder takes none (`error`
// says why).
QString makePrivateDownloadFolder(const QString& downloadFolder, QString* error);

// The finished downloads in the private folder: plain files (no link, no
// folder, nothing the downloader leaves half-done) by name only. Names the
// console reported come first in their order, the others after by name.
QStringList finishedDownloads(const QString& privateFolder, const QStringList& reported);

// Moves `name` from the private folder into the download folder under the
// same name, or, when that is taken, under a free "base_xxxxxx.ext". Returns
// the path it took; empty on failure (`error` says why).
QString moveDownloadOut(const QString& privateFolder, const QString& name,
                        const QString& downloadFolder, QString* error);

// Removes the private folder with what the downloader left in it.
void dropPrivateDownloadFolder(const QString& privateFolder);

} // namespace kv
