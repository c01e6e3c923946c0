/*
 * Runs a conversion pass without a window and reports it line by line on standard output. Handlers
 * are connected before startUp receives the files. They print a line when each entry starts, when
 * each download ends and when each outcome arrives, and they feed percentages to the progress
 * line. The outcome sink counts finished entries and failures; after the loop, these counts decide
 * the exit status and the number of files reported as not added.
 */
#include "program/BatchRun.h"

#include "app/Desktop.h"
#include "download/Downloads.h"
#include "jobs/QueueDriver.h"
#include "list/ConversionList.h"
#include "program/BatchConsole.h"
#include "program/Korvalin.h"

#include <QCoreApplication>
#include <QTextStream>

namespace kv {

namespace {

// A name as one line of output: its control characters escaped, so that a
// file name can neither break a line nor fake one ("Done: ..." for a script).
QString printable(const QString& name) {
    QString text;
    text.reserve(name.size());
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        if (u == u'\n')
            text += QStringLiteral("\\n");
        else if (u == u'\r')
            text += QStringLiteral("\\r");
        else if (u == u'\t')
            text += QStringLiteral("\\t");
        else if (u < 0x20 || u == 0x7f || (u >= 0x80 && u < 0xa0))
            text += QStringLiteral("\\x") + QString::number(u, 16).rightJustified(2, u'0');
        else
            text += c;
    }
    return text;
}

} // namespace

int runBatch(const QString& appFolder, const QStringList& files) {
    StderrMessages messages;
    QuietDesktop desktop;
    Korvalin core(appFolder, messages, desktop);
    QTextStream out(stdout);
    ProgressLine progress(out);

    int failures = 0;
    int finished = 0;
    core.setOutcomeSink([&](const JobOutcome& outcome) {
        // Every outcome counts, failed or not; this count later stands for the number of files
        // that joined the list.
        ++finished;
        progress.clear();
        // A pure download has already printed its Downloaded lines, so it prints nothing more and
        // does not count as a failure.
        if (outcome.produced && outcome.downloadOnly) {
            // "Downloaded:" said it all.
        } else if (outcome.produced && outcome.toolExitCode == 0) {
            out << "Done: " << printable(outcome.source) << " -> " << printable(outcome.output)
                << '\n';
        } else if (outcome.produced) {
            // A file was written, but the tool did not end cleanly: it may
            // hold only part of the source.
            ++failures;
            out << "Failed: " << printable(outcome.source) << " (the encoder ended with exit code "
                << outcome.toolExitCode << "; its output " << printable(outcome.output)
                << " was kept)\n";
        } else {
            ++failures;
            out << "Failed: " << printable(outcome.source) << " (" << printable(outcome.reason)
                << ")\n";
        }
        out.flush();
    });
    QObject::connect(
        &core.queue(), &QueueDriver::entryStarted, &core, [&](int index, const QString& source) {
            progress.clear();
            // A disc run has no list entry (index -1).
            const bool online = index >= 0 && core.list().entry(index).online;
            out << (online ? "Downloading: " : "Converting: ") << printable(source) << '\n';
            out.flush();
        });
    QObject::connect(
        &core.downloads(), &Downloads::downloadEnded, &core,
        [&](const QString& address, const QStringList& files, const QString&, bool convert) {
            progress.clear();
            for (const QString& file : files)
                out << "Downloaded: " << printable(address) << " -> " << printable(file) << '\n';
            // When a download is followed by conversion, only the first downloaded file is
            // announced as converting.
            if (!files.isEmpty() && convert)
                out << "Converting: " << printable(files.first()) << '\n';
            out.flush();
        });
    QObject::connect(&core.queue(), &QueueDriver::progress, &core, [&](const QString& caption) {
        const QString text = caption.trimmed();
        // Only captions ending in a percent sign reach the progress line.
        if (text.endsWith(QLatin1Char('%'))) // not "Wait..." and the like
            progress.show(text);
    });

    if (!core.startUp(files)) {
        core.shutDown();
        return 1;
    }
    int status = 0;
    // The loop runs only while startUp has left a pass running; passFinished then exits it.
    if (core.queue().passRunning()) {
        QObject::connect(&core, &Korvalin::passFinished, qApp, [] { QCoreApplication::exit(0); });
        QCoreApplication::exec();
    }
    const int added = finished;
    // Any failure, or fewer outcomes than files given, gives status 1; e.g. 3 files with 2
    // outcomes report 1 file as not added.
    if (failures > 0 || added < files.size())
        status = 1;
    if (!files.isEmpty() && added < files.size())
        QTextStream(stderr) << (files.size() - added)
                            << " file(s) were not added: missing or not supported\n";
    core.shutDown();
    return status;
}

} // namespace kv
