#pragma once

#include "app/MountTable.h"

#include <QString>

namespace kv {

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
