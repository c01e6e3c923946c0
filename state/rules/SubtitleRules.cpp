/*
 * Panel handlers for the subtitle controls. The group choice is stored as KeepSub and decides
 * which subtitle boxes can be used. A language change stores DefaultSubLang, moves SrtLangBox to
 * the same index and then runs the optional entry update. A picked .srt path goes into
 * ExternalSubEdit and then through that edit's change handler, so the hint follows.
 */
#include "state/rules/SubtitleRules.h"

#include "app/AppContext.h"
#include "app/SettingsKeys.h"
#include "state/PanelModel.h"

namespace kv {

namespace {

// SubtitleGroup's items.
enum SubtitleChoice { KeepOwn = 0, KeepEvery = 1, Disable = 2, UseExternal = 3 };

} // namespace

void subtitleGroupClick(AppContext& ctx) {
    PanelModel& panel = ctx.panel;
    const int choice = panel.SubtitleGroup.itemIndex();
    // Any index outside 0..3, such as -1 with nothing selected, stores nothing and leaves every
    // enabled state as it is.
    if (choice < KeepOwn || choice > UseExternal)
        return;
    writeSetting(ctx.settings, SettingsKeys::KeepSub, choice).reportedByHandler();

    // Only keeping the source's own subtitles or using an external file allows a default or burned
    // subtitle. For keep-every or disable, both boxes are cleared before they are disabled, so no
    // hidden tick stays behind.
    const bool boxesEnabled = choice == KeepOwn || choice == UseExternal;
    if (!boxesEnabled) {
        panel.MakeItDefaultBox.setChecked(false);
        panel.BurnDefaultSubBox.setChecked(false);
    }
    panel.MakeItDefaultBox.setEnabled(boxesEnabled);
    panel.BurnDefaultSubBox.setEnabled(boxesEnabled);
    panel.ExternalSubEdit.setEnabled(choice == UseExternal);
    panel.BrowseExternalSubBtn.setEnabled(choice == UseExternal);
}

void subtitleLangChange(AppContext& ctx, const EntryUpdate& updateEntry) {
    writeSetting(ctx.settings, SettingsKeys::DefaultSubLang, ctx.panel.SubtitleLang.text())
        .reportedByHandler();
    // Uses the same index in both boxes, which relies on SrtLangBox listing its codes in the same
    // order as SubtitleLang's names.
    ctx.panel.SrtLangBox.setItemIndex(ctx.panel.SubtitleLang.itemIndex());
    if (updateEntry)
        updateEntry();
}

void browseExternalSubBtnClick(AppContext& ctx, const QString& chosenPath) {
    if (chosenPath.isEmpty())
        return;
    ctx.panel.ExternalSubEdit.setText(chosenPath);
    // Calls the edit's change handler directly, so a picked path updates the hint just as a typed
    // one would.
    externalSubEditChange(ctx);
}

void externalSubEditChange(AppContext& ctx) {
    const QString text = ctx.panel.ExternalSubEdit.text();
    if (!text.isEmpty())
        ctx.panel.ExternalSubEdit.setHint(text);
}

} // namespace kv
