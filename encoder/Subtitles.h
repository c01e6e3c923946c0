#pragma once

#include "encoder/AudioArgs.h"

#include <QString>
#include <QStringList>

namespace kv {

struct AppContext;
struct CommandPieces;
struct SourceFacts;

// The subtitle step itself is chooseSubtitles (encoder/EncoderSteps.h).

// The first text stream (1-based, as text) in `language` that is not
// Teletext; empty when there is none.
QString ownLanguageSubtitle(const SourceFacts& facts, const QString& language);

// The encoder arguments of the external subtitle: "--srt-file", the path as
// one unaltered argument, then the fixed options. Empty without one.
QStringList externalSubArguments(const CommandPieces& pieces);
// The same as the run log shows it: --srt-file "path" --srt-codeset UTF-8 ...
QString externalSubLogText(const CommandPieces& pieces);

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
