/*
 * Sums the rchar and wchar counters of /proc/PID/io for a process; a pid of 0 or below, a file
 * that cannot be opened or a file with neither counter yields -1.
 */
#include "jobs/runner/ToolActivity.h"

#include <QByteArray>
#include <QFile>

namespace kv {

qint64 toolActivity(qint64 pid) {
    if (pid <= 0)
        return -1;
    QFile io(QStringLiteral("/proc/") + QString::number(pid) + QStringLiteral("/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    qint64 total = 0;
    bool found = false;
    for (const QByteArray& line : io.readAll().split('\n')) {
        if (line.startsWith("rchar:") || line.startsWith("wchar:")) {
            // mid(6) drops the six-character "rchar:" or "wchar:" label; a value that does not
            // parse adds 0.
            total += line.mid(6).trimmed().toLongLong();
            found = true;
        }
    }
    return found ? total : -1;
}

} // namespace kv
