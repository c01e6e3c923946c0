#pragma once

#include <QString>
#include <QStringList>

namespace kv {

enum class DiscKind { None, Dvd, Svcd, Vcd, BluRay };

// What tells a disc kind by its sub-folders, and where its films lie.
struct DiscType {
    DiscKind kind;
    const char* subFolderKey; // a sub-folder whose name contains it marks the kind
    const char* mediaFolder;  // relative to the disc's folder
    const char* extension;    // of the files the main-file search keeps
    const char* logLine;
};

// The kinds in the order they are tested: "SVCD" before "VCD", which it
// contains.
const QList<DiscType>& discTypes();
const DiscType* discType(DiscKind kind);

// The names of the direct sub-folders of `folder`, sorted.
QStringList listSubFolders(const QString& folder);

// The first kind of the table for which some sub-folder name contains its
// key. Names are compared without regard to case: Linux shows an ISO 9660
// disc without Rock Ridge names in lower case.
DiscKind discKindOf(const QStringList& subFolderNames);

// The child of `folder` named `name` as the disc spells it (case aside), or
// `name` itself when there is none.
QString childNamed(const QString& folder, const QString& name);

// The main-file search: the entries of `mediaFolder` whose names end with
// `extension` (case aside); such a file is kept, such a folder is searched
// the same way unless its name begins with ".". Each file is given relative
// to `mediaFolder` (so one found in a sub-folder keeps its folder), in name
// order, so that the search finds the same first file every time.
QStringList searchMainFiles(const QString& mediaFolder, const QString& extension);

// The position of the first of the greatest files (a later one wins only
// when strictly larger); -1 for an empty list.
int largestFile(const QList<qint64>& sizes);

} // namespace kv
