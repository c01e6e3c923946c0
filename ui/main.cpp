/*
 * Parses the command line and then runs one of three modes: the media information report, a
 * windowless batch conversion, or the window. --version and --help print their text and return 0
 * at once, and an unknown "--" option prints the usage and returns 2. Every other argument is
 * collected as a file, wherever it stands among the options.
 */
#include "analysis/report/ReportCommand.h"
#include "app/ProgramVersion.h"
#include "ui/BatchRun.h"
#include "ui/GuiRun.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTextStream>

#include <memory>

namespace {

const char* const kUsage =
    "Usage: korvalin [--batch] [files...]\n"
    "Converts the given video and audio files with the settings in kv.ini.\n"
    "A folder or .iso file is converted as a DVD, Blu-ray, VCD or SVCD.\n"
    "Without a display it runs as with --batch.\n"
    "  --batch    no window: convert the files, then exit (status 0 only when\n"
    "             every entry produced its output)\n"
    "  --report FILES [--save OUT.txt]\n"
    "             no window: print (or save) the media information report of\n"
    "             each file\n"
    "  --version  print the version\n"
    "  --help     print this text\n";

} // namespace

int main(int argc, char** argv) {
    bool batch = false;
    bool report = false;
    QString saveTo;
    QStringList files;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg == QLatin1String("--version")) {
            QTextStream(stdout) << kv::kProgramVersion << "\n";
            return 0;
        }
        if (arg == QLatin1String("--help")) {
            QTextStream(stdout) << kUsage;
            return 0;
        }
        if (arg == QLatin1String("--batch")) {
            batch = true;
            continue;
        }
        if (arg == QLatin1String("--report")) {
            report = true;
            continue;
        }
        // --save takes the next argument as the output path; given as the last argument it has no
        // value, falls through to the unknown-option test and returns 2.
        if (arg == QLatin1String("--save") && i + 1 < argc) {
            saveTo = QString::fromLocal8Bit(argv[++i]);
            continue;
        }
        if (arg.startsWith(QLatin1String("--"))) {
            QTextStream(stderr) << "Unknown option " << arg << "\n" << kUsage;
            return 2;
        }
        files.append(arg);
    }

    // A --save path alone also selects the report, even without --report; the report builds no
    // widgets, so a plain QCoreApplication is enough.
    if (report || !saveTo.isEmpty()) {
        const QCoreApplication reportApp(argc, argv);
        return kv::runReport(QCoreApplication::applicationDirPath() + QLatin1Char('/'), files,
                             saveTo);
    }

    // Without a display there is no window to wait for: convert and exit.
    const bool noDisplay = qEnvironmentVariableIsEmpty("DISPLAY") &&
                           qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
                           qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
    // The fallback applies only when all three variables are unset, so a set QT_QPA_PLATFORM keeps
    // the window mode.
    if (noDisplay && !batch) {
        QTextStream(stderr) << "No display: converting in batch mode.\n";
        batch = true;
    }

    // The application object must exist before runBatch or runWindow runs; only the window needs a
    // QApplication, so batch mode can start without a display.
    std::unique_ptr<QCoreApplication> app;
    if (batch)
        app = std::make_unique<QCoreApplication>(argc, argv);
    else
        app = std::make_unique<QApplication>(argc, argv);
    const QString appFolder = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    return batch ? kv::runBatch(appFolder, files) : kv::runWindow(appFolder, files);
}
