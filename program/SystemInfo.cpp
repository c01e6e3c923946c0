/*
 * Gathers the processor name, nominal clock, physical core count and system name for the log
 * header by parsing text files under a root folder. A file that cannot be read leaves its fields
 * empty or 0.
 */
#include "program/SystemInfo.h"

#include <QFile>
#include <QSet>
#include <QStringList>

#include <cmath>

namespace kv {

namespace {

QString readText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

QString valueOf(const QString& line) {
    // Takes everything after the first colon. A line without one yields the whole line trimmed,
    // since indexOf then returns -1 and mid starts at 0.
    return line.mid(line.indexOf(QLatin1Char(':')) + 1).trimmed();
}

QString unquote(QString value) {
    // Drops the first and last character when the value starts with a quote, e.g. "Some OS 1"
    // becomes Some OS 1.
    if (value.size() >= 2 &&
        (value.startsWith(QLatin1Char('"')) || value.startsWith(QLatin1Char('\''))))
        value = value.mid(1, value.size() - 2);
    return value;
}

} // namespace

SystemInfo readSystemInfo(const QString& root) {
    SystemInfo info;
    const QString base = root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');

    // Physical cores are the distinct (package, core) pairs; "cpu cores"
    // serves kernels that do not list core ids, and the processor count
    // those (virtual machines, some ARM kernels) that list neither.
    QSet<QString> cores;
    int processors = 0;
    // Each processor block lists its physical id before its core id, so a core is keyed by the
    // last package seen. Without physical ids, all cores fall under package 0.
    QString package = QStringLiteral("0");
    int coresPerPackage = 0;
    double listedMHz = 0;
    const QStringList lines =
        readText(base + QStringLiteral("proc/cpuinfo")).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        if (line.startsWith(QLatin1String("processor")))
            ++processors;
        else if (line.startsWith(QLatin1String("model name")) && info.cpuName.isEmpty())
            info.cpuName = valueOf(line);
        else if (line.startsWith(QLatin1String("physical id")))
            package = valueOf(line);
        else if (line.startsWith(QLatin1String("core id")))
            cores.insert(package + QLatin1Char('/') + valueOf(line));
        else if (line.startsWith(QLatin1String("cpu cores")) && coresPerPackage == 0)
            coresPerPackage = valueOf(line).toInt();
        else if (line.startsWith(QLatin1String("cpu MHz")) && listedMHz == 0)
            listedMHz = valueOf(line).toDouble();
    }
    // E.g. one package with core ids 0 and 1, each listed twice for its two threads, counts 2
    // cores though there are 4 processors.
    info.physicalCores = !cores.isEmpty()      ? int(cores.size())
                         : coresPerPackage > 0 ? coresPerPackage
                                               : processors;

    // The nominal clock: the base frequency where the driver tells it, else
    // the highest, else what /proc/cpuinfo lists.
    const QString freq = base + QStringLiteral("sys/devices/system/cpu/cpu0/cpufreq/");
    for (const char* name : {"base_frequency", "cpuinfo_max_freq"}) {
        const int kHz = readText(freq + QLatin1String(name)).trimmed().toInt();
        if (kHz > 0) {
            // The files hold kHz: 3600000 becomes 3600 MHz, and 2494500 rounds to 2495.
            info.cpuMHz = int(std::lround(kHz / 1000.0));
            break;
        }
    }
    if (info.cpuMHz == 0)
        info.cpuMHz = int(std::lround(listedMHz));

    for (const QString& line :
         readText(base + QStringLiteral("etc/os-release")).split(QLatin1Char('\n'))) {
        // The prefix is 12 characters long; a later PRETTY_NAME line would overwrite an earlier
        // one.
        if (line.startsWith(QLatin1String("PRETTY_NAME=")))
            info.osName = unquote(line.mid(12).trimmed());
    }
    return info;
}

} // namespace kv
