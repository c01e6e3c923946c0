/*
 * Handles the Tune and Resize boxes: Tune stores its selection and sets the matching TuneArgs,
 * Resize records in the window session that a width was picked by hand, and both end with the
 * entry update.
 */
#include "state/rules/PictureRules.h"

#include "app/AppContext.h"
#include "app/SettingsKeys.h"
#include "encoder/PictureOptions.h"
#include "state/JobState.h"
#include "state/PanelModel.h"
#include "state/WindowSession.h"

namespace kv {

void tuneBoxChange(AppContext& ctx, const EntryUpdate& updateEntry) {
    const int item = ctx.panel.TuneBox.itemIndex();
    if (item >= 0 && item <= 2)
        writeSetting(ctx.settings, SettingsKeys::Tune, item).reportedByHandler();
    ctx.job.pieces.TuneArgs = tuneOption(item);
    if (updateEntry)
        updateEntry();
}

void resizeBoxChange(AppContext& ctx, const EntryUpdate& updateEntry) {
    if (ctx.session)
        ctx.session->ResizeChosen = true;
    if (updateEntry)
        updateEntry();
}

} // namespace kv
