#pragma once

#include <QString>
#include <QStringList>

namespace kv {

// What the program asks of the desktop besides message boxes: the file
// manager, the browser, the clipboard and the main window. The window supplies the real
// thing; batch mode and tests supply quiet ones.
class Desktop {
public:
    virtual ~Desktop() = default;
    virtual void openFolder(const QString& folder) = 0;
    // Opens a web page in the user's browser.
    virtual void openAddress(const QString& address) = 0;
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
    void openAddress(const QString& address) override { openedAddresses.append(address); }
    QString clipboardText() const override { return {}; }
    void clearClipboardIfStill(const QString&) override {}
    void restoreWindow() override {}
    void quit(int exitCode) override {
        quitRequested = true;
        this->exitCode = exitCode;
    }

    QString lastOpenedFolder;
    QStringList openedAddresses;
    bool quitRequested = false;
    int exitCode = 0;
};

} // namespace kv
