/*
 * Builds the panel and conversion list that the list tests run against. It fills each choice
 * control with its items, sets the shipped defaults, and only then installs handlers, so setup
 * never fires them. Re-capturing controls bump `recaptures` and call generalUpdateVideoSettings on
 * the shared context. The other controls only bump `otherHandlerRuns`. The two bitrate boxes also
 * clear each other and move the spin. `list` is bound to the panel's file list box, and the
 * context points at it, so list operations and handlers reach the same entries.
 */
#include "tests/list/ListFixture.h"

#include "list/VideoParam.h"

#include <QFile>

namespace kv::test {

namespace {
// Appends prefix plus index for 0 to n-1, so ("mix", 3) gives mix0, mix1, mix2. An n of zero or
// less gives an empty list.
QStringList numbered(const QString& prefix, int n) {
    QStringList items;
    for (int i = 0; i < n; ++i)
        items.append(prefix + QString::number(i));
    return items;
}
} // namespace

// This relies on `t` being declared before `list` in the struct, so the panel's list box exists
// when the list binds to it.
ListFixture::ListFixture() : list(t.panel.lbVideoFiles) {
    // List operations and the recapture handler reach the list only through this pointer in the
    // context.
    t.ctx.list = &list;
    PanelModel& p = t.panel;
    p.PresetsBox.setItems({"Normal profile", "High profile", "iPod", "iPhone & iPod touch", "iPad",
                           "Android", "Android Tablet", "Apple TV", "Apple TV 2", "Apple TV 3",
                           "Custom profile", "480p profile", "576p profile", "720p profile",
                           "Windows Phone 8"});
    p.FormatGroupBox.setItems({"MKV", "MP4"});
    p.VBitrateSpin.setRange(700, 300000);
    p.VBitrateSpin.setValue(2000);
    p.TuneBox.setItems({"None", "Film", "Animation"});
    p.AudioCodecBox.setItems({"AAC", "AC3", "MP3"});
    p.AudioLang.setItems({"English", "German", "French", "Zulu"});
    p.SubtitleLang.setItems({"English", "German", "French", "Zulu"});
    p.SubtitleGroup.setItems(
        {"Keep own subtitle", "Keep every subtitles", "Disable subtitles", "Use external"});
    p.SplitBox.setItems({"None", "100 MB", "200 MB", "250 MB", "600 MB", "650 MB", "700 MB"});
    p.EncryptionBox.setItems({"AES 128 bit", "AES 192 bit", "AES 256 bit"});
    p.MixdownBox.setItems(numbered(QStringLiteral("mix"), 9));
    p.GainSpin.setRange(-20, 20);

    // The shipped defaults.
    p.PresetsBox.setItemIndex(0);
    p.FormatGroupBox.setItemIndex(0);
    p.AutoBitrateBox.setChecked(true);
    p.KeepAllAudioBox.setChecked(true);
    p.TuneBox.setItemIndex(0);
    p.AudioCodecBox.setItemIndex(0);
    // The items are set before the index, because an index only means something against a list;
    // index 2 is "192 Kbps".
    p.ABitrateBox.setItems({"128 Kbps", "160 Kbps", "192 Kbps", "256 Kbps", "320 Kbps"});
    p.ABitrateBox.setItemIndex(2);
    p.SubtitleGroup.setItemIndex(0);
    p.SplitBox.setItemIndex(0);
    p.EncryptionBox.setItemIndex(0);
    p.DontConvertOnlineBox.setChecked(true);
    p.AudioLang.setText(QStringLiteral("English"));
    p.SubtitleLang.setText(QStringLiteral("English"));
    p.StartEdit.setText(QStringLiteral("00:00:00"));
    p.StopEdit.setText(QStringLiteral("00:00:00"));
    // Six sizes with "Original" selected, which the default signature line records as
    // ResizeBoxCount:6 and Resolution:Original.
    showResizeList(6, 0);

    AppContext& ctx = t.ctx;
    // Captures `this` and a reference to a member, so the fixture must not be copied or moved once
    // built.
    auto recapture = [this, &ctx] {
        ++recaptures;
        generalUpdateVideoSettings(ctx);
    };
    for (Control* c :
         {&p.FormatGroupBox, &p.PresetsBox, &p.VBitrateSpin, &p.ResizeBox, &p.NoCropBox, &p.TuneBox,
          &p.AlwaysMakeASampleBox, &p.ABitrateBox, &p.AABitrateBox, &p.AudioLang, &p.SubtitleLang,
          &p.GainSpin, &p.MixdownBox, &p.ConvertAllVideoFilesBox, &p.SplitBox})
        c->setHandler(recapture);
    for (Control* c : {&p.DecombBox, &p.KeepAllAudioBox, &p.SubtitleGroup, &p.ExternalSubEdit,
                       &p.MakeAnArchiveChk, &p.DontConvertOnlineBox, &p.EncryptionBox,
                       &p.DeleteFileBox, &p.StartEdit, &p.StopEdit})
        c->setHandler([this] { ++otherHandlerRuns; });
    // Ticking auto clears original, and the spin is enabled only while auto is unticked; the
    // handler then stores the panel.
    p.AutoBitrateBox.setHandler([&p, recapture] {
        if (p.AutoBitrateBox.checked())
            p.OriginalBitrateBox.setChecked(false);
        p.VBitrateSpin.setEnabled(!p.AutoBitrateBox.checked());
        recapture();
    });
    // The spin becomes 1500 when original is ticked and 2500 when it is unticked, and ticking
    // original also clears auto.
    p.OriginalBitrateBox.setHandler([&p, recapture] {
        // As the real handler does with a known source rate.
        p.VBitrateSpin.setValue(p.OriginalBitrateBox.checked() ? 1500 : 2500);
        if (p.OriginalBitrateBox.checked())
            p.AutoBitrateBox.setChecked(false);
        recapture();
    });
    // Zeroed so each test counts only the handler runs it causes itself.
    recaptures = 0;
    otherHandlerRuns = 0;
}

// Writes a single byte so the file exists and is non-empty. The parent folder must already exist;
// if opening fails, the path is still returned with no file behind it.
QString ListFixture::makeFile(const QString& name) {
    const QString path = t.path(name);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write("x");
    return path;
}

// `count` must lie between 0 and 11, the table's size. For example, (4, 3) shows four sizes with
// "640 px" selected.
void ListFixture::showResizeList(int count, int item) {
    static const char* const sizes[] = {"Original", "240 px",  "320 px",  "640 px",
                                        "720 px",   "1280 px", "1920 px", "2048 px",
                                        "3840 px",  "4096 px", "7680 px"};
    QStringList items;
    for (int i = 0; i < count; ++i)
        items.append(QString::fromLatin1(sizes[i]));
    t.panel.ResizeBox.setItems(items);
    t.panel.ResizeBox.setItemIndex(item);
}

} // namespace kv::test
