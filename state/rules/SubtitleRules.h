#pragma once

#include "state/rules/EntryUpdate.h"

#include <QString>

namespace kv {

struct AppContext;

// SubtitleGroupClick: stores `KeepSub` and enables the controls that suit the
// choice.
void subtitleGroupClick(AppContext& ctx);
// SubtitleLangChange: stores `DefaultSubLang`, moves SrtLangBox to the same
// entry, then the entry update.
void subtitleLangChange(AppContext& ctx, const EntryUpdate& updateEntry = {});
// BrowseExternalSubBtnClick, after the view's file dialog ("Srt Files|*.srt"):
// `chosenPath` is the picked file, empty when the dialog was cancelled.
void browseExternalSubBtnClick(AppContext& ctx, const QString& chosenPath);
// ExternalSubEditChange: the hint repeats a non-empty path.
void externalSubEditChange(AppContext& ctx);

} // namespace kv
