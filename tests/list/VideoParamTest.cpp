/*
 * Tests getVideoParam (panel to record), setVideoParam (record to panel) and the general update
 * and set steps that tie them to the selected list entry. Round-trip cases arrange the panel,
 * capture into a fresh record, and may edit that record. They then disturb the panel, apply the
 * record, and check both record and panel. Finally they capture again to see whether the panel
 * reproduces the record. Further tests cover handlers firing during an apply, controls whose
 * changes wait for the next re-capture, steps taken with no selection, and cut times carried
 * between entries.
 */
#include "list/VideoParam.h"
#include "list/ListOperations.h"
#include "tests/list/ListFixture.h"

#include <QFile>

#include <gtest/gtest.h>

#include <functional>

namespace kv::test {
namespace {

// One capture/apply case: set the panel up, capture, optionally edit the
// record, disturb the panel (another source, other choices), apply, and
// check the record and what the panel shows.
struct RoundTripCase {
    const char* name;
    std::function<void(ListFixture&)> arrange;
    std::function<void(TData&)> editRecord;
    std::function<void(const TData&)> expectRecord;
    std::function<void(const PanelModel&)> expectPanel;
};

// Moves the controls the cases check away from their arranged values, so apply must restore each.
// It also installs an eight-item size list at "1920 px" and an eight-item bitrate list.
void disturb(ListFixture& f) {
    PanelModel& p = f.t.panel;
    f.showResizeList(8, 6);
    p.PresetsBox.setItemIndex(3);
    p.FormatGroupBox.setItemIndex(1);
    p.AutoBitrateBox.setChecked(false);
    p.OriginalBitrateBox.setChecked(false);
    p.VBitrateSpin.setValue(9900);
    p.AudioCodecBox.setItemIndex(1);
    p.ABitrateBox.setItems({"128 Kbps", "160 Kbps", "192 Kbps", "256 Kbps", "320 Kbps", "384 Kbps",
                            "448 Kbps", "640 Kbps"});
    p.ABitrateBox.setItemIndex(6);
    p.SubtitleGroup.setItemIndex(3);
    p.AudioLang.setText(QStringLiteral("Zulu"));
    p.TuneBox.setItemIndex(2);
}

// Returns the first `count` sizes; any count above 11 gives all 11.
QStringList resizeItems(int count) {
    const QStringList all{"Original", "240 px",  "320 px",  "640 px",  "720 px", "1280 px",
                          "1920 px",  "2048 px", "3840 px", "4096 px", "7680 px"};
    return all.mid(0, count);
}

// Resize is stored as a pixel width ("2048 px" gives 2048, "Original" gives 0), and ResizeBoxCount
// as the list length. Apply rebuilds a size list of exactly that length.
const RoundTripCase kCases[] = {
    {"Width2048Kept", [](ListFixture& f) { f.showResizeList(11, 7); }, nullptr,
     [](const TData& d) {
         EXPECT_EQ(d.Resize, 2048);
         EXPECT_EQ(d.ResizeBoxCount, 11);
     },
     [](const PanelModel& p) {
         EXPECT_EQ(p.ResizeBox.itemIndex(), 7);
         EXPECT_EQ(p.ResizeBox.text(), "2048 px");
     }},
    {"FourItemSizeListRebuiltExactly", [](ListFixture& f) { f.showResizeList(4, 3); }, nullptr,
     [](const TData& d) {
         EXPECT_EQ(d.Resize, 640);
         EXPECT_EQ(d.ResizeBoxCount, 4);
     },
     [](const PanelModel& p) {
         EXPECT_EQ(p.ResizeBox.items(), resizeItems(4));
         EXPECT_EQ(p.ResizeBox.itemIndex(), 3);
     }},
    {"OriginalItemCapturedAsZero", [](ListFixture& f) { f.showResizeList(6, 0); }, nullptr,
     [](const TData& d) { EXPECT_EQ(d.Resize, 0); },
     [](const PanelModel& p) { EXPECT_EQ(p.ResizeBox.itemIndex(), 0); }},
    {"WidthOutsideTableKeepsField",
     [](ListFixture& f) {
         // "1440 px" is not in the size table, so capture leaves Resize at newRecord's 0.
         f.t.panel.ResizeBox.setItems({"Original", "1440 px"});
         f.t.panel.ResizeBox.setItemIndex(1);
     },
     nullptr, [](const TData& d) { EXPECT_EQ(d.Resize, 0); }, nullptr},
    {"ResizeCountAbove11CutTo11", nullptr,
     [](TData& d) {
         // Apply cuts the count to the 11-item table, in the record too, and selects 7680 at index
         // 10.
         d.ResizeBoxCount = 15;
         d.Resize = 7680;
     },
     [](const TData& d) { EXPECT_EQ(d.ResizeBoxCount, 11); },
     [](const PanelModel& p) {
         EXPECT_EQ(p.ResizeBox.items(), resizeItems(11));
         EXPECT_EQ(p.ResizeBox.itemIndex(), 10);
     }},
    {"OriginalBitrateTicked",
     [](ListFixture& f) {
         // Ticking original runs its handler, which sets the spin to 1500 and clears auto. The
         // 4200 set afterwards is what gets captured, and apply must leave 4200, not a rate a
         // handler writes.
         f.t.panel.OriginalBitrateBox.setChecked(true);
         f.t.panel.VBitrateSpin.setValue(4200);
     },
     nullptr,
     [](const TData& d) {
         EXPECT_TRUE(d.OriginalBitrate);
         EXPECT_FALSE(d.AutoBitrate);
         EXPECT_EQ(d.VideoBitrate, 4200);
     },
     [](const PanelModel& p) {
         EXPECT_TRUE(p.OriginalBitrateBox.checked());
         EXPECT_FALSE(p.AutoBitrateBox.checked());
         EXPECT_EQ(p.VBitrateSpin.value(), 4200); // not the rate the handler chose
     }},
    {"AutoTicked", [](ListFixture& f) { f.t.panel.AutoBitrateBox.setChecked(true); }, nullptr,
     [](const TData& d) {
         EXPECT_TRUE(d.AutoBitrate);
         EXPECT_FALSE(d.OriginalBitrate);
     },
     [](const PanelModel& p) {
         EXPECT_TRUE(p.AutoBitrateBox.checked());
         EXPECT_FALSE(p.OriginalBitrateBox.checked());
         // After apply the spin is disabled while auto is ticked, as the auto handler would leave
         // it.
         EXPECT_FALSE(p.VBitrateSpin.enabled());
     }},
    {"NeitherTicked",
     [](ListFixture& f) {
         // Unticking auto enables the spin, and 3300 is taken as the manual rate.
         f.t.panel.AutoBitrateBox.setChecked(false);
         f.t.panel.VBitrateSpin.setValue(3300);
     },
     nullptr,
     [](const TData& d) {
         EXPECT_FALSE(d.AutoBitrate);
         EXPECT_FALSE(d.OriginalBitrate);
         EXPECT_EQ(d.VideoBitrate, 3300);
     },
     [](const PanelModel& p) {
         EXPECT_FALSE(p.AutoBitrateBox.checked());
         EXPECT_FALSE(p.OriginalBitrateBox.checked());
         EXPECT_EQ(p.VBitrateSpin.value(), 3300);
     }},
    {"Mp3With640Shows192", nullptr,
     [](TData& d) {
         // For codec 2, apply rebuilds a five-item bitrate list without 640, so "192 Kbps" shows.
         // The record is left at 640, so the re-capture comparison is skipped.
         d.AudioCodec = 2;
         d.AudioBitrate = 640;
     },
     nullptr,
     [](const PanelModel& p) {
         EXPECT_EQ(p.AudioCodecBox.itemIndex(), 2);
         EXPECT_EQ(p.ABitrateBox.count(), 5);
         EXPECT_EQ(p.ABitrateBox.text(), "192 Kbps");
     }},
    {"Ac3With640Kept",
     [](ListFixture& f) {
         // Codec 1 uses an eight-item list where 640 is index 7, and apply keeps all eight.
         f.t.panel.AudioCodecBox.setItemIndex(1);
         f.t.panel.ABitrateBox.setItems({"128 Kbps", "160 Kbps", "192 Kbps", "256 Kbps", "320 Kbps",
                                         "384 Kbps", "448 Kbps", "640 Kbps"});
         f.t.panel.ABitrateBox.setItemIndex(7);
     },
     nullptr,
     [](const TData& d) {
         EXPECT_EQ(d.AudioCodec, 1);
         EXPECT_EQ(d.AudioBitrate, 640);
     },
     [](const PanelModel& p) {
         EXPECT_EQ(p.ABitrateBox.count(), 8);
         EXPECT_EQ(p.ABitrateBox.text(), "640 Kbps");
     }},
    {"NoBitrateSelectionKeepsField", [](ListFixture& f) { f.t.panel.ABitrateBox.setItemIndex(-1); },
     [](TData&) {}, // the panel then shows 192, which a new capture takes
     [](const TData& d) { EXPECT_EQ(d.AudioBitrate, 0); },
     [](const PanelModel& p) { EXPECT_EQ(p.ABitrateBox.text(), "192 Kbps"); }},
    {"CodecOutsideTableShowsAac", nullptr, [](TData& d) { d.AudioCodec = 7; }, nullptr,
     [](const PanelModel& p) { EXPECT_EQ(p.AudioCodecBox.itemIndex(), 0); }},
    {"Profile14Shown", [](ListFixture& f) { f.t.panel.PresetsBox.setItemIndex(14); }, nullptr,
     [](const TData& d) { EXPECT_EQ(d.Presets, 14); },
     [](const PanelModel& p) { EXPECT_EQ(p.PresetsBox.text(), "Windows Phone 8"); }},
    {"ProfileOutsideTableShowsCustom", nullptr, [](TData& d) { d.Presets = 15; }, nullptr,
     [](const PanelModel& p) { EXPECT_EQ(p.PresetsBox.itemIndex(), 10); }},
    {"SubSettingsOutsideTableLeavesGroup", nullptr, [](TData& d) { d.SubSettings = 4; }, nullptr,
     [](const PanelModel& p) { EXPECT_EQ(p.SubtitleGroup.itemIndex(), 3); }},
    {"TextsAndSwitches",
     [](ListFixture& f) {
         PanelModel& p = f.t.panel;
         p.AudioLang.setText(QStringLiteral("German"));
         p.SubtitleLang.setText(QStringLiteral("French"));
         // The comma in the path must survive intact in both the record and the panel.
         p.ExternalSubEdit.setText(QStringLiteral("/media/subs/a,b.srt"));
         p.SubtitleGroup.setItemIndex(3);
         p.MakeAnArchiveChk.setChecked(true);
         p.SplitBox.setItemIndex(6);
         p.EncryptionBox.setItemIndex(2);
         p.DeleteFileBox.setChecked(true);
         p.DontConvertOnlineBox.setChecked(false);
         p.DecombBox.setChecked(true);
         p.NoCropBox.setChecked(true);
         p.TuneBox.setItemIndex(1);
         p.AlwaysMakeASampleBox.setChecked(true);
         p.KeepAllAudioBox.setChecked(false);
         p.FormatGroupBox.setItemIndex(1);
     },
     nullptr,
     [](const TData& d) {
         EXPECT_EQ(d.AudioLang, "German");
         EXPECT_EQ(d.SubtitleLang, "French");
         EXPECT_EQ(d.ExtSub, "/media/subs/a,b.srt");
         EXPECT_EQ(d.SubSettings, 3);
         EXPECT_TRUE(d.Compress);
         EXPECT_EQ(d.SplitSize, 6);
         EXPECT_EQ(d.EncryptionType, 2);
         EXPECT_TRUE(d.DeleteAfterC);
         EXPECT_FALSE(d.DontConvertOnlineV);
         EXPECT_TRUE(d.Decomb);
         EXPECT_TRUE(d.NoCrop);
         EXPECT_EQ(d.Tune, 1);
         EXPECT_TRUE(d.AlwaysMakeASample);
         EXPECT_FALSE(d.KeepAllAudio);
         EXPECT_EQ(d.FileFormat, 1);
     },
     [](const PanelModel& p) {
         EXPECT_EQ(p.AudioLang.text(), "German");
         EXPECT_EQ(p.SubtitleLang.text(), "French");
         EXPECT_EQ(p.ExternalSubEdit.text(), "/media/subs/a,b.srt");
         EXPECT_TRUE(p.MakeAnArchiveChk.checked());
         EXPECT_EQ(p.SplitBox.itemIndex(), 6);
         EXPECT_EQ(p.EncryptionBox.itemIndex(), 2);
         EXPECT_TRUE(p.DeleteFileBox.checked());
         EXPECT_FALSE(p.DontConvertOnlineBox.checked());
         EXPECT_TRUE(p.DecombBox.checked());
         EXPECT_EQ(p.TuneBox.itemIndex(), 1);
         EXPECT_EQ(p.FormatGroupBox.itemIndex(), 1);
     }},
};

class RoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(RoundTrip, CaptureThenApply) {
    const RoundTripCase& c = GetParam();
    ListFixture f;
    f.t.job.CurrentSource = QStringLiteral("/media/clips/holiday.avi");
    if (c.arrange)
        c.arrange(f);
    // Starts from newRecord for the current source, so fields the capture leaves alone keep
    // newRecord's values.
    TData d = newRecord(f.t.job.CurrentSource);
    getVideoParam(f.t.ctx, d);
    EXPECT_EQ(d.FileName, "/media/clips/holiday.avi");
    if (c.editRecord)
        c.editRecord(d);

    disturb(f);
    // Changed so the check below shows that apply sets CurrentSource back from the record's file
    // name.
    f.t.job.CurrentSource = QStringLiteral("/elsewhere.mkv");
    setVideoParam(f.t.ctx, d);
    EXPECT_EQ(f.t.job.CurrentSource, "/media/clips/holiday.avi");
    if (c.expectRecord)
        c.expectRecord(d);
    if (c.expectPanel)
        c.expectPanel(f.t.panel);

    // What the panel shows captures back into the same record.
    TData again = d;
    getVideoParam(f.t.ctx, again);
    // Skipped for every case with an edit, the empty edit included, because the panel may then
    // show a value the record does not hold. Examples are "192 Kbps" for AudioBitrate 0 or index 0
    // for codec 7.
    if (!c.editRecord) {
        EXPECT_EQ(again, d);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, RoundTrip, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// After one line is logged, a capture writes the run log to its file.
TEST(VideoParam, CaptureRewritesTheRunLogFile) {
    ListFixture f;
    f.t.log.add(QStringLiteral(" a line"));
    TData d;
    getVideoParam(f.t.ctx, d);
    EXPECT_TRUE(QFile::exists(f.t.log.filePath()));
}

// HandlerBlock keeps a's record untouched while the panel changes, so b captures different
// settings when it is added. Each apply runs handlers of both kinds, yet neither record changes.
// Once the apply is over, a re-capturing change stores into the selected entry only.
TEST(VideoParam, ApplyingStoresIntoNoRecordWhileHandlersRun) {
    ListFixture f;
    const QString a = f.makeFile(QStringLiteral("a.mkv"));
    const QString b = f.makeFile(QStringLiteral("b.mkv"));
    f.t.job.SourceHasVideo = true;
    ASSERT_TRUE(addVideoFile(f.t.ctx, a));
    {
        // Handlers are restored when this scope ends.
        HandlerBlock quiet(f.t.panel); // b gets other settings; a keeps its own
        f.t.panel.AutoBitrateBox.setChecked(false);
        f.t.panel.OriginalBitrateBox.setChecked(true);
        f.t.panel.VBitrateSpin.setValue(5000);
        f.t.panel.DecombBox.setChecked(true);
        f.t.panel.FormatGroupBox.setItemIndex(1);
        f.t.panel.AudioLang.setText(QStringLiteral("German"));
    }
    ASSERT_TRUE(addVideoFile(f.t.ctx, b));
    const TData recordA = f.list.record(0);
    const TData recordB = f.list.record(1);
    ASSERT_NE(recordA, recordB);

    for (int i : {0, 1, 0, 1}) {
        f.recaptures = 0;
        f.otherHandlerRuns = 0;
        // Without wireListControls, selecting only moves the selection, so the apply is called
        // explicitly.
        f.t.panel.lbVideoFiles.userSelect(i);
        generalSetVideoSettings(f.t.ctx);
        EXPECT_EQ(f.list.record(0), recordA);
        EXPECT_EQ(f.list.record(1), recordB);
        EXPECT_GT(f.recaptures, 0) << i; // the handlers did run, and were refused
        EXPECT_GT(f.otherHandlerRuns, 0) << i;
    }
    // After the apply, a re-capturing change stores into the selected entry.
    f.t.panel.TuneBox.userSelect(2);
    EXPECT_EQ(f.list.record(1).Tune, 2);
    EXPECT_EQ(f.list.record(0), recordA);
}

// DecombBox's handler only counts its runs, so Decomb reaches the record only when NoCropBox's
// handler re-captures the whole panel.
TEST(VideoParam, DecombReachesTheRecordOnlyWithTheNextRecapture) {
    ListFixture f;
    f.t.job.SourceHasVideo = true;
    ASSERT_TRUE(addVideoFile(f.t.ctx, f.makeFile(QStringLiteral("a.mkv"))));
    f.t.panel.DecombBox.setChecked(true);
    EXPECT_FALSE(f.list.record(0).Decomb);
    f.t.panel.NoCropBox.setChecked(true);
    EXPECT_TRUE(f.list.record(0).Decomb);
    EXPECT_TRUE(f.list.record(0).NoCrop);
}

// With no selection, an update leaves every record as it was and an apply leaves the panel as it
// was.
TEST(VideoParam, GeneralStepsDoNothingWithoutSelection) {
    ListFixture f;
    f.t.job.SourceHasVideo = true;
    ASSERT_TRUE(addVideoFile(f.t.ctx, f.makeFile(QStringLiteral("a.mkv"))));
    const TData before = f.list.record(0);
    f.list.selectOnly(-1);
    f.t.panel.TuneBox.setItemIndex(2);
    generalUpdateVideoSettings(f.t.ctx);
    EXPECT_EQ(f.list.record(0), before);
    generalSetVideoSettings(f.t.ctx);
    EXPECT_EQ(f.t.panel.TuneBox.itemIndex(), 2);
}

// Non-zero session cut times are copied into each added entry. Once "00:00:00" is confirmed, an
// update keeps the selected entry's own times and new entries get zeros. Applying shows the
// entry's own times without changing the session's.
TEST(VideoParam, CutTimesCarryToLaterEntriesUntilZeroConfirmed) {
    ListFixture f;
    f.t.job.SourceHasVideo = true;
    f.t.session.CutStartTime = QStringLiteral("00:01:00");
    f.t.session.CutStopTime = QStringLiteral("00:02:00");
    ASSERT_TRUE(addVideoFile(f.t.ctx, f.makeFile(QStringLiteral("a.mkv"))));
    ASSERT_TRUE(addVideoFile(f.t.ctx, f.makeFile(QStringLiteral("b.mkv"))));
    EXPECT_EQ(f.list.record(1).StartTime, "00:01:00");
    EXPECT_EQ(f.list.record(1).StopTime, "00:02:00");

    // The cut window confirms "00:00:00": later captures keep each entry's times.
    f.t.session.CutStartTime = QStringLiteral("00:00:00");
    f.t.session.CutStopTime = QStringLiteral("00:00:00");
    // The selected entry here is b, the last one added.
    generalUpdateVideoSettings(f.t.ctx);
    EXPECT_EQ(f.list.record(1).StartTime, "00:01:00");
    ASSERT_TRUE(addVideoFile(f.t.ctx, f.makeFile(QStringLiteral("c.mkv"))));
    EXPECT_EQ(f.list.record(2).StartTime, "00:00:00");
    EXPECT_EQ(f.list.record(2).StopTime, "00:00:00");

    // Applying shows the entry's times in the cut window, not the confirmed ones.
    f.t.panel.lbVideoFiles.userSelect(0);
    generalSetVideoSettings(f.t.ctx);
    EXPECT_EQ(f.t.panel.StartEdit.text(), "00:01:00");
    EXPECT_EQ(f.t.panel.StopEdit.text(), "00:02:00");
    EXPECT_EQ(f.t.session.CutStartTime, "00:00:00");
}

} // namespace
} // namespace kv::test
