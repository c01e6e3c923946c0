#pragma once

#include <QString>

namespace kv {

// What the program asks of the desktop besides message boxes: the file
// manager, the clipboard and the main window. The window supplies the real
// thing; batch mode and tests supply quiet ones.
class Desktop {
public:
    virtual ~Desktop() = default;
    virtual void openFolder(const QString& folder) = 0;
    virtual QString clipboardText() const = 0;
    // Empties the clipboard, but only while it still holds `takenText`: text
    // the user copied since then survives.
    virtual void clearClipboardIfStill(const QString& takenText) = 0;
    virtual void restoreWindow() = 0;
    virtual void quit(int exitCode) = 0;
};

// A desktop that does nothing; what batch mode and tests use.
class QuietDesktop : public Desktop {
public:
    void openFolder(const QString& folder) override { lastOpenedFolder = folder; }
    QString clipboardText() const override { return {}; }
    void clearClipboardIfStill(const QString&) override {}
    void restoreWindow() override {}
    void quit(int exitCode) override {
        quitRequested = true;
        this->exitCode = exitCode;
    }

    QString lastOpenedFolder;
    bool quitRequested = false;
    int exitCode = 0;
};

} // namespace kv
