/*
 * Builds the JobDisplay hooks through which a running job writes onto the panel: cut times into
 * the start and stop edits, a size list into ResizeBox, a bitrate into VBitrateSpin and a tick of
 * Keep every audio. Each hook holds the panel or the context by reference, so none may run after
 * ctx is gone. panelJobDisplayWhile wraps every hook in a check of a predicate the caller
 * supplies.
 */
#include "state/rules/PanelJobDisplay.h"

#include "app/AppContext.h"
#include "state/PanelModel.h"
#include "state/rules/AudioRules.h"

namespace kv {

JobDisplay panelJobDisplay(AppContext& ctx) {
    JobDisplay d;
    PanelModel& panel = ctx.panel;
    d.cutTimes = [&panel](const QString& start, const QString& stop) {
        panel.StartEdit.setText(start);
        panel.StopEdit.setText(stop);
    };
    d.sizeList = [&panel](const QStringList& items) {
        panel.ResizeBox.setEnabled(true);
        panel.ResizeBox.setItems(items);
        panel.ResizeBox.setItemIndex(0);
    };
    d.sizeListDisabled = [&panel] { panel.ResizeBox.setEnabled(false); };
    d.videoBitrate = [&panel](double value) { panel.VBitrateSpin.setValue(value); };
    // Ticked with exactly one run of its click handler, whether or not a
    // view has wired that handler to the box.
    d.keepAllAudioTicked = [&ctx] {
        {
            HandlerBlock block(ctx.panel);
            ctx.panel.KeepAllAudioBox.setChecked(true);
        }
        keepAllAudioBoxClick(ctx);
    };
    return d;
}

JobDisplay panelJobDisplayWhile(AppContext& ctx, std::function<bool()> shown) {
    JobDisplay d = panelJobDisplay(ctx);
    auto guard = [shown](auto hook) {
        return [shown, hook](auto&&... args) {
            // The predicate is asked at each call, not when the display is built, so a job that
            // ends after the panel has moved to another entry writes nothing.
            if (shown())
                hook(args...);
        };
    };
    d.cutTimes = guard(d.cutTimes);
    d.sizeList = guard(d.sizeList);
    d.sizeListDisabled = guard(d.sizeListDisabled);
    d.videoBitrate = guard(d.videoBitrate);
    d.keepAllAudioTicked = guard(d.keepAllAudioTicked);
    return d;
}

} // namespace kv
