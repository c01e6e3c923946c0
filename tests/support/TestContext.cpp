/*
 * Wires a complete AppContext over the struct's own members: the constructor sets the program
 * folder, a fixed log clock, the session and the job display. takeInputs and build copy the
 * panel's choices into the job first.
 */
#include "tests/support/TestContext.h"

#include "state/JobInputsFromPanel.h"
#include "state/rules/PanelJobDisplay.h"

namespace kv::test {

TestContext::TestContext()
    : settings(dir.filePath(QStringLiteral("kv.ini"))),
      log(dir.filePath(QStringLiteral("log.txt"))), ctx{panel, job, settings, log, lang, messages} {
    job.AppFolder = dir.path() + QLatin1Char('/');
    log.setClock([] { return QStringLiteral("12:00:00"); });
    ctx.session = &session;
    job.display = panelJobDisplay(ctx);
}

AppContext& TestContext::takeInputs() {
    job.inputs = jobInputsFromPanel(panel, &session);
    return ctx;
}

BuildContext TestContext::build() {
    takeInputs();
    // The hook reads ctx.captureArchiveSettings each time it runs, so a hook set after build()
    // still runs.
    return {job, log, lang, [this] {
                if (ctx.captureArchiveSettings)
                    ctx.captureArchiveSettings();
            }};
}

} // namespace kv::test
