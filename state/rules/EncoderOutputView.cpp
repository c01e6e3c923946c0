#include "state/rules/EncoderOutputView.h"

#include "app/AppContext.h"
#include "jobs/runner/EncoderProgress.h"
#include "state/PanelModel.h"

namespace kv {
std::optional<QString> cpRead(AppContext& ctx, const QString& line, bool startsOnNewLine) {
    Control& rows = ctx.panel.ProcessListBox;
    if (line == QLatin1String("\f")) {
        rows.clearItems();
        return std::nullopt;
    }
    // Only the line being written when the output arrived is looked at;
    // lines behind a line feed of the same arrival are not.
    if (startsOnNewLine)
        return std::nullopt;
    if (rows.count() == 0)
        rows.addItem(line);
    else
        rows.setItem(rows.count() - 1, line);

    const std::optional<QString> progress = encoderProgressText(line);
    if (progress)
        ctx.panel.ConvertProgressLbl.setCaption(*progress);
    return progress;
}

} // namespace kv
