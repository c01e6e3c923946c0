#pragma once

#include "app/SettingsKeys.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace kv {

struct AppContext;
class PanelModel;

// What the settings handlers need from other parts of the program. Every
// hook is optional: an empty one does nothing.
struct SettingsHooks {
    // GeneralUpdateVideoSettings: capture the panel into the selected entry.
    std::function<void()> recapture;
    // FillAudioBitrateList: refill ABitrateBox for the chosen codec and
    // select "192 Kbps".
    std::function<void()> fillAudioBitrateList;
    // A PresetsBox entry's profile panel routine. `enablingOnly` is true at
    // start-up, where the routine sets enabled states only: ticks, selections
    // and values come from the settings file, which already reflects the
    // user's last profile choice.
    std::function<void(int profile, bool enablingOnly)> profilePreparation;
    // The spin value rule of ticking (true) or clearing (false)
    // OriginalBitrateBox; runs before AutoBitrateBox is cleared.
    std::function<void(bool checked)> originalBitrateSpin;
    // SubtitleGroupClick: stores KeepSub and sets the enabled states that
    // follow the choice. Without it the handler stores KeepSub alone.
    std::function<void()> subtitleGroupEnabling;
};

// The panel's fixed item lists, ranges and design selections. Runs before
// the settings are read and before the language table is applied.
// `languageNames` are the 186 names of AudioLang and SubtitleLang,
// `languageCodes` their three-letter codes for SrtLangBox.
void initialisePanelItems(PanelModel& panel, const QStringList& languageNames,
                          const QStringList& languageCodes);

// Sets every settings writer as its control's handler (DecombBoxClick writes
// "Decomb", ...), plus the key-less handlers of MakeItDefaultBox,
// BurnDefaultSubBox, ResizeBox, MixdownBox and the bitrate spin's arrows.
// The handlers are the panel's rules (state/rules/*Rules.h) wherever one
// exists. The hooks are copied.
void installSettingsHandlers(AppContext& ctx, const SettingsHooks& hooks);

// The first half of the start-up reading order: Format .. ARippingMode.
// Handlers must be installed: a box checked from the file writes its key
// back, as a user's click would.
void readSettingsFirstHalf(AppContext& ctx, const SettingsHooks& hooks);

// The second half: Tune .. the default languages. `interfaceLanguage` is the
// interface language name chosen at start (the default language scan looks
// for it among AudioLang's names). Returns false when a stored Presets value
// lay outside "0".."14" (the panel then shows the Normal profile).
bool readSettingsSecondHalf(AppContext& ctx, const SettingsHooks& hooks,
                            const QString& interfaceLanguage);

// OutPutFolderBtnClick / AOutPutFolderBtnClick after the folder dialog:
// an empty `chosenFolder` (dialog cancelled) changes nothing; a folder on an
// optical drive is refused with SPANEL 99; otherwise the folder (with a
// trailing "/") becomes the output folder, its key is written and the
// button's hint updated. Returns whether the folder was taken.
bool chooseOutputFolder(AppContext& ctx, bool audio, const QString& chosenFolder);
// The same judged against the given mount table text.
bool chooseOutputFolder(AppContext& ctx, bool audio, const QString& chosenFolder,
                        const QString& mountTable);

} // namespace kv
