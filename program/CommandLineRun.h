#pragma once

#include <QList>
#include <QStringList>

namespace kv {

struct AppContext;
class QueueDriver;

// Works the sources named on the command line in the order given: each run
// of files joins the list and is converted by one pass; a folder or .iso
// file is a disc run of its own. A folder without a disc layout is reported
// and the others go on.
class CommandLineRun {
public:
    CommandLineRun(AppContext& ctx, QueueDriver& queue) : ctx_(ctx), queue_(queue) {}

    // Starts with the first source: true while a pass runs.
    bool start(const QStringList& arguments);
    // A pass has ended: starts the next step; true when a pass runs again.
    bool advance();

private:
    struct Step {
        bool disc = false;
        QStringList paths;
    };
    AppContext& ctx_;
    QueueDriver& queue_;
    QList<Step> steps_;
};

} // namespace kv
