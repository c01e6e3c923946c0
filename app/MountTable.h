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

} // namespace kv
