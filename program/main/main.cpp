/*
 * Reads the command line into a list of files and a few options, then starts one run: a media
 * report, an audio CD rip, a batch conversion or the window. Options are recognised only until
 * "--". After it, and for every argument not beginning with "--", the argument becomes a file if
 * its bytes are valid UTF-8. The report run returns before the display check. Without a display, a
 * conversion falls back to batch. A batch run that succeeds still exits with 1 when an argument
 * was dropped as unreadable.
 */
#include "analysis/report/ReportCommand.h"
#include "app/EntryPath.h"
#include "app/ProgramVersion.h"
#include "program/BatchRip.h"
#include "program/BatchRun.h"
#include "ui/GuiRun.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTextStream>

#include <memory>

namespace {

// Printed by --help, and after the message for an unknown option.
const char* const kUsage =
    "Usage: korvalin [--batch] [--] [files...]\n"
    "Converts the given video and audio files with the settings in kv.ini.\n"
    "A folder or .iso file is converted as a DVD, Blu-ray, VCD or SVCD.\n"
    "A web address of a supported site is downloaded first.\n"
    "Without a display it runs as with --batch.\n"
    "  --batch    no window: convert the files, then exit (status 0 only when\n"
    "             every entry produced its output)\n"
    "  --rip SOURCE  rip the audio CD in a drive (/dev/sr0) or a disc image\n"
    "             (.cue, .toc, .nrg) to MP3 in the stored ripping mode\n"
    "  --report FILES [--save OUT.txt]\n"
    "             no window: print (or save) the media information report of\n"
    "             each file\n"
    "  --version  print the version\n"
    "  --help     print this text\n"
    "  --         every later argument is a file, also one beginning with \"-\"\n";

} // namespace

int main(int argc, char** argv) {
    bool batch = false;
    bool report = false;
    QString saveTo;
    QStringList files;
    QString ripSource;
    bool onlyFiles = false; // after "--", a name beginning with "-" is a file
    int unreadable = 0;
    for (int i = 1; i < argc; ++i) {
        // Only used as a file name once the raw bytes of argv[i] pass the UTF-8 test below.
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (!onlyFiles && arg == QLatin1String("--")) {
            onlyFiles = true;
            continue;
        }
        // A single-dash argument such as "-x" lands here and is taken as a file, since only "--"
        // marks an option.
        if (onlyFiles || !arg.startsWith(QLatin1String("--"))) {
            // Text cannot name a file whose name is not UTF-8.
            if (!kv::isUtf8Name(QByteArray(argv[i]))) {
                QTextStream(stderr) << "Not added: " << kv::escapedName(QByteArray(argv[i]))
                                    << " (its name is not valid UTF-8)\n";
                // Counted so that a batch run can turn its success status into 1 at the end.
                ++unreadable;
                continue;
            }
            files.append(arg);
            continue;
        }
        // --version and --help return at once, before any later argument is read and before any
        // application object exists.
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
        // "--rip" given as the last argument fails the bound test and reaches the unknown-option
        // branch, exiting with 2; "--save" behaves the same.
        if (arg == QLatin1String("--rip") && i + 1 < argc) {
            ripSource = QString::fromLocal8Bit(argv[++i]);
            batch = true; // a rip from the command line has no window
            continue;
        }
        if (arg == QLatin1String("--report")) {
            report = true;
            continue;
        }
        if (arg == QLatin1String("--save") && i + 1 < argc) {
            saveTo = QString::fromLocal8Bit(argv[++i]);
            continue;
        }
        // Every remaining "--" argument ends the run with status 2 after the usage text.
        if (arg.startsWith(QLatin1String("--"))) {
            QTextStream(stderr) << "Unknown option " << arg << "\n" << kUsage;
            return 2;
        }
    }

    // Either --report or --save alone selects the report. It runs under a QCoreApplication, so it
    // needs no display, and it gets the collected files.
    if (report || !saveTo.isEmpty()) {
        const QCoreApplication reportApp(argc, argv);
        return kv::runReport(QCoreApplication::applicationDirPath() + QLatin1Char('/'), files,
                             saveTo);
    }

    // Without a display there is no window to wait for: convert and exit.
    const bool noDisplay = qEnvironmentVariableIsEmpty("DISPLAY") &&
                           qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
                           qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
    // A display is assumed when any of DISPLAY, WAYLAND_DISPLAY or QT_QPA_PLATFORM is set.
    if (noDisplay && !batch) {
        QTextStream(stderr) << "No display: converting in batch mode.\n";
        batch = true;
    }

    // A batch run gets a QCoreApplication and the window a QApplication. One of them must exist
    // before applicationDirPath is read.
    std::unique_ptr<QCoreApplication> app;
    if (batch)
        app = std::make_unique<QCoreApplication>(argc, argv);
    else
        app = std::make_unique<QApplication>(argc, argv);
    const QString appFolder = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    // A rip takes over the run: the collected files are not converted.
    if (!ripSource.isEmpty())
        return kv::runBatchRip(appFolder, ripSource);
    const int status = batch ? kv::runBatch(appFolder, files) : kv::runWindow(appFolder, files);
    // For example, a batch run with status 0 and one unreadable name exits with 1. A nonzero
    // status is returned as it is. A window run ignores the unreadable count.
    return batch && unreadable > 0 && status == 0 ? 1 : status;
}
