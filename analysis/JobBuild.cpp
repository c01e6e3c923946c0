/*
 * Bundles a job's state, run log and language table with the archive-settings hook for the
 * builders.
 */
#include "analysis/JobBuild.h"

#include "app/AppContext.h"

namespace kv {

BuildContext jobBuild(AppContext& ctx) {
    // The hook holds ctx by reference, so the BuildContext must not outlive ctx; an unset hook is
    // skipped.
    return {ctx.job, ctx.log, ctx.lang, [&ctx] {
                if (ctx.captureArchiveSettings)
                    ctx.captureArchiveSettings();
            }};
}

} // namespace kv
