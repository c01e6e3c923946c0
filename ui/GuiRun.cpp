#include "ui/GuiRun.h"

#include "app/Desktop.h"
#include "app/MessageSink.h"
#include "app/startup/Korvalin.h"
#include "list/ListOperations.h"
#include "list/SupportedFiles.h"
#include "ui/MainWindow.h"
#include "ui/PasswordDialog.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <QUrl>

namespace kv {

namespace {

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
    QString clipboardText() const override { return QGuiApplication::clipboard()->text(); }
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

} // namespace

int runWindow(const QString& appFolder, const QStringList& files) {
    BoxMessages messages;
    WindowDesktop desktop;
    Korvalin core(appFolder, messages, desktop);
    PanelModel& panel = core.panel();
    AppContext& ctx = core.context();

    MainWindow window(panel);
    messages.parent = &window;
    desktop.window = &window;
    QObject::connect(&window, &MainWindow::filesDropped, &core, &Korvalin::filesDropped);
    QObject::connect(&window, &MainWindow::listDoubleClicked, &core,
                     [&ctx] { lbVideoFilesDblClick(ctx); });

    const auto chooseFiles = [&window, &ctx] {
        return QFileDialog::getOpenFileNames(
            &window, QString(), QString(),
            openDialogFilter(ctx.lang).replace(QLatin1Char('|'), QLatin1Char('(')) +
                QLatin1Char(')'));
    };
    if (!core.startUp(files)) {
        core.shutDown();
        return 1;
    }
    // Controls whose handlers need a dialog's answer first.
    panel.AddFileBtn.setHandler([&] {
        addFileBtnClick(ctx);
        core.addFilesChosen(chooseFiles());
    });
    panel.ConvertBtn.setHandler([&] {
        if (!core.convertBtnClick())
            core.convertFilesChosen(chooseFiles());
    });
    panel.MakeSampleBtn.setHandler([&] {
        const QStringList chosen = chooseFiles();
        core.sampleFileChosen(chosen.isEmpty() ? QString() : chosen.first());
    });
    panel.OutPutFolderBtn.setHandler(
        [&] { core.outputFolderChosen(false, QFileDialog::getExistingDirectory(&window)); });
    panel.AOutPutFolderBtn.setHandler(
        [&] { core.outputFolderChosen(true, QFileDialog::getExistingDirectory(&window)); });
    panel.BrowseExternalSubBtn.setHandler([&] {
        core.externalSubtitleChosen(QFileDialog::getOpenFileName(
            &window, QString(), QString(), QStringLiteral("Srt Files (*.srt)")));
    });
    panel.PasswordBtn.setHandler([&] { showPasswordDialog(ctx, &window); });
    panel.FileListBtn.setHandler(
        [&] { panel.FileListPanel.setVisible(!panel.FileListPanel.visible()); });
    panel.SetBtn.setHandler(
        [&] { panel.MainControlBoard.setVisible(!panel.MainControlBoard.visible()); });
    panel.ASetBtn.setHandler(
        [&] { panel.MainControlBoard.setVisible(!panel.MainControlBoard.visible()); });
    panel.MinimizeBtn.setHandler([&] { window.showMinimized(); });
    panel.CloseBtn.setHandler([] { QCoreApplication::quit(); });

    const QRect screen = window.screen()->availableGeometry();
    window.resize(qMin(1000, screen.width()), qMin(900, screen.height()));
    window.show();
    const int status = QApplication::exec();
    core.shutDown();
    return status;
}

} // namespace kv
