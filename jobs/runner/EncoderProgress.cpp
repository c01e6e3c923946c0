#include "jobs/runner/EncoderProgress.h"

#include "app/AppContext.h"
#include "state/PanelModel.h"

namespace kv {

std::optional<QString> encoderProgressText(const QString& line) {
    if (!line.contains(QLatin1String("fps, avg")))
        return std::nullopt;
    const qsizetype comma = line.indexOf(QLatin1Char(','));
    const qsizetype percent = line.indexOf(QLatin1Char('%'));
    if (percent < comma)
        return QString();
    return line.mid(comma + 1, percent - comma);
}

void cpRead(AppContext& ctx, const QString& line, bool startsOnNewLine) {
    Control& rows = ctx.panel.ProcessListBox;
    if (line == QLatin1String("\f")) {
        rows.clearItems();
        return;
    }
    // Only the line being written when the output arrived is looked at;
    // lines behind a line feed of the same arrival are not.
    if (startsOnNewLine)
        return;
    if (rows.count() == 0)
        rows.addItem(line);
    else
        rows.setItem(rows.count() - 1, line);

    if (const auto progress = encoderProgressText(line))
        ctx.panel.ConvertProgressLbl.setCaption(*progress);
}

} // namespace kv
