/*
 * Runs the command-line report. Each path is checked with QFileInfo and QFile before MediaInfo
 * reads it. Readable reports are aligned and joined in the order of the arguments, then written to
 * out, or to a file through writeReportFile. An unreadable path is named on err and sets the
 * status to 1 without stopping the other files.
 */
#include "analysis/report/ReportCommand.h"

#include "analysis/MediaInfoLibrary.h"
#include "analysis/report/MediaReport.h"
#include "analysis/report/ReportText.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace kv {
namespace {

void say(std::FILE* err, const QString& text) {
    // The text goes out as UTF-8 with a newline added, and err is not flushed here.
    const QByteArray bytes = (text + QLatin1Char('\n')).toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), err);
}

// Why `path` cannot be reported, or empty when it can be opened.
QString unreadableReason(const QString& path) {
    const QFileInfo info(path);
    // Three checks separate a missing path, something that is not a regular file (a folder, say)
    // and a file the system will not open.
    if (!info.exists())
        return QStringLiteral("no such file");
    if (!info.isFile())
        return QStringLiteral("not a file");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return file.errorString();
    return {};
}

} // namespace

int runReport(const QString& appFolder, const QStringList& files, const QString& saveTo,
              std::FILE* out, std::FILE* err) {
    if (files.isEmpty()) {
        say(err, QStringLiteral("--report needs at least one file"));
        return 2;
    }
    MediaInfoLibrary library;
    if (!library.load(MediaInfoLibrary::pathIn(appFolder))) {
        say(err, QStringLiteral("ERROR while loading MediaInfo: ") + library.errorText());
        return 1;
    }

    int status = 0;
    QStringList lines;
    for (const QString& path : files) {
        QString reason = unreadableReason(path);
        MediaReport report;
        if (reason.isEmpty()) {
            report = readMediaReport(&library, path);
            // A file the system can open but MediaInfo cannot still gets a reason, so it is left
            // out like the others.
            if (!report.readable)
                reason = QStringLiteral("MediaInfo cannot open it");
        }
        if (!reason.isEmpty()) {
            say(err, QStringLiteral("Cannot read ") + path + QStringLiteral(": ") + reason);
            status = 1;
            continue;
        }
        lines += alignedReportLines(report.memoText());
    }
    // When every file failed, nothing is written at all, not even an empty OUT file, and the
    // status is 1.
    if (lines.isEmpty())
        return status;

    if (saveTo.isEmpty()) {
        // Standard output gets the same bytes as a saved file: CR LF line ends, in Windows-1252 or
        // UTF-8.
        const QByteArray bytes = reportFileBytes(lines);
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()), out);
        std::fflush(out);
        return status;
    }
    QString error;
    if (!writeReportFile(saveTo, lines, &error)) {
        say(err, QStringLiteral("Cannot write ") + saveTo + QStringLiteral(": ") + error);
        return 1;
    }
    return status;
}

} // namespace kv
