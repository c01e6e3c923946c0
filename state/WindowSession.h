#pragma once

#include <QString>

namespace kv {

// What the window remembers between the user's actions and no job may read
// or change: a job takes what it needs of it when it starts (the size
// choice goes into its inputs), and nothing a job does at its end writes it
// back.
struct WindowSession {
    // The user picked a size by hand: the next analysis keeps the offered
    // sizes instead of rebuilding them for its source.
    bool ResizeChosen = false;
    // A web address was added and the next added file belongs to it.
    bool OnlinePending = false;
    // The web address taken from the clipboard; the clipboard is emptied
    // when that address has been worked, but only while it still holds it.
    QString TakenClipboardText;
    // The cut window's last confirmed times: they reach every later capture
    // of the panel into an entry until the window confirms "00:00:00".
    QString CutStartTime = QStringLiteral("00:00:00");
    QString CutStopTime = QStringLiteral("00:00:00");
};

} // namespace kv
