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

// The label of the file system on `device` as udev lists it: the name of the
// link in `byLabelFolder` that leads to the device ("\x20" read as a blank);
// empty when there is none.
QString labelOfDevice(const QString& device,
                      const QString& byLabelFolder = QStringLiteral("/dev/disk/by-label"));

// The volume label of a disc mounted at `mount`: udev's label, else the ISO
// 9660 volume id read from the device, else the mount point's name.
QString discVolumeLabel(const MountEntry& mount,
                        const QString& byLabelFolder = QStringLiteral("/dev/disk/by-label"));

} // namespace kv
