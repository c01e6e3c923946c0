#pragma once

#include "analysis/disc/DiscLayout.h"

#include <QString>

namespace kv {

// What a chosen folder or disc image holds: the kind of disc, the folder the
// main-file search starts in, and the name its output gets.
struct DiscSource {
    DiscKind kind = DiscKind::None;
    QString folder;      // as chosen, without a trailing "/"
    QString mediaFolder; // the search's folder; inside an image: image path + "/VIDEO_TS"
    QString label;       // the volume label, or the copy's folder name
    QString image;       // the .iso file, when the source is an image
};

// Whether a command-line argument names a disc source: a folder, or a file
// whose name ends with ".iso".
bool isDiscArgument(const QString& path);

// Looks at a chosen folder or .iso file. A folder on an optical drive or a
// mounted disc image is labelled with its file system's label; a copy on
// another disk with its folder's name. An image is labelled with its ISO
// 9660 volume id; HandBrakeCLI reads a DVD image directly, so an image
// counts only when it holds a DVD. kind None: no disc layout (or a VCD or
// SVCD without its MPEGAV or MPEG2 folder).
DiscSource findDiscSource(const QString& chosen, const QString& mountTable);

} // namespace kv
