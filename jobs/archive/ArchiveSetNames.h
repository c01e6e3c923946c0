#pragma once

#include <QString>

#include <functional>

namespace kv::zip {

// Whether the names a set of `volumes` files would take at `archivePath`
// (name.z01 … and name.zip) may be given to a new set: none of them is
// there, or the archive there is one this program made (its comment says
// so; a link or other entry at a name then still fails the set). A set the
// user made is never replaced.
bool archiveSetReplaceable(const QString& archivePath, int volumes);

// Whether no entry holds any name of that set (nor the volume after it).
bool archiveSetNamesFree(const QString& archivePath, int volumes);

// The first "name_xxxxxx.zip" (suffixes from `drawSuffix`) whose set names
// are free; empty when none was found.
QString freeArchivePath(const QString& archivePath, int volumes,
                        const std::function<QString()>& drawSuffix);

// Whether `path` is a plain file ending in the end records this program
// writes.
bool archiveMadeHere(const QString& path);

} // namespace kv::zip
