#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace kv {

// Files the program writes first appear under a partial name beside their
// final one ("film.kvpart.mkv" for "film.mkv") and take the final name only
// once complete, never replacing an entry that is already there. What a crash
// leaves behind is therefore recognisable, and the next start removes it.

// The mark a partial name carries before its extension.
inline constexpr char kPartialMark[] = ".kvpart";

// "dir/film.kvpart.mkv" for "dir/film.mkv"; the mark goes before the last
// extension of the file name, or at its end when it has none.
QString partialPathFor(const QString& finalPath);

// Whether any directory entry of that name exists: a link counts, also one
// that leads nowhere, and is never followed.
bool entryExists(const QString& path);
// A regular file, not a link to one.
bool isPlainFile(const QString& path);
// The size of a plain file, -1 for anything else.
qint64 plainFileSize(const QString& path);

// Creates `path` empty for this program's use; false when any entry of that
// name exists already (the check and the creation are one step, so two jobs,
// in one process or two, never get one name). The file is recorded as
// partial work.
bool claimPartialFile(const QString& path);

// Claims the partial file of a new output named `finalPath`: while the
// final name (unless `finalMayExist`) or its partial name is taken, it tries
// `base + "_" + suffix + ext` with suffixes from `drawSuffix`. Returns the
// final path whose partial file is now ours; empty when the folder takes no
// file (errno tells why).
QString claimOutputName(const QString& finalPath, bool finalMayExist,
                        const std::function<QString()>& drawSuffix);

// Removes a partial file of ours (only a plain file) and forgets it.
void dropPartialFile(const QString& path);

// Removes a partial folder of ours: the files and links directly in it (no
// link is followed, nothing below a subfolder is touched), then the folder
// if that left it empty. True when it is gone.
bool removePartialFolder(const QString& path);

// Gives `from` the name `to` in one step unless an entry named `to` exists;
// `error` says why not.
bool renameNoReplace(const QString& from, const QString& to, QString* error = nullptr);

// Moves the finished partial file to `finalPath`, or, when that name was
// taken meanwhile, to the first free `base + "_" + suffix + ext` with
// suffixes from `drawSuffix`. Returns the name it took, empty on failure.
QString placeFinishedFile(const QString& partial, const QString& finalPath,
                          const std::function<QString()>& drawSuffix, QString* error = nullptr);

// The partial files of this process: recorded in a journal in the program
// folder, so that what a killed run left can be found and removed by the next
// start, and what an interrupted run leaves is removed before it ends.
// Thread-safe: the archive writer records its volumes from its own thread.
namespace partial_files {

// Opens this run's journal in `folder` (the program folder). Without it the
// partial files are still tracked in memory.
void openJournal(const QString& folder);
// Creates `path` (see claimPartialFile) and records it in one step; false
// once removeAll ran (the run is ending).
bool claim(const QString& path);
// Records / forgets a partial file (forget it once it has been moved to its
// final name or removed).
void add(const QString& path);
void forget(const QString& path);
// Removes every recorded partial file that still is a plain file (and every
// recorded partial folder, see removePartialFolder); returns their names.
// Used when the run is interrupted or ends: no file is claimed after it
// until reset().
QStringList removeAll();
// Removes what runs that ended without cleaning up (killed, crashed) left:
// the files their journals in `folder` name, when they still are plain files
// carrying the partial mark. Journals of runs still going are left alone.
QStringList removeLeftovers(const QString& folder);
// Closes the journal and forgets everything (tests, and the end of a run);
// `stayClosed` keeps claims refused after removeAll (an interrupted run).
void reset(bool stayClosed = false);

} // namespace partial_files

} // namespace kv
