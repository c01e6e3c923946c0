#pragma once

#include <QStringList>

#include <memory>

namespace kv {

class CdRip;
class CutWindow;
class Korvalin;
class MainWindow;

// The program with its window: the core, the window mirroring its panel,
// and the handlers that need a dialog's answer (message boxes, file and
// folder dialogs, the archive protection window).
class GuiSession {
public:
    explicit GuiSession(const QString& appFolder);
    ~GuiSession();
    GuiSession(const GuiSession&) = delete;
    GuiSession& operator=(const GuiSession&) = delete;

    // The start-up; false when a tool is missing (the program must end).
    // Files named here are converted at once.
    bool start(const QStringList& files);
    void show();
    void shutDown();

    Korvalin& core();
    MainWindow& window();
    CdRip& rip();
    // The cut window, made at its first use.
    CutWindow& cutWindow();

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

// The open dialog's filter in Qt's form, "Text (*.a *.b)", from the
// program's "Text|*.a;*.b" (patterns Qt cannot take are left out: the add
// check still knows them).
QString qtFileDialogFilter(const QString& programFilter);

// Starts up, converts `files` at once, and runs until the window is closed.
// Returns the exit status.
int runWindow(const QString& appFolder, const QStringList& files);

} // namespace kv
