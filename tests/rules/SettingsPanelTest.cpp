/*
 * Drives the settings panel's start-up reads and change handlers against a real kv.ini in a test
 * context, then checks both the controls shown and the keys stored. The SettingsStart fixture
 * writes the shipped text, optionally with keys changed or removed, and starts in a fixed order:
 * panel items, handlers, the first half of the read, then the second half with an interface
 * language. Hooks stand in for the main window's routines and record recaptures, profile
 * preparations and spin-rule calls, so tests can assert on them. Parameter tables cover read-side
 * edge cases, one stored key per handler, and the mount-table judgement of optical drives. Plain
 * tests cover first start, profile routines, output folder choice and the fixed lists.
 */
#include "state/rules/SettingsPanel.h"

#include "app/LanguageNames.h"
#include "app/MountTable.h"
#include "tests/support/TestContext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <utility>
#include <vector>

// Readable failure output for Qt texts.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace kv {
namespace {

// Every key is read and written under this section, matching the "[Korvalin]" header that opens
// the shipped text.
const QString kSection = QStringLiteral("Korvalin");

// The kv.ini a first start writes, byte for byte, written out here rather
// than taken from the table under test.
const QByteArray kShippedSettings = "[Korvalin]\r\nAACodec=0\r\nAABitrate=2\r\nAASampleRate=1\r\n"
                                    "AOutputFolder=\r\nABitrate=2\r\nACodec=0\r\n"
                                    "AlwaysMakeASample=0\r\nArchiveType=0\r\nARippingMode=1\r\n"
                                    "AutoBitrate=1\r\nBurnThisSub=0\r\nConvertAllVideoFiles=0\r\n"
                                    "Decomb=0\r\nDefaultAudioLang=\r\nDefaultSubLang=\r\n"
                                    "DeleteAfter=0\r\nDisableSub=1\r\nDontConvertOV=1\r\n"
                                    "Encryption=0\r\nFormat=mkv\r\nGain=0\r\nKeepAllAudio=1\r\n"
                                    "KeepSub=1\r\nLang=\r\nNoautocrop=0\r\nOriginalBitrate=0\r\n"
                                    "OutputFolder=\r\nPassword=\r\nPresets=0\r\nSplit=0\r\n"
                                    "SplitSize=0\r\nTune=0\r\nVBitrate=2000\r\n";

// A program folder with kv.ini, started the way the main window starts:
// items, handlers, first half, language, second half.
class SettingsStart : public ::testing::Test {
protected:
    // Hooks are installed before any test calls start(), so the very first read already goes
    // through the recording versions.
    SettingsStart() {
        // Counting calls lets handler tests tell whether a change was pushed back into the
        // selected entry.
        hooks.recapture = [this] { ++recaptures; };
        // Rebuilds the bitrate list the way the codec requires, so a read or a codec change is
        // checked against the right number of entries.
        hooks.fillAudioBitrateList = [this] {
            QStringList items{"128 Kbps", "160 Kbps", "192 Kbps", "256 Kbps", "320 Kbps"};
            // Codec index 1 shows as "AC3" in the tests and gets 5 + 3 = 8 entries (indices 0–7),
            // so ABitrate=7 can select "640 Kbps". Every other index, including -1, keeps 5
            // entries.
            if (tc.panel.AudioCodecBox.itemIndex() == 1)
                items << "384 Kbps"
                      << "448 Kbps"
                      << "640 Kbps";
            tc.panel.ABitrateBox.setItems(items);
            // Each refill falls back to index 2, "192 Kbps". CodecMp3Reselects192 relies on this
            // and expects ABitrate to be stored as "2" after a codec change.
            tc.panel.ABitrateBox.setItemIndex(2);
        };
        // Records every (profile, enablingOnly) pair. A plain start is expected to leave exactly
        // {0, true}.
        hooks.profilePreparation = [this](int profile, bool enablingOnly) {
            preparations.emplace_back(profile, enablingOnly);
        };
        // Records the checked state passed on each call, so the order test can see the spin rule
        // ran once with true.
        hooks.originalBitrateSpin = [this](bool checked) { originalSpinCalls.push_back(checked); };
    }

    // Writes kv.ini as the default text with some keys changed
    // (std::nullopt removes the key).
    void writeSettings(const std::vector<std::pair<QString, std::optional<QString>>>& changes) {
        // Starting from the shipped list means every key not named in changes keeps its default.
        QStringList lines = defaultSettingsLines();
        for (const auto& [key, value] : changes) {
            for (qsizetype i = 0; i < lines.size(); ++i) {
                // Matching on "key=" rather than the bare key stops "Split" from hitting
                // "SplitSize=0". The match ignores case.
                if (lines[i].startsWith(key + "=", Qt::CaseInsensitive)) {
                    if (value)
                        lines[i] = key + "=" + *value;
                    else
                        lines.removeAt(i);
                    // Only the first matching line changes. Breaking also stops the loop right
                    // after removeAt, before shifted indices are used. A key that is not in the
                    // list leaves the text unchanged.
                    break;
                }
            }
        }
        // Under gtest a failed ASSERT here returns only from this helper. The test goes on into
        // start() with the failure already recorded.
        ASSERT_TRUE(SettingsFile::writeDefault(tc.settings.path(), lines));
    }

    void start(const QString& interfaceLanguage = QStringLiteral("English")) {
        // The default text is written only when no file exists, so a file prepared by
        // writeSettings is the one read.
        if (!QFileInfo::exists(tc.settings.path())) {
            ASSERT_TRUE(SettingsFile::writeDefault(tc.settings.path(), defaultSettingsLines()));
        }
        // The lists are filled before the reads select entries in them by index or text.
        initialisePanelItems(tc.panel, languageNames(), languageCodes());
        installSettingsHandlers(tc.ctx, hooks);
        readSettingsFirstHalf(tc.ctx, hooks);
        // The result is false when Presets is not a listed profile, as
        // ProfileOutsideTheListIsReportedAndPreparedAsNormal shows.
        profileValid = readSettingsSecondHalf(tc.ctx, hooks, interfaceLanguage);
    }

    // The "<absent>" fallback lets a test tell a missing key from an empty value.
    QString stored(const QString& key) const { return tc.settings.read(kSection, key, "<absent>"); }

    // An unopenable file gives empty bytes, so byte comparisons fail instead of crashing.
    QByteArray fileBytes() const {
        QFile file(tc.settings.path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Owns the panel, job, settings file, log, language and message sink. Each test gets its own
    // folder.
    test::TestContext tc;
    SettingsHooks hooks;
    int recaptures = 0;
    std::vector<std::pair<int, bool>> preparations;
    std::vector<bool> originalSpinCalls;
    bool profileValid = false;
};

// A first start writes the shipped bytes exactly, except that AOutputFolder receives AppFolder +
// "downloads/". It also creates that folder and shows no message.
TEST_F(SettingsStart, FirstStartWritesTheDefaultTextWithTheDownloadFolder) {
    start();
    const QString downloads = tc.job.AppFolder + "downloads/";
    QByteArray expected = kShippedSettings;
    // The surrounding CRLFs and the leading "A" keep the replacement off the video "OutputFolder="
    // line, which stays empty.
    expected.replace("\r\nAOutputFolder=\r\n", "\r\nAOutputFolder=" + downloads.toUtf8() + "\r\n");
    EXPECT_EQ(fileBytes(), expected);
    EXPECT_TRUE(QFileInfo(downloads).isDir());
    EXPECT_EQ(tc.job.AudioOutputFolder, downloads);
    EXPECT_TRUE(tc.messages.shown.isEmpty());
}

// The shipped text gives these states. AutoBitrate on leaves VBitrateSpin disabled, KeepAllAudio
// on disables AudioLang, and archive off keeps SplitBox and PasswordBtn disabled.
TEST_F(SettingsStart, DefaultFileGivesTheShippedPanel) {
    start();
    const PanelModel& p = tc.panel;
    EXPECT_EQ(p.FormatGroupBox.itemIndex(), 0);
    EXPECT_FALSE(p.DecombBox.checked());
    EXPECT_FALSE(p.NoCropBox.checked());
    EXPECT_FALSE(p.AlwaysMakeASampleBox.checked());
    EXPECT_TRUE(p.AutoBitrateBox.checked());
    EXPECT_FALSE(p.VBitrateSpin.enabled());
    EXPECT_EQ(p.VBitrateSpin.value(), 2000);
    EXPECT_FALSE(p.OriginalBitrateBox.checked());
    EXPECT_EQ(p.GainSpin.value(), 0);
    EXPECT_TRUE(p.KeepAllAudioBox.checked());
    EXPECT_FALSE(p.AudioLang.enabled());
    EXPECT_EQ(p.AudioCodecBox.text(), "AAC");
    EXPECT_EQ(p.ABitrateBox.text(), "192 Kbps");
    EXPECT_EQ(p.SubtitleGroup.itemIndex(), 0);
    EXPECT_EQ(p.AABitrateBox.text(), "192 Kbps");
    EXPECT_EQ(p.ARippingModeBox.itemIndex(), 1);
    EXPECT_EQ(p.TuneBox.text(), "None");
    EXPECT_FALSE(p.MakeAnArchiveChk.checked());
    EXPECT_FALSE(p.SplitBox.enabled());
    EXPECT_FALSE(p.PasswordBtn.enabled());
    EXPECT_EQ(p.SplitBox.text(), "None");
    EXPECT_TRUE(p.DontConvertOnlineBox.checked());
    EXPECT_FALSE(p.ConvertAllVideoFilesBox.checked());
    EXPECT_EQ(p.PresetsBox.itemIndex(), 0);
    EXPECT_TRUE(profileValid);
    // Start-up prepares the stored profile once and only enables its controls.
    EXPECT_EQ(preparations, (std::vector<std::pair<int, bool>>{{0, true}}));
    EXPECT_EQ(p.AudioLang.text(), "English");
    EXPECT_EQ(p.SubtitleLang.text(), "English");
    EXPECT_EQ(p.SrtLangBox.text(), "eng");
    // An empty OutputFolder produces the "where the source file is" hint. The audio hint shows the
    // download folder written at first start.
    EXPECT_EQ(p.OutPutFolderBtn.hint(), "The default output folder: where the source file is.");
    EXPECT_EQ(p.AOutPutFolderBtn.hint(),
              "The default output folder: " + tc.job.AppFolder + "downloads/");
}

// One read-side case. changes goes to writeSettings, check receives the panel and a stored-key
// reader, and interfaceLanguage is passed to start.
struct EdgeCase {
    const char* name;
    std::vector<std::pair<QString, std::optional<QString>>> changes;
    std::function<void(const PanelModel&, const std::function<QString(const QString&)>&)> check;
    const char* interfaceLanguage = "English";
};

// Each parameter runs in a fresh fixture, so cases never see each other's kv.ini.
class SettingsEdgeCases : public SettingsStart, public ::testing::WithParamInterface<EdgeCase> {};

// writeSettings runs first, so start() finds the file and reads that text instead of writing the
// default.
TEST_P(SettingsEdgeCases, StartUpShowsAndWritesBack) {
    writeSettings(GetParam().changes);
    start(QString::fromUtf8(GetParam().interfaceLanguage));
    GetParam().check(tc.panel, [this](const QString& key) { return stored(key); });
}

using Stored = std::function<QString(const QString&)>;

// When a key is missing or malformed, the read chooses a value for the control and sometimes
// writes a normalised value back. The last case shows that, among entries containing the interface
// language, the last one is chosen ("Norwegian").
const EdgeCase kEdgeCases[] = {
    {"MissingOriginalBitrateAndKeepAllAudio",
     {{"OriginalBitrate", std::nullopt}, {"KeepAllAudio", std::nullopt}},
     [](const PanelModel& p, const Stored& stored) {
         // A missing OriginalBitrate reads as ticked, which clears AutoBitrate and frees the spin.
         // The read then writes all three keys back.
         EXPECT_TRUE(p.OriginalBitrateBox.checked());
         EXPECT_TRUE(p.KeepAllAudioBox.checked());
         EXPECT_FALSE(p.AutoBitrateBox.checked());
         EXPECT_TRUE(p.VBitrateSpin.enabled());
         EXPECT_EQ(stored("AutoBitrate"), "0");
         EXPECT_EQ(stored("OriginalBitrate"), "1");
         EXPECT_EQ(stored("KeepAllAudio"), "1");
     }},
    {"DecombAbsentIsOn",
     {{"Decomb", std::nullopt}},
     [](const PanelModel& p, const Stored& stored) {
         // A missing Decomb reads as on and is stored back as "1". By contrast, "7" reads as off
         // in the next case.
         EXPECT_TRUE(p.DecombBox.checked());
         EXPECT_EQ(stored("Decomb"), "1");
     }},
    {"DecombOtherThanOneIsOff",
     {{"Decomb", "7"}},
     [](const PanelModel& p, const Stored&) { EXPECT_FALSE(p.DecombBox.checked()); }},
    {"TuneAbsentIsFilm",
     {{"Tune", std::nullopt}},
     [](const PanelModel& p, const Stored&) { EXPECT_EQ(p.TuneBox.itemIndex(), 1); }},
    {"TuneOutOfRangeSelectsNothing",
     {{"Tune", "3"}},
     [](const PanelModel& p, const Stored&) { EXPECT_EQ(p.TuneBox.itemIndex(), -1); }},
    {"VBitrateAbsentIs2500",
     {{"VBitrate", std::nullopt}},
     [](const PanelModel& p, const Stored& stored) {
         // A missing VBitrate shows 2500 but is not written back, unlike Decomb.
         EXPECT_EQ(p.VBitrateSpin.value(), 2500);
         EXPECT_EQ(stored("VBitrate"), "<absent>");
     }},
    {"VBitrateNotANumberIs2500",
     {{"VBitrate", "abc"}},
     [](const PanelModel& p, const Stored&) { EXPECT_EQ(p.VBitrateSpin.value(), 2500); }},
    {"VBitrateBelowTheRangeIsRaised",
     {{"VBitrate", "5"}},
     [](const PanelModel& p, const Stored& stored) {
         // 5 is below the spin minimum of 700, so the spin raises it and the key is rewritten as
         // "700".
         EXPECT_EQ(p.VBitrateSpin.value(), 700);
         EXPECT_EQ(stored("VBitrate"), "700");
     }},
    {"GainNegative",
     {{"Gain", "-3"}},
     [](const PanelModel& p, const Stored&) { EXPECT_EQ(p.GainSpin.value(), -3); }},
    {"GainNotANumberIsZero",
     {{"Gain", "loud"}},
     [](const PanelModel& p, const Stored&) { EXPECT_EQ(p.GainSpin.value(), 0); }},
    {"SplitSizeBeyondTheListSelectsNothing",
     {{"SplitSize", "9"}},
     [](const PanelModel& p, const Stored&) { EXPECT_EQ(p.SplitBox.itemIndex(), -1); }},
    {"CheckedBoxNormalisesItsValue",
     {{"Noautocrop", "7"}},
     [](const PanelModel& p, const Stored& stored) {
         // For Noautocrop, "7" ticks the box and is stored back as "1". Decomb read the same value
         // as off.
         EXPECT_TRUE(p.NoCropBox.checked());
         EXPECT_EQ(stored("Noautocrop"), "1");
     }},
    {"FormatIsComparedAsText",
     {{"Format", "MKV"}},
     [](const PanelModel& p, const Stored& stored) {
         // "MKV" differs from "mkv" only in case, yet it selects index 1 and the key is rewritten
         // as "mp4".
         EXPECT_EQ(p.FormatGroupBox.itemIndex(), 1);
         EXPECT_EQ(stored("Format"), "mp4");
     }},
    {"Ac3KeepsItsHighBitrates",
     {{"ACodec", "1"}, {"ABitrate", "7"}},
     [](const PanelModel& p, const Stored&) {
         // With AC3 the list has 8 entries, so index 7 exists and shows "640 Kbps".
         EXPECT_EQ(p.AudioCodecBox.text(), "AC3");
         EXPECT_EQ(p.ABitrateBox.text(), "640 Kbps");
     }},
    {"AacRefusesAc3Bitrates",
     {{"ACodec", "0"}, {"ABitrate", "6"}},
     [](const PanelModel& p, const Stored&) { EXPECT_EQ(p.ABitrateBox.text(), "192 Kbps"); }},
    {"UnknownCodecKeeps192",
     {{"ACodec", "9"}, {"ABitrate", "6"}},
     [](const PanelModel& p, const Stored&) {
         // Codec 9 selects nothing, so the list keeps its 5 entries. Index 6 is out of range and
         // the refilled "192 Kbps" stays.
         EXPECT_EQ(p.AudioCodecBox.itemIndex(), -1);
         EXPECT_EQ(p.ABitrateBox.text(), "192 Kbps");
     }},
    {"KeepSubUseExternal",
     {{"KeepSub", "4"}},
     [](const PanelModel& p, const Stored&) { EXPECT_EQ(p.SubtitleGroup.itemIndex(), 3); }},
    {"KeepSubOutOfRangeChangesNothing",
     {{"KeepSub", "0"}},
     [](const PanelModel& p, const Stored&) { EXPECT_EQ(p.SubtitleGroup.itemIndex(), -1); }},
    {"AudioCdBitrateOutOfRangeKeepsEntry0",
     {{"AABitrate", "5"}},
     [](const PanelModel& p, const Stored&) { EXPECT_EQ(p.AABitrateBox.itemIndex(), 0); }},
    {"RippingModeOutOfRangeSelectsNothing",
     {{"ARippingMode", "2"}},
     [](const PanelModel& p, const Stored&) { EXPECT_EQ(p.ARippingModeBox.itemIndex(), -1); }},
    {"ArchiveOnEnablesSplitAndPassword",
     {{"Split", "1"}, {"SplitSize", "6"}},
     [](const PanelModel& p, const Stored& stored) {
         // Split=1 ticks the archive box, which enables the split list and password button.
         // SplitSize 6 is the last of 7 entries, "700 MB".
         EXPECT_TRUE(p.MakeAnArchiveChk.checked());
         EXPECT_TRUE(p.SplitBox.enabled());
         EXPECT_TRUE(p.PasswordBtn.enabled());
         EXPECT_EQ(p.SplitBox.text(), "700 MB");
         EXPECT_EQ(stored("Split"), "1");
     }},
    {"StoredVideoFolderSetsTheHint",
     {{"OutputFolder", "/films/"}},
     [](const PanelModel& p, const Stored&) {
         // A stored video folder replaces the "where the source file is" wording of the hint.
         EXPECT_EQ(p.OutPutFolderBtn.hint(), "The default output folder: /films/");
     }},
    {"StoredAudioFolderIsKept",
     {{"AOutputFolder", "/music/"}},
     [](const PanelModel& p, const Stored& stored) {
         // The key is read back as "AOutputfolder", so the reader matches keys regardless of case.
         EXPECT_EQ(p.AOutPutFolderBtn.hint(), "The default output folder: /music/");
         EXPECT_EQ(stored("AOutputfolder"), "/music/");
     }},
    {"ProfileFourteen",
     {{"Presets", "14"}},
     [](const PanelModel& p, const Stored&) { EXPECT_EQ(p.PresetsBox.text(), "Windows Phone 8"); }},
    {"ProfileOutOfRangeIsNormal",
     {{"Presets", "15"}},
     [](const PanelModel& p, const Stored&) { EXPECT_EQ(p.PresetsBox.itemIndex(), 0); }},
    {"ProfileAbsentIsNormal",
     {{"Presets", std::nullopt}},
     [](const PanelModel& p, const Stored&) { EXPECT_EQ(p.PresetsBox.itemIndex(), 0); }},
    {"InterfaceLanguageIsTheDefault",
     {},
     [](const PanelModel& p, const Stored&) {
         // With no stored languages, the interface language fills both boxes, and the code list
         // follows the subtitle language to "ger".
         EXPECT_EQ(p.AudioLang.text(), "German");
         EXPECT_EQ(p.SubtitleLang.text(), "German");
         EXPECT_EQ(p.SrtLangBox.text(), "ger");
     },
     "German"},
    {"StoredLanguagesWin",
     {{"DefaultAudioLang", "French"}, {"DefaultSubLang", "Hungarian"}},
     [](const PanelModel& p, const Stored&) {
         // Stored names override the interface language. SrtLangBox follows the subtitle language,
         // not the audio one.
         EXPECT_EQ(p.AudioLang.text(), "French");
         EXPECT_EQ(p.SubtitleLang.text(), "Hungarian");
         EXPECT_EQ(p.SrtLangBox.text(), "hun");
     },
     "German"},
    {"StoredLanguageIsComparedAsText",
     {{"DefaultAudioLang", "german"}},
     [](const PanelModel& p, const Stored&) {
         // The lowercase "german" matches no entry, so the audio box selects nothing. The subtitle
         // box still falls back to the interface language.
         EXPECT_EQ(p.AudioLang.itemIndex(), -1);
         EXPECT_EQ(p.SubtitleLang.text(), "German");
     },
     "German"},
    {"InterfaceLanguageNotListedSelectsNothing",
     {{"DefaultAudioLang", "French"}},
     [](const PanelModel& p, const Stored&) {
         // With an interface language absent from the list, neither box selects anything,
         // including the audio box whose stored value is French.
         EXPECT_EQ(p.AudioLang.itemIndex(), -1);
         EXPECT_EQ(p.SubtitleLang.itemIndex(), -1);
     },
     "Klingon"},
    {"LastEntryContainingTheInterfaceLanguage",
     {},
     [](const PanelModel& p, const Stored&) { EXPECT_EQ(p.AudioLang.text(), "Norwegian"); },
     "Norwegian"},
};

// The case name becomes the gtest name, so a failure reports which case failed.
INSTANTIATE_TEST_SUITE_P(Cases, SettingsEdgeCases, ::testing::ValuesIn(kEdgeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// "abc" is not a profile index, so the second half returns false. The preparation still runs once
// for profile 0 in enabling-only mode.
TEST_F(SettingsStart, ProfileOutsideTheListIsReportedAndPreparedAsNormal) {
    writeSettings({{"Presets", "abc"}});
    start();
    EXPECT_FALSE(profileValid);
    EXPECT_EQ(preparations, (std::vector<std::pair<int, bool>>{{0, true}}));
}

// `recaptures`: the control is a field of the entry's record, so a user's
// change is stored into the selected entry.
struct HandlerCase {
    // Used as the gtest name of the case.
    const char* name;
    // The user action on the started panel.
    std::function<void(PanelModel&)> act;
    // Key read back after the action. The value "<absent>" means no key must have been written.
    const char* key;
    const char* value;
    // Whether the action must call the recapture hook at least once.
    bool recaptures;
};

class SettingsHandlers : public SettingsStart, public ::testing::WithParamInterface<HandlerCase> {};

// The counter is reset after start() so only calls made by the action are counted.
TEST_P(SettingsHandlers, WriteTheirKey) {
    start();
    recaptures = 0;
    GetParam().act(tc.panel);
    EXPECT_EQ(stored(GetParam().key), GetParam().value);
    EXPECT_EQ(recaptures > 0, GetParam().recaptures);
}

// Most actions store their key and recapture. AlbumMode stores without recapturing, and
// ResizeRecapturesOnly recaptures without storing any key.
const HandlerCase kHandlerCases[] = {
    {"TuneAnimation", [](PanelModel& p) { p.TuneBox.userSelect(2); }, "Tune", "2", true},
    {"FormatMp4", [](PanelModel& p) { p.FormatGroupBox.setItemIndex(1); }, "Format", "mp4", true},
    {"DecombOn", [](PanelModel& p) { p.DecombBox.setChecked(true); }, "Decomb", "1", true},
    {"NoCropOn", [](PanelModel& p) { p.NoCropBox.setChecked(true); }, "Noautocrop", "1", true},
    {"SampleOn", [](PanelModel& p) { p.AlwaysMakeASampleBox.setChecked(true); },
     "AlwaysMakeASample", "1", true},
    {"AutoOff", [](PanelModel& p) { p.AutoBitrateBox.setChecked(false); }, "AutoBitrate", "0",
     true},
    {"OriginalOnClearsAuto", [](PanelModel& p) { p.OriginalBitrateBox.setChecked(true); },
     "AutoBitrate", "0", true},
    {"SpinRounds", [](PanelModel& p) { p.VBitrateSpin.setValue(3456.4); }, "VBitrate", "3456",
     true},
    {"GainNegative", [](PanelModel& p) { p.GainSpin.setValue(-5); }, "Gain", "-5", true},
    {"KeepAllAudioOff", [](PanelModel& p) { p.KeepAllAudioBox.setChecked(false); }, "KeepAllAudio",
     "0", true},
    {"MakeItDefaultRewritesKeepAllAudio",
     [](PanelModel& p) {
         // Removing KeepAllAudio's own handler keeps the untick from storing. The "0" can then
         // only come from the MakeItDefault click, which is expected not to recapture.
         p.KeepAllAudioBox.setHandler({});
         p.KeepAllAudioBox.setChecked(false);
         p.MakeItDefaultBox.click();
     },
     "KeepAllAudio", "0", false},
    {"CodecAc3", [](PanelModel& p) { p.AudioCodecBox.userSelect(1); }, "ACodec", "1", true},
    {"CodecMp3Reselects192",
     [](PanelModel& p) {
         // 320 Kbps is selected first. Switching the codec to index 2 refills the list, so the
         // stored bitrate returns to index 2.
         p.ABitrateBox.userSelect(4);
         p.AudioCodecBox.userSelect(2);
     },
     "ABitrate", "2", true},
    {"AudioBitrate", [](PanelModel& p) { p.ABitrateBox.userSelect(3); }, "ABitrate", "3", true},
    {"SubtitleExternal", [](PanelModel& p) { p.SubtitleGroup.setItemIndex(3); }, "KeepSub", "4",
     true},
    {"CdBitrate", [](PanelModel& p) { p.AABitrateBox.userSelect(4); }, "AABitrate", "4", true},
    {"AlbumMode", [](PanelModel& p) { p.ARippingModeBox.setItemIndex(0); }, "ARippingMode", "0",
     false},
    {"ArchiveOn", [](PanelModel& p) { p.MakeAnArchiveChk.setChecked(true); }, "Split", "1", true},
    {"SplitSize", [](PanelModel& p) { p.SplitBox.userSelect(3); }, "SplitSize", "3", true},
    {"DontConvertOnlineOff", [](PanelModel& p) { p.DontConvertOnlineBox.setChecked(false); },
     "DontConvertOV", "0", true},
    {"ConvertAllOn", [](PanelModel& p) { p.ConvertAllVideoFilesBox.setChecked(true); },
     "ConvertAllVideoFiles", "1", true},
    {"Profile", [](PanelModel& p) { p.PresetsBox.userSelect(13); }, "Presets", "13", true},
    {"AudioLanguage",
     [](PanelModel& p) { p.AudioLang.userSelect(p.AudioLang.items().indexOf("French")); },
     "DefaultAudioLang", "French", true},
    {"SubtitleLanguage",
     [](PanelModel& p) { p.SubtitleLang.userSelect(p.SubtitleLang.items().indexOf("Welsh")); },
     "DefaultSubLang", "Welsh", true},
    {"Encryption", [](PanelModel& p) { p.EncryptionBox.userSelect(2); }, "Encryption", "2", true},
    {"DeleteAfter", [](PanelModel& p) { p.DeleteFileBox.setChecked(true); }, "DeleteAfter", "1",
     true},
    {"ResizeRecapturesOnly", [](PanelModel& p) { p.ResizeBox.userSelect(0); }, "Resize", "<absent>",
     true},
};

// The case name becomes the gtest name here too.
INSTANTIATE_TEST_SUITE_P(Cases, SettingsHandlers, ::testing::ValuesIn(kHandlerCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A choice made by the user must survive into a second start that reads the same kv.ini.
TEST_F(SettingsStart, ChosenTuneShowsAtTheNextStart) {
    start();
    tc.panel.TuneBox.userSelect(2);
    // A fresh panel, but the job, settings, log, language and messages are shared with tc. The
    // second start therefore reads the file the first one wrote.
    PanelModel next;
    AppContext ctx{next, tc.job, tc.settings, tc.log, tc.lang, tc.messages};
    initialisePanelItems(next, languageNames(), languageCodes());
    installSettingsHandlers(ctx, hooks);
    readSettingsFirstHalf(ctx, hooks);
    readSettingsSecondHalf(ctx, hooks, "English");
    // Tune index 2 is stored as "2" and shows as "Animation" on the next start.
    EXPECT_EQ(next.TuneBox.text(), "Animation");
}

TEST_F(SettingsStart, UserProfileChoiceRunsTheFullRoutine) {
    start();
    ASSERT_FALSE(tc.panel.DecombBox.checked());
    tc.panel.PresetsBox.userSelect(10);
    // The full routine of the custom profile ticks Decomb and frees the
    // bitrate choice; the start-up one would only enable the controls.
    EXPECT_TRUE(tc.panel.DecombBox.checked());
    EXPECT_TRUE(tc.panel.VBitrateSpin.enabled());
    // Besides running the full routine, the choice is stored as the profile index.
    EXPECT_EQ(stored("Presets"), "10");
}

// Choosing a subtitle language moves the code list to that language's code, "wel" for Welsh.
TEST_F(SettingsStart, SubtitleLanguageMovesTheCodeList) {
    start();
    tc.panel.SubtitleLang.userSelect(tc.panel.SubtitleLang.items().indexOf("Welsh"));
    EXPECT_EQ(tc.panel.SrtLangBox.text(), "wel");
}

// Ticking OriginalBitrate calls the spin hook exactly once with true, then unticks AutoBitrate,
// leaving the spin enabled.
TEST_F(SettingsStart, OriginalBitrateRunsItsSpinRuleBeforeClearingAuto) {
    start();
    tc.panel.OriginalBitrateBox.setChecked(true);
    EXPECT_EQ(originalSpinCalls, std::vector<bool>{true});
    EXPECT_FALSE(tc.panel.AutoBitrateBox.checked());
    EXPECT_TRUE(tc.panel.VBitrateSpin.enabled());
}

// The program's SubtitleGroupClick stores KeepSub itself: the handler must
// leave that to it, so one click writes the key once.
TEST_F(SettingsStart, SubtitleChoiceIsStoredOnceByTheProgramsRoutine) {
    std::vector<QString> seenBefore;
    // This hook plays the program's routine by storing KeepSub itself. It first records what was
    // stored, so the test can see whether the handler wrote before it.
    hooks.subtitleGroupEnabling = [this, &seenBefore] {
        seenBefore.push_back(stored("KeepSub"));
        EXPECT_TRUE(tc.settings.write(kSection, "KeepSub",
                                      QString::number(tc.panel.SubtitleGroup.itemIndex() + 1)));
    };
    start();
    // Calls made during start() are dropped so only the click is judged.
    seenBefore.clear();
    tc.panel.SubtitleGroup.setItemIndex(2);
    // Still "1" (the default) when the hook ran, so the handler wrote nothing before it.
    EXPECT_EQ(seenBefore, std::vector<QString>{"1"});
    EXPECT_EQ(stored("KeepSub"), "3");
}

// An arrow click on the bitrate spin unticks AutoBitrate, stores "0" and recaptures.
TEST_F(SettingsStart, SpinArrowsClearAuto) {
    start();
    recaptures = 0;
    tc.panel.VBitrateSpin.arrowClick(1);
    EXPECT_FALSE(tc.panel.AutoBitrateBox.checked());
    EXPECT_EQ(stored("AutoBitrate"), "0");
    EXPECT_GT(recaptures, 0);
}

// The lists and ranges are independent of kv.ini. Fifteen presets cover indices 0–14, which is why
// Presets=15 falls back to normal.
TEST(PanelItems, FixedListsAndRanges) {
    PanelModel p;
    initialisePanelItems(p, languageNames(), languageCodes());
    EXPECT_EQ(p.PresetsBox.count(), 15);
    EXPECT_EQ(p.AudioLang.count(), 186);
    EXPECT_EQ(p.SubtitleLang.items(), p.AudioLang.items());
    EXPECT_EQ(p.SrtLangBox.count(), 186);
    EXPECT_EQ(p.AudioLang.items().first(), "Afar");
    EXPECT_EQ(p.AudioLang.items().last(), "Zulu");
    EXPECT_EQ(p.VBitrateSpin.minimum(), 700);
    EXPECT_EQ(p.VBitrateSpin.maximum(), 300000);
    EXPECT_EQ(p.VBitrateSpin.step(), 100);
    EXPECT_EQ(p.GainSpin.minimum(), -20);
    EXPECT_EQ(p.GainSpin.maximum(), 20);
    EXPECT_EQ(p.SplitBox.count(), 7);
    EXPECT_EQ(p.MixdownBox.count(), 9);
    EXPECT_EQ(p.MixdownBox.text(), "Dolby Pro Logic II");
    // The audio CD list spells "KBps", unlike the "Kbps" of the audio bitrate list.
    EXPECT_EQ(p.AABitrateBox.items().value(3), "256 KBps");
}

TEST(DefaultSettings, AreTheShippedText) {
    const QStringList& lines = defaultSettingsLines();
    // 34 lines: the section header plus 33 keys, ending with VBitrate.
    EXPECT_EQ(lines.size(), 34);
    EXPECT_EQ(lines.first(), "[Korvalin]");
    EXPECT_EQ(lines.last(), "VBitrate=2000");
    EXPECT_TRUE(lines.contains("AOutputFolder="));
    EXPECT_TRUE(lines.contains("OutputFolder="));
    // Joining with CRLF and adding one final CRLF gives exactly the shipped bytes.
    EXPECT_EQ(lines.join("\r\n").toUtf8() + "\r\n", kShippedSettings);
}

class OutputFolderChoice : public SettingsStart {};

// A chosen folder gets a trailing slash, is written over the existing OutputFolder line with its
// original case, and sets the hint. A second call for audio with an already slashed path yields no
// double slash.
TEST_F(OutputFolderChoice, TakesTheFolderWritesTheKeyInPlaceAndSetsTheHint) {
    start();
    const QString folder = tc.path("films");
    QDir().mkpath(folder);
    const QString mounts = "/dev/sda1 / ext4 rw 0 0\n/dev/sr0 /media/cd iso9660 ro 0 0\n";
    EXPECT_TRUE(chooseOutputFolder(tc.ctx, false, folder, mounts));
    EXPECT_EQ(tc.job.VideoOutputFolder, folder + "/");
    EXPECT_TRUE(fileBytes().contains(("\r\nOutputFolder=" + folder + "/\r\n").toUtf8()));
    EXPECT_FALSE(fileBytes().contains("Outputfolder="));
    EXPECT_EQ(tc.panel.OutPutFolderBtn.hint(), "The default output folder: " + folder + "/");

    EXPECT_TRUE(chooseOutputFolder(tc.ctx, true, folder + "/", mounts));
    EXPECT_EQ(stored("AOutputfolder"), folder + "/");
    EXPECT_EQ(tc.job.AudioOutputFolder, folder + "/");
}

// An empty path counts as cancel: no change and no message. A folder under a udf mount from
// /dev/sr0 is refused with a message. Neither call touches the file or the job.
TEST_F(OutputFolderChoice, CancelOrOpticalDriveChangesNothing) {
    start();
    const QByteArray before = fileBytes();
    EXPECT_FALSE(chooseOutputFolder(tc.ctx, false, QString(), "/dev/sda1 / ext4 rw 0 0\n"));
    EXPECT_TRUE(tc.messages.shown.isEmpty());
    EXPECT_FALSE(
        chooseOutputFolder(tc.ctx, false, "/media/cd/x", "/dev/sr0 /media/cd udf ro 0 0\n"));
    EXPECT_EQ(tc.messages.shown,
              QStringList{"The output directory can not be CD/DVD/Blu-ray drive!"});
    EXPECT_EQ(fileBytes(), before);
    EXPECT_TRUE(tc.job.VideoOutputFolder.isEmpty());
}

// A folder, and whether it must be judged as lying on an optical drive.
struct MountCase {
    const char* name;
    const char* folder;
    bool optical;
};

class OpticalDrive : public ::testing::TestWithParam<MountCase> {};

// The table mixes a blank written as \040, a disk mounted inside a disc, and /mnt/usb mounted
// twice. Optical mounts are marked both by sr devices (sr1 with type auto) and by disc file
// systems (loop3 with udf).
TEST_P(OpticalDrive, JudgedByTheLongestMountPoint) {
    const QString table = "/dev/sda1 / ext4 rw 0 0\n"
                          "/dev/sr0 /media/cd iso9660 ro 0 0\n"
                          "/dev/sdb1 /media/cd/inner ext4 rw 0 0\n"
                          "/dev/loop3 /media/my\\040disc udf ro 0 0\n"
                          "/dev/sr1 /mnt/bd auto ro 0 0\n"
                          "/dev/sdc1 /mnt/usb vfat rw 0 0\n"
                          "/dev/sr2 /mnt/usb iso9660 ro 0 0\n";
    EXPECT_EQ(isOnOpticalDrive(GetParam().folder, table), GetParam().optical);
}

// "/media/cdx" is not under "/media/cd" because the match must end at a path boundary. The inner
// ext4 mount wins for folders below it. The later /mnt/usb line hides the earlier one.
// "/media/cd/../other" resolves to a folder outside the disc.
const MountCase kMountCases[] = {
    {"DiscFolder", "/media/cd/films", true},
    {"DiscRoot", "/media/cd", true},
    {"SimilarName", "/media/cdx", false},
    {"DiskMountedInsideTheDisc", "/media/cd/inner/a", false},
    {"EscapedBlank", "/media/my disc/a", true},
    {"SrDevice", "/mnt/bd/x", true},
    {"LaterMountHidesEarlier", "/mnt/usb/x", true},
    {"RootFileSystem", "/home/user", false},
    {"DotDotIsResolved", "/media/cd/../other", false},
};

// The case name becomes the gtest name.
INSTANTIATE_TEST_SUITE_P(Cases, OpticalDrive, ::testing::ValuesIn(kMountCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace kv
