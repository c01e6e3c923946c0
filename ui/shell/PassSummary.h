#pragma once

#include <QList>
#include <QString>

namespace kv::shell {

// One entry's end as the window tells it.
struct EntryResult {
    QString output; // the file written, empty when none
    bool produced = false;
    bool downloadOnly = false;
    QString reason; // why nothing was produced
};

struct PassSummary {
    QString line;   // empty when the pass worked nothing
    QString folder; // the folder to offer, empty when nothing was written
};

// The one line that says how a pass went: how many files were converted
// (or only downloaded), how many failed, and where the results are.
PassSummary summarisePass(const QList<EntryResult>& results);

// The line as the window shows it: the folder by its own name, whole (the
// full line, with the path, is its hint).
QString shownSummaryLine(const PassSummary& summary);

} // namespace kv::shell
