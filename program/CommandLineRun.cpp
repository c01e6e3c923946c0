/*
 * Splits the command-line arguments into steps and runs them one pass at a time. Consecutive plain
 * files share a step and join the list together, while each disc argument is a step of its own.
 * advance is called again when a pass ends, and it takes steps off the front until one leaves a
 * pass running.
 */
#include "program/CommandLineRun.h"

#include "analysis/disc/DiscJob.h"
#include "analysis/disc/DiscSource.h"
#include "app/AppContext.h"
#include "app/RunLog.h"
#include "download/OnlineAddress.h"
#include "jobs/QueueDriver.h"
#include "list/ConversionList.h"
#include "list/ListOperations.h"
#include "state/JobState.h"
#include "state/WindowSession.h"

namespace kv {

bool CommandLineRun::start(const QStringList& arguments) {
    steps_.clear();
    for (const QString& path : arguments) {
        const bool disc = isDiscArgument(path);
        // A new step begins at each disc argument and at the first file after a disc: a, b, disc,
        // c gives three steps, [a b], [disc] and [c].
        if (disc || steps_.isEmpty() || steps_.last().disc)
            steps_.append(Step{disc, {}});
        steps_.last().paths.append(path);
    }
    return advance();
}

bool CommandLineRun::advance() {
    while (!steps_.isEmpty()) {
        const Step step = steps_.takeFirst();
        if (step.disc) {
            const QString& folder = step.paths.first();
            // Runs once the disc job is ready. It clears OnlinePending, which does not belong to
            // the disc, before starting the queue.
            const auto startDisc = [this] {
                if (ctx_.session)
                    ctx_.session->OnlinePending = false; // not the disc's
                queue_.processNextFile();
            };
            // A disc that is not recognised, or that leaves no pass running, is logged, reported
            // as a failed outcome and skipped, so later steps still run.
            if (convertADiskFolderBtnClick(ctx_, folder, startDisc) && queue_.passRunning())
                return true;
            const QString reason = QStringLiteral("no DVD, Blu-ray, VCD or SVCD layout");
            ctx_.log.add(QStringLiteral(" Failed: ") + folder + QStringLiteral(" (") + reason +
                         QLatin1Char(')'));
            ctx_.log.writeFile();
            queue_.reportOutcome({folder, {}, false, reason});
            continue;
        }
        addCommandLineSources(ctx_, step.paths);
        // A step whose files were all refused leaves the list empty, and the loop moves on to the
        // next step.
        if (ctx_.list && !ctx_.list->isEmpty()) {
            queue_.processNextFile();
            if (queue_.passRunning())
                return true;
        }
    }
    // False means every step has been used up with no pass running.
    return false;
}

} // namespace kv
