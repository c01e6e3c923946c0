/*
 * Links the settings panel to kv.ini. initialisePanelItems fills the fixed lists, ranges and
 * captions, and installSettingsHandlers gives each control a handler that stores its key, applies
 * any panel rule and then calls the recapture hook. The two reading halves load the stored values
 * back onto the panel, the second also loading the output folders, preparing the stored profile
 * through a hook and preselecting the default languages. chooseOutputFolder applies and stores a
 * folder the user picked.
 */
#include "state/rules/SettingsPanel.h"

#include "app/AppContext.h"
#include "app/EntryPath.h"
#include "app/Language.h"
#include "app/LanguageTextNumbers.h"
#include "app/MessageSink.h"
#include "app/MountTable.h"
#include "app/ProgramHome.h"
#include "app/SettingsFile.h"
#include "app/SettingsKeys.h"
#include "state/JobState.h"
#include "state/PanelModel.h"
#include "state/WindowSession.h"
#include "state/rules/AudioRules.h"
#include "state/rules/BitrateRules.h"
#include "state/rules/PictureRules.h"
#include "state/rules/ProfileRules.h"
#include "state/rules/SubtitleRules.h"

#include <QDir>

#include <memory>

namespace kv {

namespace {

using Hooks = std::shared_ptr<const SettingsHooks>;

// An empty hook is skipped, so any SettingsHooks member may be left unset; the arguments are taken
// by value.
template <typename F, typename... Args> void call(const F& hook, Args... args) {
    if (hook)
        hook(args...);
}

// Scans from the end, so the last match wins: for the items English and English (UK) and the part
// English it returns 1; no match gives -1.
int lastContaining(const QStringList& items, const QString& part) {
    for (qsizetype i = items.size() - 1; i >= 0; --i) {
        if (items[i].contains(part))
            return int(i);
    }
    return -1;
}

// A folder already ending in a slash is kept as it is; otherwise one slash is appended, so stored
// and shown folders end alike.
QString withTrailingSlash(const QString& folder) {
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// The hint is the localized label, one space, then the folder.
QString folderHint(const AppContext& ctx, const QString& folder) {
    return ctx.lang.text(LangSection::SPANEL, spanel_text::kOutputFolderHint) + QLatin1Char(' ') +
           folder;
}

// Typed access to kv.ini for the handlers and start-up reading below.
class Keys {
public:
    // Holding a pointer keeps Keys a small copyable value that every handler lambda captures;
    // ctx.settings must outlive those handlers.
    explicit Keys(AppContext& ctx) : settings_(&ctx.settings) {}
    template <typename Type> typename Type::Value read(const SettingsKey<Type>& key) const {
        return readSetting(*settings_, key);
    }
    // A handler goes on with the panel's state when the file cannot be
    // written: the write-failure handler tells the user.
    template <typename Type>
    void store(const SettingsKey<Type>& key, const typename Type::Value& value) const {
        writeSetting(*settings_, key, value).reportedByHandler();
    }

private:
    SettingsFile* settings_;
};

} // namespace

// ---- Fixed items --------------------------------------------------------------

void initialisePanelItems(PanelModel& panel, const QStringList& languageNames,
                          const QStringList& languageCodes) {
    // Handlers stay blocked while the lists are filled, so setting up the items stores no key.
    HandlerBlock quiet(panel);
    // The entry number is the profile number: it is stored as Presets and mapped to a panel row by
    // the profile rules, so this order must not change.
    panel.PresetsBox.setItems({
        QStringLiteral("Normal profile"),
        QStringLiteral("High profile"),
        QStringLiteral("iPod"),
        QStringLiteral("iPhone & iPod touch"),
        QStringLiteral("iPad"),
        QStringLiteral("Android"),
        QStringLiteral("Android Tablet"),
        QStringLiteral("Apple TV"),
        QStringLiteral("Apple TV 2"),
        QStringLiteral("Apple TV 3"),
        QStringLiteral("Custom profile"),
        QStringLiteral("480p profile"),
        QStringLiteral("576p profile"),
        QStringLiteral("720p profile"),
        QStringLiteral("Windows Phone 8"),
    });
    // Entry 0 is MKV and entry 1 is MP4; that number is stored as Format.
    panel.FormatGroupBox.setItems({QStringLiteral("MKV"), QStringLiteral("MP4")});

    // The lowest value, 700, is also the bitrate the iPod profile imposes.
    panel.VBitrateSpin.setRange(700, 300000);
    panel.VBitrateSpin.setStep(100);
    panel.VBitrateSpin.setValue(2500);
    // The caption must match the first row of the plusLblClick cycle, and step 100 is the step
    // that caption names.
    panel.PlusLbl.setCaption(QStringLiteral("+ 100"));
    panel.GainSpin.setRange(-20, 20);
    panel.GainSpin.setStep(1);
    panel.GainSpin.setValue(0);

    panel.AutoBitrateBox.setCaption(QStringLiteral("Auto"));
    panel.OriginalBitrateBox.setCaption(QStringLiteral("Original bitrate"));
    panel.DecombBox.setCaption(QStringLiteral("Decomb"));
    panel.NoCropBox.setCaption(QStringLiteral("No Auto Crop"));
    panel.AlwaysMakeASampleBox.setCaption(QStringLiteral("Make a sample"));
    panel.KeepAllAudioBox.setCaption(QStringLiteral("Keep every audio"));
    panel.MakeAnArchiveChk.setCaption(QStringLiteral("Compress the film"));
    panel.DontConvertOnlineBox.setCaption(QStringLiteral("Don't convert online videos"));
    panel.DeleteFileBox.setCaption(
        QStringLiteral("Delete converted file after successful archive"));

    panel.ResizeBox.setItems({QStringLiteral("Original")});
    panel.ResizeBox.setItemIndex(0);
    panel.TuneBox.setItems(
        {QStringLiteral("None"), QStringLiteral("Film"), QStringLiteral("Animation")});
    // The entry numbers 0 AAC, 1 AC3 and 2 MP3 are stored as ACodec and decide, at start-up, how
    // far a stored ABitrate may reach.
    panel.AudioCodecBox.setItems(
        {QStringLiteral("AAC"), QStringLiteral("AC3"), QStringLiteral("MP3")});
    // The two name lists and SrtLangBox's code list are parallel, so one entry number selects the
    // same language in each.
    panel.AudioLang.setItems(languageNames);
    panel.SubtitleLang.setItems(languageNames);
    panel.SrtLangBox.setItems(languageCodes);
    // The entry number, 0 to 3, is stored as KeepSub.
    panel.SubtitleGroup.setItems(
        {QStringLiteral("Keep own subtitle"), QStringLiteral("Keep every subtitles"),
         QStringLiteral("Disable subtitles"), QStringLiteral("Use external")});
    panel.SplitBox.setItems({QStringLiteral("None"), QStringLiteral("100 MB"),
                             QStringLiteral("200 MB"), QStringLiteral("250 MB"),
                             QStringLiteral("600 MB"), QStringLiteral("650 MB"),
                             QStringLiteral("700 MB")});
    panel.SplitBox.setItemIndex(0);
    panel.MixdownBox.setItems({
        QStringLiteral("None"),
        QStringLiteral("Auto"),
        QStringLiteral("Mono"),
        QStringLiteral("Stereo"),
        QStringLiteral("Dolby Pro Logic II"),
        QStringLiteral("Dolby Surround"),
        QStringLiteral("5.1 channels"),
        QStringLiteral("6.1 channels"),
        QStringLiteral("7.1 channels"),
    });
    panel.MixdownBox.setItemIndex(4);
    panel.ARippingModeBox.setItems(
        {QStringLiteral("Album mode"), QStringLiteral("Multiple tracs mode")});
    // The ripping bitrates are a list of their own, separate from ABitrateBox; their entry number
    // is stored as AABitrate.
    panel.AABitrateBox.setItems({QStringLiteral("128 Kbps"), QStringLiteral("160 Kbps"),
                                 QStringLiteral("192 Kbps"), QStringLiteral("256 KBps"),
                                 QStringLiteral("320 Kbps")});
    panel.AABitrateBox.setItemIndex(0);
    panel.EncryptionBox.setItems({QStringLiteral("AES 128 bit"), QStringLiteral("AES 192 bit"),
                                  QStringLiteral("AES 256 bit")});
}

// ---- Handlers -----------------------------------------------------------------

void installSettingsHandlers(AppContext& ctx, const SettingsHooks& hooks) {
    // One shared copy of the hooks outlives the caller's argument and is held by every handler
    // that needs it.
    const Hooks h = std::make_shared<const SettingsHooks>(hooks);
    PanelModel& p = ctx.panel;
    const Keys keys(ctx);
    // Given as the entry update to the rule functions, so it runs after their own storing.
    const auto recapture = [h] { call(h->recapture); };

    // Handlers hold ctx and the panel by reference, so they may only fire while ctx is alive.
    p.FormatGroupBox.setHandler([&p, keys, recapture] {
        keys.store(SettingsKeys::Format, p.FormatGroupBox.itemIndex());
        recapture();
    });
    p.DecombBox.setHandler([&p, keys, recapture] {
        keys.store(SettingsKeys::Decomb, p.DecombBox.checked());
        recapture();
    });
    p.NoCropBox.setHandler([&p, keys, recapture] {
        keys.store(SettingsKeys::Noautocrop, p.NoCropBox.checked());
        recapture();
    });
    p.AlwaysMakeASampleBox.setHandler([&p, keys, recapture] {
        keys.store(SettingsKeys::AlwaysMakeASample, p.AlwaysMakeASampleBox.checked());
        recapture();
    });
    // The tick is stored before the rules run, and the rules may then clear Original bitrate and
    // lock the spin.
    p.AutoBitrateBox.setHandler([&ctx, &p, keys, recapture] {
        keys.store(SettingsKeys::AutoBitrate, p.AutoBitrateBox.checked());
        autoBitrateBoxRules(ctx);
        recapture();
    });
    // This handler does not run originalBitrateBoxRules: the spin is left to the
    // originalBitrateSpin hook, and Auto is cleared here.
    p.OriginalBitrateBox.setHandler([&p, keys, h, recapture] {
        const bool on = p.OriginalBitrateBox.checked();
        keys.store(SettingsKeys::OriginalBitrate, on);
        call(h->originalBitrateSpin, on);
        if (on)
            p.AutoBitrateBox.setChecked(false);
        recapture();
    });
    p.VBitrateSpin.setHandler([&p, keys, recapture] {
        // Stored as a whole number: a spin value of 2500.6 is written as 2501.
        keys.store(SettingsKeys::VBitrate, qRound(p.VBitrateSpin.value()));
        recapture();
    });
    p.GainSpin.setHandler([&ctx, recapture] { gainSpinChange(ctx, recapture); });

    // Kept without recapture because the two default-subtitle boxes reuse it: clicking them stores
    // KeepAllAudio from KeepAllAudioBox and sets AudioLang's enabling, with no entry update.
    const auto keepAllAudio = [&ctx] { keepAllAudioBoxClick(ctx); };
    p.KeepAllAudioBox.setHandler([keepAllAudio, recapture] {
        keepAllAudio();
        recapture();
    });
    p.MakeItDefaultBox.setHandler(keepAllAudio);
    p.BurnDefaultSubBox.setHandler(keepAllAudio);

    p.ABitrateBox.setHandler([&ctx, recapture] { aBitrateBoxChange(ctx, recapture); });
    p.AudioCodecBox.setHandler([&ctx, recapture] { audioCodecBoxChange(ctx, recapture); });
    // With the hook set, the hook alone handles the choice; otherwise only entries 0 to 3 are
    // stored.
    p.SubtitleGroup.setHandler([&p, keys, h, recapture] {
        const int choice = p.SubtitleGroup.itemIndex();
        // The program's SubtitleGroupClick stores KeepSub itself; storing it
        // here too would write the key twice.
        if (h->subtitleGroupEnabling)
            h->subtitleGroupEnabling();
        else if (choice >= 0 && choice <= 3)
            keys.store(SettingsKeys::KeepSub, choice);
        recapture();
    });
    p.AABitrateBox.setHandler([&p, keys, recapture] {
        // An index of -1, no selection, is not stored.
        const int index = p.AABitrateBox.itemIndex();
        if (index >= 0)
            keys.store(SettingsKeys::AABitrate, index);
        recapture();
    });
    p.ARippingModeBox.setHandler([&p, keys] {
        // Any entry but the first is stored as 1; this handler runs no recapture.
        keys.store(SettingsKeys::ARippingMode, p.ARippingModeBox.itemIndex() == 0 ? 0 : 1);
    });
    p.TuneBox.setHandler([&ctx, recapture] { tuneBoxChange(ctx, recapture); });
    p.MakeAnArchiveChk.setHandler([&p, keys, recapture] {
        const bool on = p.MakeAnArchiveChk.checked();
        // Split holds the archive tick; the split size and the password button are usable only
        // while it is ticked.
        keys.store(SettingsKeys::Split, on);
        p.SplitBox.setEnabled(on);
        p.PasswordBtn.setEnabled(on);
        recapture();
    });
    p.SplitBox.setHandler([&p, keys, recapture] {
        const int index = p.SplitBox.itemIndex();
        if (index >= 0)
            keys.store(SettingsKeys::SplitSize, index);
        recapture();
    });
    p.DontConvertOnlineBox.setHandler([&p, keys, recapture] {
        keys.store(SettingsKeys::DontConvertOV, p.DontConvertOnlineBox.checked());
        recapture();
    });
    p.ConvertAllVideoFilesBox.setHandler([&p, keys, recapture] {
        keys.store(SettingsKeys::ConvertAllVideoFiles, p.ConvertAllVideoFilesBox.checked());
        recapture();
    });
    p.PresetsBox.setHandler([&ctx, recapture] { presetsBoxChange(ctx, recapture); });
    p.AudioLang.setHandler([&p, keys, recapture] {
        keys.store(SettingsKeys::DefaultAudioLang, p.AudioLang.text());
        recapture();
    });
    p.SubtitleLang.setHandler([&ctx, recapture] { subtitleLangChange(ctx, recapture); });
    p.EncryptionBox.setHandler([&p, keys, recapture] {
        const int index = p.EncryptionBox.itemIndex();
        // Only the three listed strengths, 0 to 2, are stored.
        if (index >= 0 && index <= 2)
            keys.store(SettingsKeys::Encryption, index);
        recapture();
    });
    p.DeleteFileBox.setHandler([&p, keys, recapture] {
        keys.store(SettingsKeys::DeleteAfter, p.DeleteFileBox.checked());
        recapture();
    });

    // Key-less handlers that touch the panel.
    p.ResizeBox.setHandler([&ctx, recapture] { resizeBoxChange(ctx, recapture); });
    // Neither of these controls has a settings key here; each rule function ends with recapture as
    // its entry update.
    p.MixdownBox.setHandler([&ctx, recapture] { mixdownBoxChange(ctx, recapture); });
    // The spin's arrow buttons.
    p.VBitrateSpin.setArrowHandler([&ctx, recapture] { vBitrateSpinArrowClick(ctx, recapture); });
}

// ---- Reading at start-up --------------------------------------------------------

void readSettingsFirstHalf(AppContext& ctx, const SettingsHooks& hooks) {
    PanelModel& p = ctx.panel;
    const Keys keys(ctx);

    p.FormatGroupBox.setItemIndex(keys.read(SettingsKeys::Format));
    p.DecombBox.setChecked(keys.read(SettingsKeys::Decomb));
    p.NoCropBox.setChecked(keys.read(SettingsKeys::Noautocrop));
    p.AlwaysMakeASampleBox.setChecked(keys.read(SettingsKeys::AlwaysMakeASample));

    // The spin's enabling follows Auto alone here; the Original bitrate tick is restored without
    // running its rules.
    const bool autoBitrate = keys.read(SettingsKeys::AutoBitrate);
    p.AutoBitrateBox.setChecked(autoBitrate);
    p.VBitrateSpin.setEnabled(!autoBitrate);
    p.OriginalBitrateBox.setChecked(keys.read(SettingsKeys::OriginalBitrate));

    // The stored whole-number bitrate is restored whether or not the spin is locked.
    p.VBitrateSpin.setValue(keys.read(SettingsKeys::VBitrate));
    p.GainSpin.setValue(keys.read(SettingsKeys::Gain));

    const bool keepAll = keys.read(SettingsKeys::KeepAllAudio);
    // AudioLang is usable only while Keep every audio is clear, the same rule keepAllAudioBoxClick
    // applies.
    p.KeepAllAudioBox.setChecked(keepAll);
    p.AudioLang.setEnabled(!keepAll);

    const int codec = keys.read(SettingsKeys::ACodec);
    p.AudioCodecBox.setItemIndex(codec);
    // The hook rebuilds ABitrateBox for the codec just selected, so the codec must be set before
    // it runs.
    call(hooks.fillAudioBitrateList);
    // A number the rebuilt list does not reach keeps its entry 2 selected.
    const int bitrate = keys.read(SettingsKeys::ABitrate);
    // The AAC and MP3 lists end at entry 4 and the AC3 list at entry 7: a stored 6 is restored
    // under AC3 but ignored under AAC.
    const int lastBitrate = (codec == 0 || codec == 2) ? 4 : 7;
    if (bitrate >= 0 && bitrate <= lastBitrate && bitrate < p.ABitrateBox.count())
        p.ABitrateBox.setItemIndex(bitrate);

    const int keepSub = keys.read(SettingsKeys::KeepSub);
    // A negative stored choice leaves SubtitleGroup as it is.
    if (keepSub >= 0)
        p.SubtitleGroup.setItemIndex(keepSub);

    const int cdBitrate = keys.read(SettingsKeys::AABitrate);
    if (cdBitrate >= 0)
        p.AABitrateBox.setItemIndex(cdBitrate);

    p.ARippingModeBox.setItemIndex(keys.read(SettingsKeys::ARippingMode));
}

namespace {

// Loads both output folders into the job and their hints onto the buttons; an empty audio folder
// is replaced by the program home's music folder, which is created and stored.
void readOutputFolders(AppContext& ctx) {
    const Keys keys(ctx);
    JobState& job = ctx.job;
    PanelModel& p = ctx.panel;

    // A relative folder in kv.ini is relative to the program folder.
    job.VideoOutputFolder = absolutePathIn(job.AppFolder, keys.read(SettingsKeys::Outputfolder));
    // An empty video folder means output beside each source, and the hint says so.
    p.OutPutFolderBtn.setHint(
        job.VideoOutputFolder.isEmpty()
            ? ctx.lang.text(LangSection::SPANEL, spanel_text::kOutputFolderBesideSource)
            : folderHint(ctx, job.VideoOutputFolder));

    job.AudioOutputFolder = absolutePathIn(job.AppFolder, keys.read(SettingsKeys::AOutputfolder));
    if (job.AudioOutputFolder.isEmpty()) {
        const QString downloads = programHomeFor(job.AppFolder).musicFolder;
        QDir().mkpath(downloads);
        job.AudioOutputFolder = downloads;
        // Storing it makes the next start read this folder instead of building it again.
        keys.store(SettingsKeys::AOutputfolder, downloads);
    }
    p.AOutPutFolderBtn.setHint(folderHint(ctx, job.AudioOutputFolder));
}

// The stored default languages, or the interface language for an empty one.
void preselectDefaultLanguages(AppContext& ctx, const QString& interfaceLanguage) {
    const Keys keys(ctx);
    PanelModel& p = ctx.panel;
    // An empty name is contained in every entry; it names no language.
    if (interfaceLanguage.isEmpty())
        return;
    const QString audio = keys.read(SettingsKeys::DefaultAudioLang);
    const QString subtitle = keys.read(SettingsKeys::DefaultSubLang);
    const QStringList names = p.AudioLang.items();
    // Every entry containing the interface language is visited, so the last one decides: with that
    // language in entries 3 and 7 and no stored names, both boxes end on entry 7.
    for (int r = 0; r < names.size(); ++r) {
        if (!names[r].contains(interfaceLanguage))
            continue;
        // A stored name other than the interface language picks the last entry containing it, the
        // same result in every pass.
        const int audioIndex = (audio.isEmpty() || audio == interfaceLanguage)
                                   ? r
                                   : lastContaining(p.AudioLang.items(), audio);
        if (audioIndex >= 0)
            p.AudioLang.setItemIndex(audioIndex);
        // SrtLangBox lists codes, so it follows SubtitleLang's entry number.
        const int subIndex = (subtitle.isEmpty() || subtitle == interfaceLanguage)
                                 ? r
                                 : lastContaining(p.SubtitleLang.items(), subtitle);
        // No match leaves both subtitle boxes unchanged.
        if (subIndex >= 0) {
            p.SubtitleLang.setItemIndex(subIndex);
            p.SrtLangBox.setItemIndex(subIndex);
        }
    }
}

} // namespace

bool readSettingsSecondHalf(AppContext& ctx, const SettingsHooks& hooks,
                            const QString& interfaceLanguage) {
    PanelModel& p = ctx.panel;
    const Keys keys(ctx);

    p.TuneBox.setItemIndex(keys.read(SettingsKeys::Tune));

    // The archive box's click handler runs in any case: it sets the enabled
    // states and writes Split back.
    const bool archive = keys.read(SettingsKeys::Split);
    // Either branch leads to the handler, which enables SplitBox and PasswordBtn from the tick and
    // writes Split back.
    if (p.MakeAnArchiveChk.checked() == archive)
        p.MakeAnArchiveChk.click();
    else
        p.MakeAnArchiveChk.setChecked(archive);

    const int split = keys.read(SettingsKeys::SplitSize);
    if (split >= 0)
        p.SplitBox.setItemIndex(split); // beyond the last entry: no selection

    readOutputFolders(ctx);

    p.DontConvertOnlineBox.setChecked(keys.read(SettingsKeys::DontConvertOV));
    p.ConvertAllVideoFilesBox.setChecked(keys.read(SettingsKeys::ConvertAllVideoFiles));

    // A value outside the profiles shows and prepares the Normal profile.
    int profile = keys.read(SettingsKeys::Presets);
    // The return value tells the caller whether the stored number was used; a negative one is
    // replaced by 0.
    const bool storedProfileValid = profile >= 0;
    if (!storedProfileValid)
        profile = 0;
    p.PresetsBox.setItemIndex(profile);
    // The profile hook runs after PresetsBox shows the profile, with true as its second argument.
    call(hooks.profilePreparation, profile, true);

    preselectDefaultLanguages(ctx, interfaceLanguage);
    return storedProfileValid;
}

// ---- Output folder choice -------------------------------------------------------

bool chooseOutputFolder(AppContext& ctx, bool audio, const QString& chosenFolder) {
    // An empty choice returns false before the system mount table is read.
    if (chosenFolder.isEmpty())
        return false;
    return chooseOutputFolder(ctx, audio, chosenFolder, systemMountTable());
}

bool chooseOutputFolder(AppContext& ctx, bool audio, const QString& chosenFolder,
                        const QString& mountTable) {
    if (chosenFolder.isEmpty())
        return false;
    // A folder on an optical drive is refused with a message; nothing is stored and false is
    // returned.
    if (isOnOpticalDrive(chosenFolder, mountTable)) {
        ctx.messages.show(ctx.lang.text(LangSection::SPANEL, spanel_text::kOutputFolderOnDisc));
        return false;
    }
    // The folder is made absolute and given a trailing slash before it is stored and shown.
    const QString folder = withTrailingSlash(absoluteEntryPath(chosenFolder));
    const Keys keys(ctx);
    // The audio flag picks which job folder, settings key and button hint change; the other folder
    // is left untouched.
    if (audio) {
        ctx.job.AudioOutputFolder = folder;
        keys.store(SettingsKeys::AOutputfolder, folder);
        ctx.panel.AOutPutFolderBtn.setHint(folderHint(ctx, folder));
    } else {
        ctx.job.VideoOutputFolder = folder;
        keys.store(SettingsKeys::Outputfolder, folder);
        ctx.panel.OutPutFolderBtn.setHint(folderHint(ctx, folder));
    }
    return true;
}

} // namespace kv
