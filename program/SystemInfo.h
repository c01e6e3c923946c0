#pragma once

#include <QString>

namespace kv {

// The machine facts the run log's header names.
struct SystemInfo {
    QString cpuName;
    int cpuMHz = 0; // nominal clock
    int physicalCores = 0;
    QString osName;
};

// Reads them from /proc/cpuinfo, sysfs and /etc/os-release; `root` lets
// tests point at a fixture tree instead of "/".
SystemInfo readSystemInfo(const QString& root = QStringLiteral("/"));

} // namespace kv
