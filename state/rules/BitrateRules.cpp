/*
 * Keeps the panel's bitrate controls consistent: ticking Auto or Original bitrate clears the
 * other, Auto locks VBitrateSpin, Original bitrate loads the spin from the job's source facts or
 * encoder pieces, and the spin's arrows, the rounding label and the step label change the spin
 * directly. None of these functions writes a setting.
 */
#include "state/rules/BitrateRules.h"

#include "app/AppContext.h"
#include "encoder/VideoBitrate.h"
#include "state/JobState.h"
#include "state/PanelModel.h"

#include <array>

namespace kv {

void autoBitrateBoxRules(AppContext& ctx) {
    PanelModel& panel = ctx.panel;
    if (panel.AutoBitrateBox.checked()) {
        panel.OriginalBitrateBox.setChecked(false);
        panel.VBitrateSpin.setEnabled(false);
    } else {
        panel.VBitrateSpin.setEnabled(true);
    }
}

void originalBitrateBoxRules(AppContext& ctx) {
    PanelModel& panel = ctx.panel;
    const QString& args = ctx.job.pieces.VideoBitrateArgs;
    const QString& source = ctx.job.facts.SourceVideoBitrate;
    if (panel.OriginalBitrateBox.checked()) {
        // Both strings must be non-empty; the source's rate wins, then the rate parsed from the
        // args, then kUnknownSourceBitrate.
        if (!source.isEmpty() && !args.isEmpty())
            panel.VBitrateSpin.setValue(
                sourceRate(source).value_or(sourceRate(args).value_or(kUnknownSourceBitrate)));
        panel.AutoBitrateBox.setChecked(false);
    } else if (!args.isEmpty()) {
        panel.VBitrateSpin.setValue(sourceRate(args).value_or(kUnknownSourceBitrate));
    }
}

void vBitrateSpinArrowClick(AppContext& ctx, const EntryUpdate& updateEntry) {
    ctx.panel.AutoBitrateBox.setChecked(false);
    if (updateEntry)
        updateEntry();
}

void roundBitrateClick(PanelModel& panel) {
    panel.VBitrateSpin.setValue(roundBitrate(wholeBitrate(panel.VBitrateSpin.value())));
}

void plusLblClick(PanelModel& panel) {
    struct Row {
        const char* caption;
        const char* next;
        int step;
    };
    static constexpr std::array<Row, 4> kCycle{{
        {"+ 100", "+ 1000", 1000},
        {"+ 1000", "+ 10000", 10000},
        {"+ 10000", "+ 100000", 100000},
        {"+ 100000", "+ 100", 100},
    }};
    // A caption outside the table changes nothing; for example "+ 100" becomes "+ 1000" and the
    // step becomes 1000, so the caption always names the step that the next click replaces.
    for (const Row& row : kCycle) {
        if (panel.PlusLbl.caption() == QLatin1String(row.caption)) {
            panel.PlusLbl.setCaption(QLatin1String(row.next));
            panel.VBitrateSpin.setStep(row.step);
            return;
        }
    }
}

} // namespace kv
