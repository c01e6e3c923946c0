#include "program/BatchRip.h"

#include "app/Desktop.h"
#include "app/MessageSink.h"
#include "audio/CdRip.h"
#include "program/Korvalin.h"

#include <QCoreApplication>
#include <QTextStream>

#include <unistd.h>

namespace kv {

namespace {

class StderrMessages : public MessageSink {
public:
    void show(const QString& text, Icon) override { QTextStream(stderr) << text << '\n'; }
};

} // namespace

int runBatchRip(const QString& appFolder, const QString& source) {
    StderrMessages messages;
    QuietDesktop desktop;
    Korvalin core(appFolder, messages, desktop);
    if (!core.startUp({})) {
        core.shutDown();
        return 1;
    }
    QTextStream out(stdout);
    const bool terminal = isatty(STDOUT_FILENO);
    qsizetype progressWidth = 0;
    const auto clearProgress = [&] {
        if (progressWidth > 0)
            out << '\r' << QString(progressWidth, QLatin1Char(' ')) << '\r';
        progressWidth = 0;
    };

    int status = 1;
    {
        CdRip rip(core.context());
        QObject::connect(&rip, &CdRip::fileWritten, [&](const QString& file) {
            clearProgress();
            out << "Done: " << source << " -> " << file << '\n';
            out.flush();
        });
        QObject::connect(&rip, &CdRip::ripFinished, [&](const RipResult& result) {
            clearProgress();
            if (result.complete(std::size_t(rip.fileCount()))) {
                status = 0;
            } else {
                QTextStream(stderr)
                    << "Failed: " << source << " ("
                    << (result.error.isEmpty() ? QStringLiteral("cancelled") : result.error)
                    << ")\n";
            }
            out.flush();
            QCoreApplication::exit(0);
        });
        ListenerConnection progressPrinter;
        if (terminal) {
            progressPrinter = core.panel().AProgressLbl.addViewListener([&] {
                const QString text = core.panel().AProgressLbl.caption();
                const qsizetype width = std::max(progressWidth, text.size());
                out << '\r' << text.leftJustified(width);
                progressWidth = width;
                out.flush();
            });
        }
        out << "Ripping: " << source << '\n';
        out.flush();
        rip.enumarateDrives();
        if (rip.convertAudioCDBtnClick(source))
            QCoreApplication::exec();
    }
    core.shutDown();
    return status;
}

} // namespace kv
