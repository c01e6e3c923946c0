/*
 * Writes the opening block of a run log: the tool version lines between separators, then the
 * processor, clock, core count and system lines, then the optional home line.
 */
#include "program/LogHeader.h"

#include "app/ProgramVersion.h"
#include "app/RunLog.h"
#include "program/SystemInfo.h"

namespace kv {

void writeLogHeader(RunLog& log, const SystemInfo& system, const QString& homeLine) {
    // The versions name what the program's command lines were made for.
    const QString indent(16, QLatin1Char(' '));
    log.add(RunLog::separator());
    log.add(QString());
    log.add(indent + QStringLiteral("Korvalin ") + QLatin1String(kProgramVersion));
    log.add(indent + QStringLiteral("HCLI svn5772"));
    log.add(indent + QStringLiteral("MIDLL 0.7.64"));
    log.add(indent + QStringLiteral("YT 2013.09.08"));
    log.add(indent + QStringLiteral("BassLib 2.4.10"));
    log.add(QString());
    log.add(RunLog::separator());
    log.add(QStringLiteral(" CPU name: ") + system.cpuName);
    // The clock and the core count are integers; 0 appears where readSystemInfo found nothing.
    log.add(QStringLiteral(" CPU speed: ") + QString::number(system.cpuMHz));
    log.add(QStringLiteral(" CPU core: ") + QString::number(system.physicalCores));
    log.add(QStringLiteral(" OS: ") + system.osName);
    if (!homeLine.isEmpty())
        log.add(homeLine);
    log.add(RunLog::separator());
}

} // namespace kv
