/*
 * Runs one CD rip without a window. It starts the program core with no files, connects the rip's
 * signals to console output, and runs the Qt event loop until the finished handler exits it. The
 * exit status starts at 1 and becomes 0 only when the finished result reports all the rip's files
 * as complete.
 */
#include "program/BatchRip.h"

#include "app/Desktop.h"
#include "audio/CdRip.h"
#include "program/BatchConsole.h"
#include "program/Korvalin.h"

#include <QCoreApplication>
#include <QTextStream>

namespace kv {

int runBatchRip(const QString& appFolder, const QString& source) {
    StderrMessages messages;
    QuietDesktop desktop;
    Korvalin core(appFolder, messages, desktop);
    if (!core.startUp({})) {
        core.shutDown();
        return 1;
    }
    QTextStream out(stdout);
    ProgressLine progress(out);

    int status = 1;
    {
        CdRip rip(core.context());
        QObject::connect(&rip, &CdRip::fileWritten, [&](const QString& file) {
            progress.clear();
            out << "Done: " << source << " -> " << file << '\n';
            out.flush();
        });
        QObject::connect(&rip, &CdRip::ripFinished, [&](const RipResult& result) {
            progress.clear();
            if (result.complete(std::size_t(rip.fileCount()))) {
                status = 0;
            } else {
                QTextStream(stderr)
                    << "Failed: " << source << " ("
                    << (result.error.isEmpty() ? QStringLiteral("cancelled") : result.error)
                    << ")\n";
            }
            out.flush();
            // exit(0) only ends the event loop; the rip's outcome is carried by status.
            QCoreApplication::exit(0);
        });
        QObject::connect(&rip, &CdRip::progress,
                         [&progress](const QString& text) { progress.show(text); });
        out << "Ripping: " << source << '\n';
        out.flush();
        rip.enumarateDrives();
        // When the rip does not start, the event loop is skipped and the status stays 1.
        if (rip.convertAudioCDBtnClick(source))
            QCoreApplication::exec();
    }
    core.shutDown();
    return status;
}

} // namespace kv
