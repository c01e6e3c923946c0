/*
 * Copies settings between the video settings panel and a TData record, in both directions.
 * getVideoParam reads each control into a record, setVideoParam writes a record back to the
 * controls, and the two General functions do this for the list's selected entry. For its whole
 * run, setVideoParam holds a ConversionList recapture guard and a settings write hold.
 * generalUpdateVideoSettings checks recaptureSuppressed and returns early, so control handlers
 * fired during an apply do not capture the half-applied panel into the entry.
 */
#include "list/VideoParam.h"

#include "app/AppContext.h"
#include "app/Language.h"
#include "app/LanguageTextNumbers.h"
#include "app/RunLog.h"
#include "app/SettingsFile.h"
#include "list/ConversionList.h"
#include "list/TData.h"
#include "state/JobState.h"
#include "state/PanelModel.h"
#include "state/WindowSession.h"
#include "state/rules/AudioRules.h"

#include <cmath>

namespace kv {

namespace {

// The widths ResizeBox offers, by item; item 0 keeps the source width.
constexpr int kResizeWidths[] = {0, 240, 320, 640, 720, 1280, 1920, 2048, 3840, 4096, 7680};
// Must equal the length of kResizeWidths; resizeItemOf and the count clamp in setVideoParam rely
// on it.
constexpr int kResizeItemCount = 11;
// The rates of ABitrateBox by item, in kbit/s.
constexpr int kAudioBitrates[] = {128, 160, 192, 256, 320, 384, 448, 640};

// Maps a width back to its ResizeBox item, e.g. 1280 gives 5; a width the table does not hold
// gives -1.
int resizeItemOf(int width) {
    for (int i = 0; i < kResizeItemCount; ++i)
        if (kResizeWidths[i] == width)
            return i;
    return -1;
}

int audioBitrateItemOf(int kbps) {
    for (int i = 0; i < 8; ++i)
        if (kAudioBitrates[i] == kbps)
            return i;
    return -1;
}

// setVideoParam uses the localised original-size text for item 0, so it calls this only for items
// 1 and up, e.g. 3 gives "640 px".
QString resizeItemText(int item) {
    return item == 0 ? QStringLiteral("Original")
                     : QStringLiteral("%1 px").arg(kResizeWidths[item]);
}

const QString kNoTime = QStringLiteral("00:00:00");

} // namespace

void getVideoParam(AppContext& ctx, TData& d) {
    PanelModel& p = ctx.panel;
    d.FileName = ctx.job.CurrentSource;
    d.Presets = p.PresetsBox.itemIndex();
    d.FileFormat = p.FormatGroupBox.itemIndex();
    // The spin's value is rounded to the nearest whole kbit/s.
    d.VideoBitrate = int(std::lround(p.VBitrateSpin.value()));
    // When both bitrate boxes are ticked, both flags are stored as false.
    d.AutoBitrate = p.AutoBitrateBox.checked() && !p.OriginalBitrateBox.checked();
    d.OriginalBitrate = p.OriginalBitrateBox.checked() && !p.AutoBitrateBox.checked();
    d.ResizeBoxCount = p.ResizeBox.count();

    // Labels read like "1280 px"; the suffix is cut so that the number parses. A label such as the
    // original-size text does not parse and becomes width 0.
    QString resizeText = p.ResizeBox.text();
    const qsizetype px = resizeText.indexOf(QLatin1String(" px"));
    if (px >= 0)
        resizeText.truncate(px);
    bool isNumber = false;
    int width = resizeText.toInt(&isNumber);
    if (!isNumber)
        width = 0;
    // A width missing from the table leaves the record's earlier Resize as it was.
    if (resizeItemOf(width) >= 0)
        d.Resize = width;

    d.Decomb = p.DecombBox.checked();
    d.NoCrop = p.NoCropBox.checked();
    d.Tune = p.TuneBox.itemIndex();
    d.AlwaysMakeASample = p.AlwaysMakeASampleBox.checked();
    d.AudioCodec = p.AudioCodecBox.itemIndex();
    const int bitrateItem = p.ABitrateBox.itemIndex();
    // An index outside the eight-rate table, such as -1 with nothing chosen, keeps the previous
    // AudioBitrate.
    if (bitrateItem >= 0 && bitrateItem < 8)
        d.AudioBitrate = kAudioBitrates[bitrateItem];
    d.AudioLang = p.AudioLang.text();
    d.KeepAllAudio = p.KeepAllAudioBox.checked();
    d.SubtitleLang = p.SubtitleLang.text();
    d.SubSettings = p.SubtitleGroup.itemIndex();
    d.ExtSub = p.ExternalSubEdit.text();
    d.Compress = p.MakeAnArchiveChk.checked();
    d.SplitSize = p.SplitBox.itemIndex();
    d.EncryptionType = p.EncryptionBox.itemIndex();
    d.DeleteAfterC = p.DeleteFileBox.checked();
    d.DontConvertOnlineV = p.DontConvertOnlineBox.checked();
    // The cut window's confirmed times reach every later capture until it
    // confirms "00:00:00" again.
    if (ctx.session && ctx.session->CutStartTime != kNoTime)
        d.StartTime = ctx.session->CutStartTime;
    if (ctx.session && ctx.session->CutStopTime != kNoTime)
        d.StopTime = ctx.session->CutStopTime;

    ctx.log.writeFile();
}

void setVideoParam(AppContext& ctx, TData& d) {
    ConversionList::RecaptureGuard guard(ctx.list);
    // The handlers that run here must not store an entry's values as the
    // user's settings.
    const SettingsFile::WriteHold hold(ctx.settings);
    PanelModel& p = ctx.panel;

    ctx.job.CurrentSource = d.FileName;
    // A preset index outside 0..14 falls back to item 10.
    p.PresetsBox.setItemIndex(d.Presets >= 0 && d.Presets <= 14 ? d.Presets : 10);
    p.FormatGroupBox.setItemIndex(d.FileFormat);
    p.VBitrateSpin.setValue(d.VideoBitrate);
    p.AutoBitrateBox.setChecked(d.AutoBitrate);
    p.OriginalBitrateBox.setChecked(d.OriginalBitrate);

    // The clamp is written into the record itself, so a stored count above 11 stays corrected for
    // later uses.
    if (d.ResizeBoxCount > kResizeItemCount)
        d.ResizeBoxCount = kResizeItemCount;
    QStringList sizes;
    // Rebuilds ResizeBox with as many items as it held at capture, e.g. a count of 4 gives
    // original, 240 px, 320 px and 640 px.
    for (int i = 0; i < d.ResizeBoxCount; ++i)
        sizes.append(i == 0 ? ctx.lang.text(LangSection::SPANEL, spanel_text::kOriginalSize)
                            : resizeItemText(i));
    p.ResizeBox.setItems(sizes);
    p.ResizeBox.setItemIndex(resizeItemOf(d.Resize));

    p.DecombBox.setChecked(d.Decomb);
    p.NoCropBox.setChecked(d.NoCrop);
    p.TuneBox.setItemIndex(d.Tune);
    p.AlwaysMakeASampleBox.setChecked(d.AlwaysMakeASample);

    p.AudioCodecBox.setItemIndex(d.AudioCodec >= 0 && d.AudioCodec <= 2 ? d.AudioCodec : 0);
    // The rate list is refilled for the codec just set before a rate is chosen, because the rate
    // is picked by its item index within that list.
    fillAudioBitrateList(p);
    // A rate the codec does not offer keeps the list's own choice.
    const int bitrateItem = audioBitrateItemOf(d.AudioBitrate);
    if (bitrateItem >= 0 && bitrateItem < p.ABitrateBox.count())
        p.ABitrateBox.setItemIndex(bitrateItem);

    p.AudioLang.setText(d.AudioLang);
    p.KeepAllAudioBox.setChecked(d.KeepAllAudio);
    p.SubtitleLang.setText(d.SubtitleLang);
    // A subtitle setting outside 0..3 leaves the group's current item.
    if (d.SubSettings >= 0 && d.SubSettings <= 3)
        p.SubtitleGroup.setItemIndex(d.SubSettings);

    p.ExternalSubEdit.setText(d.ExtSub);
    p.MakeAnArchiveChk.setChecked(d.Compress);
    p.SplitBox.setItemIndex(d.SplitSize);
    p.EncryptionBox.setItemIndex(d.EncryptionType);
    p.DeleteFileBox.setChecked(d.DeleteAfterC);
    p.DontConvertOnlineBox.setChecked(d.DontConvertOnlineV);

    p.StartEdit.setText(d.StartTime);
    p.StopEdit.setText(d.StopTime);

    // The bitrate boxes' handlers may have moved the spin (ticking "Original
    // bitrate" sets it from the source); the panel must show the record.
    p.AutoBitrateBox.setChecked(d.AutoBitrate);
    p.OriginalBitrateBox.setChecked(d.OriginalBitrate);
    p.VBitrateSpin.setValue(d.VideoBitrate);
}

void generalUpdateVideoSettings(AppContext& ctx) {
    ConversionList* list = ctx.list;
    if (!list || list->recaptureSuppressed())
        return;
    const int selected = list->selectedIndex();
    if (selected < 0)
        return;
    getVideoParam(ctx, list->record(selected));
}

void generalSetVideoSettings(AppContext& ctx) {
    ConversionList* list = ctx.list;
    if (!list)
        return;
    const int selected = list->selectedIndex();
    if (selected < 0)
        return;
    setVideoParam(ctx, list->record(selected));
}

} // namespace kv
