#pragma once

#include <QString>

#include <optional>

namespace kv {

// The mount that holds a path: the longest mount point that is a prefix of
// it in a mount table of the form of /proc/self/mounts.
struct MountEntry {
    QString device;
    QString mountPoint;
    QString type;
    // An optical device, or a disc's file system (a mounted image included).
    bool optical() const;
};

std::optional<MountEntry> mountOf(const QString& path, const QString& mountTable);

// The system's mount table.
QString systemMountTable();

// Whether `folder` lies on an optical drive according to `mountTable` (the
// text of /proc/self/mounts): the mount point that is the longest prefix of
// the folder has the file system iso9660 or udf, or its device is /dev/sr*.
bool isOnOpticalDrive(const QString& folder, const QString& mountTable);
// The same against the running system's mount table.
bool isOnOpticalDrive(const QString& folder);

} // namespace kv
