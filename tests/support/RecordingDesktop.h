#pragma once

#include "app/Desktop.h"

#include <QStringList>

namespace kv::test {

// The desktop as jobs touch it: a clipboard the test fills (emptied only
// while it still holds the taken text, as the real one), and every folder
// opened, in order.
class RecordingDesktop : public QuietDesktop {
public:
    QString clipboardText() const override { return clipboard; }
    void clearClipboardIfStill(const QString& taken) override {
        if (clipboard == taken)
            clipboard.clear();
    }
    void openFolder(const QString& folder) override {
        QuietDesktop::openFolder(folder);
        openedFolders.append(folder);
    }

    QString clipboard;
    QStringList openedFolders;
};

} // namespace kv::test
