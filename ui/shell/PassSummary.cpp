/*
 * Turns the results of one conversion pass into a summary line and the folder to offer, then
 * shortens that line for display. summarisePass counts produced entries as converted or
 * downloaded, counts the rest as failed, and collects output folders in order of latest use.
 * shownSummaryLine puts the folder's own name in place of its full path within that line.
 */
#include "ui/shell/PassSummary.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace kv::shell {

namespace {

// Uses the singular text for exactly one, else puts the count before the plural text: count(3, "1
// failed", " failed") gives "3 failed".
QString count(qsizetype n, const char* one, const char* many) {
    return n == 1 ? QString::fromLatin1(one) : QString::number(n) + QString::fromLatin1(many);
}

} // namespace

PassSummary summarisePass(const QList<EntryResult>& results) {
    qsizetype converted = 0;
    qsizetype downloaded = 0;
    QStringList folders;
    QString lastReason;
    for (const EntryResult& r : results) {
        if (!r.produced) {
            lastReason = r.reason;
            continue;
        }
        ++(r.downloadOnly ? downloaded : converted);
        if (r.output.isEmpty())
            continue;
        const QString folder = QDir::toNativeSeparators(QFileInfo(r.output).absolutePath());
        // The latest result's folder is the one to offer.
        folders.removeAll(folder);
        folders.append(folder);
    }
    // Every entry not produced is a failure, whatever its reason.
    const qsizetype failed = results.size() - converted - downloaded;
    if (results.isEmpty())
        return {};

    QStringList parts;
    if (converted > 0)
        parts.append(count(converted, "1 file converted", " files converted"));
    if (downloaded > 0)
        parts.append(count(downloaded, "1 video downloaded", " videos downloaded"));
    if (failed > 0) {
        QString part = count(failed, "1 failed", " failed");
        // When nothing succeeded, the failure part stands alone with its own wording instead of
        // following a success count.
        if (converted + downloaded == 0)
            part = QStringLiteral("Nothing converted: ") +
                   count(failed, "1 file failed", " files failed");
        // A reason is added only for a single failure, and lastReason is then that one entry's
        // reason.
        if (failed == 1 && !lastReason.isEmpty())
            part += QStringLiteral(" (") + lastReason + QLatin1Char(')');
        parts.append(part);
    }
    PassSummary summary;
    summary.line = parts.join(QStringLiteral(", "));
    if (!folders.isEmpty()) {
        summary.folder = folders.last();
        summary.line += QStringLiteral(" \u2014 in ") + summary.folder;
        if (folders.size() == 2)
            summary.line += QStringLiteral(" and 1 other folder");
        else if (folders.size() > 2)
            summary.line += QStringLiteral(" and %1 other folders").arg(folders.size() - 1);
    }
    return summary;
}

QString shownSummaryLine(const PassSummary& summary) {
    // The name is empty for a root path such as "/", so such a line keeps its full path.
    const QString name = QFileInfo(QDir::fromNativeSeparators(summary.folder)).fileName();
    if (summary.folder.isEmpty() || name.isEmpty())
        return summary.line;
    const QString in = QStringLiteral(" \u2014 in ");
    QString line = summary.line;
    // The folder is replaced only where the exact " — in " plus path text is found; otherwise the
    // line is returned unchanged.
    const qsizetype at = line.indexOf(in + summary.folder);
    if (at >= 0)
        line.replace(at + in.size(), summary.folder.size(), name);
    return line;
}

} // namespace kv::shell
