/*
 * Builds and runs the graphical session. Parts owns the message boxes, desktop services, core,
 * main window, rip and media information parts, and points the first two at the window.
 * GuiSession::start first wires window signals, list hooks and outcome collection to the core,
 * then calls core.startUp. Only after startUp succeeds does it install the panel handlers that
 * open dialogs and pass their answers to the core. runWindow calls start, show, the Qt event loop
 * and shutDown in that order. It also calls shutDown when start fails.
 */
#include "ui/GuiRun.h"

#include "analysis/SampleButton.h"
#include "analysis/report/MediaInfoForm.h"
#include "app/Desktop.h"
#include "app/MessageSink.h"
#include "audio/CdRip.h"
#include "cut/widgets/CutWindow.h"
#include "jobs/QueueDriver.h"
#include "list/ConversionList.h"
#include "list/ListOperations.h"
#include "list/SupportedFiles.h"
#include "program/Korvalin.h"
#include "ui/DiscDialog.h"
#include "ui/MainWindow.h"
#include "ui/MediaInfoWindow.h"
#include "ui/PasswordDialog.h"
#include "ui/RipSourceDialog.h"
#include "ui/art/Artwork.h"
#include "ui/shell/PassSummary.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTimer>
#include <QUrl>

namespace kv {

namespace {

// Shows each message as a modal box over parent. Error becomes Critical, and every other icon
// becomes Information.
class BoxMessages : public MessageSink {
public:
    void show(const QString& text, Icon icon) override {
        QMessageBox box(icon == Icon::Error ? QMessageBox::Critical : QMessageBox::Information,
                        QStringLiteral("Korvalin"), text, QMessageBox::Ok, parent);
        box.exec();
    }
    QWidget* parent = nullptr;
};

class WindowDesktop : public Desktop {
public:
    void openFolder(const QString& folder) override {
        QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
    }
    void openAddress(const QString& address) override {
        // StrictMode parsing leaves a malformed address invalid rather than corrected.
        QDesktopServices::openUrl(QUrl(address, QUrl::StrictMode));
    }
    QString clipboardText() const override { return QGuiApplication::clipboard()->text(); }
    // Clears the clipboard only if it still holds the taken text, so anything copied since is
    // kept.
    void clearClipboardIfStill(const QString& takenText) override {
        if (QGuiApplication::clipboard()->text() == takenText)
            QGuiApplication::clipboard()->clear();
    }
    void restoreWindow() override {
        if (window && window->isMinimized())
            window->showNormal();
    }
    void quit(int exitCode) override { QCoreApplication::exit(exitCode); }
    QWidget* window = nullptr;
};

const QString kCutWaitsForConversion =
    QStringLiteral("The start and end of an entry can be set when the conversion has finished.");

} // namespace

QString qtFileDialogFilter(const QString& programFilter) {
    const qsizetype bar = programFilter.indexOf(QLatin1Char('|'));
    const QString text = programFilter.left(bar).trimmed();
    QStringList patterns;
    static const QRegularExpression usable(QStringLiteral("^[A-Za-z0-9_.*?+#-]+$"));
    for (const QString& pattern : programFilter.mid(bar + 1).split(QLatin1Char(';'))) {
        if (usable.match(pattern).hasMatch() && !patterns.contains(pattern))
            patterns.append(pattern);
    }
    return text + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

// Members are built in declaration order. core takes messages and desktop by reference, and
// window, rip and mediaInfoForm take the core's panel or context, so this order must stay.
struct GuiSession::Parts {
    explicit Parts(const QString& appFolder)
        : core(appFolder, messages, desktop), window(core.panel()), rip(core.context()) {
        // Until these are set, message boxes have no parent and restoreWindow does nothing.
        messages.parent = &window;
        desktop.window = &window;
    }
    BoxMessages messages;
    WindowDesktop desktop;
    Korvalin core;
    MainWindow window;
    // Made at its first opening: the player starts the media framework.
    std::unique_ptr<CutWindow> cutWindow;
    MediaInfoForm mediaInfoForm{core.context()};
    std::unique_ptr<MediaInfoWindow> mediaInfoWindow;
    CdRip rip;
    QList<shell::EntryResult> passResults;
};

GuiSession::GuiSession(const QString& appFolder) : parts_(std::make_unique<Parts>(appFolder)) {}

GuiSession::~GuiSession() = default;

Korvalin& GuiSession::core() {
    return parts_->core;
}

MainWindow& GuiSession::window() {
    return parts_->window;
}

CutWindow& GuiSession::cutWindow() {
    // The cut window is made and its form created once, on the first call.
    if (!parts_->cutWindow) {
        parts_->cutWindow = std::make_unique<CutWindow>(parts_->core.context(), &parts_->window);
        parts_->cutWindow->form().formCreate();
    }
    return *parts_->cutWindow;
}

CdRip& GuiSession::rip() {
    return parts_->rip;
}

bool GuiSession::start(const QStringList& files) {
    Korvalin& core = parts_->core;
    MainWindow& window = parts_->window;
    PanelModel& panel = core.panel();
    AppContext& ctx = core.context();

    ctx.notice = [&window](const QString& text) { window.showNotice(text); };
    QObject::connect(&window, &MainWindow::filesDropped, &core, &Korvalin::filesDropped);
    QObject::connect(&window, &MainWindow::listDoubleClicked, &core, [&core, &ctx] {
        // Opening analyses the entry in the job state that a running
        // conversion still needs (its source, its sample's follow-up).
        if (core.queue().passRunning()) {
            ctx.messages.show(kCutWaitsForConversion);
            return;
        }
        lbVideoFilesDblClick(ctx);
    });
    // The list's view needs the window's font and cursor.
    core.list().hooks.lineTextWidth = [&window](const QString& text) {
        return window.fontMetrics().horizontalAdvance(text);
    };
    core.list().hooks.setBusyCursor = [](bool busy) {
        if (busy)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QGuiApplication::restoreOverrideCursor();
    };
    // The list's double click previews the entry in the cut window.
    core.list().hooks.openCutPanel = [this](const QString& file, bool show) {
        CutWindow& cut = cutWindow();
        cut.form().setCutFile(file);
        if (show)
            cut.showModally();
    };
    // Each pass ends with one line on the window: what was converted, what
    // failed, where the files are.
    core.setOutcomeSink([this](const JobOutcome& outcome) {
        parts_->passResults.append(
            {outcome.output, outcome.produced, outcome.downloadOnly, outcome.reason});
    });
    QObject::connect(&core, &Korvalin::passFinished, &window, [this, &window] {
        const shell::PassSummary summary = shell::summarisePass(parts_->passResults);
        parts_->passResults.clear();
        window.showPassSummary(summary.line, summary.folder);
    });
    // Starting an entry blanks the previous summary line.
    QObject::connect(&core.queue(), &QueueDriver::entryStarted, &window,
                     [&window] { window.showPassSummary({}, {}); });
    QObject::connect(
        &window, &MainWindow::openFolderRequested, &window, [&window](const QString& folder) {
            // When openUrl fails, the summary line shows the folder instead.
            if (!QDesktopServices::openUrl(QUrl::fromLocalFile(folder)))
                window.showPassSummary(
                    QStringLiteral("No file manager answered: the files are in ") + folder, {});
        });
    // On failure no panel handler is installed, and runWindow shuts down and returns 1.
    if (!core.startUp(files))
        return false;

    // The filter is rebuilt from ctx.lang at each call. A cancelled dialog gives an empty list.
    const auto chooseFiles = [&window, &ctx] {
        return QFileDialog::getOpenFileNames(&window, QString(), QString(),
                                             qtFileDialogFilter(openDialogFilter(ctx.lang)));
    };
    // Controls whose handlers need a dialog's answer first.
    panel.AddFileBtn.setHandler([&core, &ctx, chooseFiles] {
        // addFileBtnClick runs before the dialog opens.
        addFileBtnClick(ctx);
        core.addFilesChosen(chooseFiles());
    });
    panel.ConvertBtn.setHandler([&core, chooseFiles] {
        // When convertBtnClick returns false, files are asked for. The answer goes to
        // convertFilesChosen even when empty.
        if (!core.convertBtnClick())
            core.convertFilesChosen(chooseFiles());
    });
    panel.MakeSampleBtn.setHandler([&core, &ctx, chooseFiles] {
        // The dialog opens only if a sample may be made. A cancelled choice reaches the core as an
        // empty string.
        if (!sampleRequestAllowed(ctx))
            return;
        const QStringList chosen = chooseFiles();
        core.sampleFileChosen(chosen.isEmpty() ? QString() : chosen.first());
    });
    panel.ConvertADiskFolderBtn.setHandler(
        [&core, &window] { core.discFolderChosen(chooseDiscFolder(&window)); });
    panel.OutPutFolderBtn.setHandler([&core, &window] {
        // The boolean tells outputFolderChosen which of the two folder buttons asked.
        core.outputFolderChosen(false, QFileDialog::getExistingDirectory(&window));
    });
    panel.AOutPutFolderBtn.setHandler([&core, &window] {
        core.outputFolderChosen(true, QFileDialog::getExistingDirectory(&window));
    });
    panel.BrowseExternalSubBtn.setHandler([&core, &window] {
        core.externalSubtitleChosen(QFileDialog::getOpenFileName(
            &window, QString(), QString(), QStringLiteral("Srt Files (*.srt)")));
    });
    CdRip& rip = parts_->rip;
    // Ripping uses the same busy cursor as the list.
    rip.setBusyCursor = core.list().hooks.setBusyCursor;
    panel.ConvertAudioCDBtn.setHandler([&rip, &window] {
        // Clicks while a rip runs are ignored.
        if (rip.ripping())
            return;
        // A cancelled chooser does nothing.
        const QString source = chooseRipSource(rip.enumarateDrives(), &window);
        if (!source.isEmpty())
            rip.convertAudioCDBtnClick(source);
    });
    panel.RipStopBtn.setHandler([&rip] { rip.ripStopBtnClick(); });
    panel.PasswordBtn.setHandler([&ctx, &window] { showPasswordDialog(ctx, &window); });
    // The media information window, created after the other windows.
    MediaInfoForm& mediaInfoForm = parts_->mediaInfoForm;
    // The form is created before its window is made over it.
    mediaInfoForm.formCreate();
    // The window opens files through chooseFiles and saves reports under a suggested name.
    parts_->mediaInfoWindow = std::make_unique<MediaInfoWindow>(
        mediaInfoForm,
        MediaInfoWindow::Dialogs{chooseFiles,
                                 [&window](const QString& suggested) {
                                     return QFileDialog::getSaveFileName(
                                         &window, QString(), suggested, reportSaveFilter());
                                 }},
        &window);
    panel.MediaInfoBtn.setHandler([&ctx, &mediaInfoForm, chooseFiles] {
        mediaInfoBtnClick(ctx);
        mediaInfoForm.fileChosen(chooseFiles());
    });
    window.installShellHandlers();
    panel.MinimizeBtn.setHandler([&window] { window.showMinimized(); });
    // Quitting ends the event loop, after which runWindow shuts the session down.
    panel.CloseBtn.setHandler([] { QCoreApplication::quit(); });
    return true;
}

void GuiSession::show() {
    MainWindow& window = parts_->window;
    window.centreOnWorkArea();
    window.show();
    // Enter converts at once.
    if (QWidget* convert = window.findChild<QWidget*>(QStringLiteral("ConvertBtn")))
        convert->setFocus();
}

void GuiSession::shutDown() {
    parts_->core.shutDown();
}

int runWindow(const QString& appFolder, const QStringList& files) {
    QGuiApplication::setWindowIcon(art::applicationIcon());
    QGuiApplication::setDesktopFileName(QStringLiteral("korvalin"));
    GuiSession session(appFolder);
    // shutDown runs even when start fails, as it does after the event loop.
    if (!session.start(files)) {
        session.shutDown();
        return 1;
    }
    session.show();
    const int status = QApplication::exec();
    session.shutDown();
    return status;
}

} // namespace kv
