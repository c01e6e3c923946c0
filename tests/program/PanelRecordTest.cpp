// The panel, the selected entry's record and kv.ini on the program's core:
// a user's change of a record field reaches the selected entry, showing or
// applying a record never writes kv.ini, and a control the stored profile
// locks holds the profile's value.

#include "app/Desktop.h"
#include "app/SettingsFile.h"
#include "list/ConversionList.h"
#include "list/TData.h"
#include "program/Korvalin.h"
#include "state/PanelModel.h"
#include "state/rules/SettingsPanel.h"
#include "tests/support/Clips.h"
#include "tests/support/RecordingMessages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace kv {
namespace {

// A program folder whose tool folder links to the built one; the core can
// be started again on it (a restart).
class PanelRecord : public ::testing::Test {
protected:
    // Only prepares the folder; no core exists until a test calls start.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir(dir.path()).mkpath("lib"));
        const QDir lib(QStringLiteral(KORVALIN_BUILD_APP_DIR "/lib"));
        for (const QFileInfo& entry : lib.entryInfoList(QDir::Files | QDir::NoDotAndDotDot))
            ASSERT_TRUE(
                QFile::link(entry.absoluteFilePath(), dir.filePath("lib/" + entry.fileName())));
    }
    void TearDown() override { stop(); }

    // Shuts down and drops any running core before building a new one on the same folder. Calling
    // start a second time therefore acts as a restart that reads whatever kv.ini the last run or
    // store left. startUp is given no files.
    void start() {
        stop();
        core = std::make_unique<Korvalin>(dir.path() + '/', messages, desktop);
        ASSERT_TRUE(core->startUp({})) << messages.shown.join('\n').toStdString();
    }
    // Does nothing without a core, so TearDown works whether or not a test started one.
    void stop() {
        if (core)
            core->shutDown();
        core.reset();
    }

    // Copies the test clip under the given name into the program folder and adds it as if the user
    // had chosen it; the returned path is empty if the copy failed.
    QString addClip(const QString& name) {
        const QString path = test::copyAs(test::clip({}), dir.path(), name);
        EXPECT_FALSE(path.isEmpty());
        core->addFilesChosen({path});
        return path;
    }

    // Empty when kv.ini cannot be read, so the comparisons with earlier bytes still run and fail
    // visibly.
    QByteArray iniBytes() const {
        QFile file(dir.filePath("kv.ini"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Reads a Korvalin key straight from the file rather than through the core, giving <absent>
    // when the key is missing.
    QString stored(const char* key) const {
        return SettingsFile(dir.filePath("kv.ini")).read("Korvalin", key, "<absent>");
    }
    // Writes a key into kv.ini behind the running core; tests use it to stage what the next start
    // reads.
    void store(const char* key, const char* value) {
        EXPECT_TRUE(SettingsFile(dir.filePath("kv.ini")).write("Korvalin", key, value));
    }

    QTemporaryDir dir;
    test::RecordingMessages messages;
    QuietDesktop desktop;
    std::unique_ptr<Korvalin> core;
};

struct FieldCase {
    const char* name;
    // userChange acts on the panel as a user would; changed receives the selected record before
    // and after the change and tells whether the field moved.
    std::function<void(PanelModel&)> userChange;
    std::function<bool(const TData&, const TData&)> changed; // before, after
};

class RecordField : public PanelRecord, public ::testing::WithParamInterface<FieldCase> {};

// The only added clip is index 0 and selected, so a change on the panel must show up in record 0.
TEST_P(RecordField, AUsersChangeReachesTheSelectedEntry) {
    start();
    addClip("selected.mkv");
    ASSERT_EQ(core->list().selectedIndex(), 0);
    const TData before = core->list().record(0);
    GetParam().userChange(core->panel());
    EXPECT_TRUE(GetParam().changed(before, core->list().record(0)));
}

INSTANTIATE_TEST_SUITE_P(
    Controls, RecordField,
    ::testing::Values(
        FieldCase{"Decomb", [](PanelModel& p) { p.DecombBox.setChecked(!p.DecombBox.checked()); },
                  [](const TData& a, const TData& b) { return a.Decomb != b.Decomb; }},
        FieldCase{"KeepAllAudio",
                  [](PanelModel& p) { p.KeepAllAudioBox.setChecked(!p.KeepAllAudioBox.checked()); },
                  [](const TData& a, const TData& b) { return a.KeepAllAudio != b.KeepAllAudio; }},
        FieldCase{"DisableSubtitles", [](PanelModel& p) { p.SubtitleGroup.setItemIndex(2); },
                  [](const TData&, const TData& b) { return b.SubSettings == 2; }},
        FieldCase{"ExternalSubtitle",
                  [](PanelModel& p) {
                      // The group is switched to item 3 before the path is typed; the check reads
                      // only ExtSub.
                      p.SubtitleGroup.setItemIndex(3);
                      p.ExternalSubEdit.setText(QStringLiteral("/films/own.srt"));
                  },
                  [](const TData&, const TData& b) { return b.ExtSub == "/films/own.srt"; }},
        FieldCase{
            "MakeAnArchive",
            [](PanelModel& p) { p.MakeAnArchiveChk.setChecked(!p.MakeAnArchiveChk.checked()); },
            [](const TData& a, const TData& b) { return a.Compress != b.Compress; }},
        FieldCase{"DontConvertOnline",
                  [](PanelModel& p) {
                      p.DontConvertOnlineBox.setChecked(!p.DontConvertOnlineBox.checked());
                  },
                  [](const TData& a, const TData& b) {
                      return a.DontConvertOnlineV != b.DontConvertOnlineV;
                  }},
        FieldCase{"Encryption", [](PanelModel& p) { p.EncryptionBox.userSelect(2); },
                  [](const TData&, const TData& b) { return b.EncryptionType == 2; }},
        FieldCase{"DeleteAfterArchive",
                  [](PanelModel& p) { p.DeleteFileBox.setChecked(!p.DeleteFileBox.checked()); },
                  [](const TData& a, const TData& b) { return a.DeleteAfterC != b.DeleteAfterC; }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PanelRecord, ShowingAnEntryLeavesKvIniAsTheUserLeftIt) {
    start();
    addClip("first.mkv");
    addClip("second.mkv");
    PanelModel& p = core->panel();
    // The second entry, selected, gets other settings of every kind.
    p.FormatGroupBox.setItemIndex(1);
    p.DecombBox.setChecked(!p.DecombBox.checked());
    p.AudioCodecBox.userSelect(1);
    p.TuneBox.userSelect(2);
    p.VBitrateSpin.setValue(3300);
    ASSERT_EQ(core->list().record(1).FileFormat, 1);
    // kv.ini as the user's changes left it; selecting entries afterwards must not alter it.
    const QByteArray users = iniBytes();

    // Showing the first record moves the format group back to item 0 without writing that to
    // kv.ini, and reselecting the second entry must not write either.
    p.lbVideoFiles.userSelect(0); // shows the first entry's record
    EXPECT_EQ(p.FormatGroupBox.itemIndex(), 0);
    // Compared as std::string so that a failure prints both contents.
    EXPECT_EQ(iniBytes().toStdString(), users.toStdString());
    p.lbVideoFiles.userSelect(1);
    EXPECT_EQ(iniBytes().toStdString(), users.toStdString());
}

TEST_F(PanelRecord, ALockedControlHoldsItsProfilesValueAfterAPickAndARestart) {
    start();
    PanelModel& p = core->panel();
    // Codec and bitrate are picked before the locked preset, so the preset has to override both.
    p.AudioCodecBox.userSelect(1); // AC-3
    p.ABitrateBox.userSelect(6);   // 448
    p.PresetsBox.userSelect(2);    // iPod: AAC 160, locked
    // After the pick, kv.ini holds the preset's codec 0 and bitrate 1 rather than the user's 1 and
    // 6.
    EXPECT_EQ(stored("ACodec"), "0");
    EXPECT_EQ(stored("ABitrate"), "1");

    // A kv.ini written before the pick stored its choices.
    store("ACodec", "1");
    store("ABitrate", "6");
    start();
    PanelModel& again = core->panel();
    EXPECT_EQ(again.PresetsBox.itemIndex(), 2);
    EXPECT_FALSE(again.AudioCodecBox.enabled());
    EXPECT_EQ(again.AudioCodecBox.itemIndex(), 0);
    EXPECT_FALSE(again.ABitrateBox.enabled());
    EXPECT_EQ(again.ABitrateBox.itemIndex(), 1);
    EXPECT_EQ(again.FormatGroupBox.itemIndex(), 1);

    // Another locked preset with ABitrate 4 on file; after a restart the disabled bitrate box
    // shows item 0, not 4.
    store("Presets", "14"); // Windows Phone 8: 128 kbit/s, locked
    store("ABitrate", "4");
    start();
    EXPECT_FALSE(core->panel().ABitrateBox.enabled());
    EXPECT_EQ(core->panel().ABitrateBox.itemIndex(), 0);
}

TEST_F(PanelRecord, AFirstStartKeepsTheShippedPanelAndFile) {
    start();
    const QByteArray first = iniBytes();
    EXPECT_EQ(core->panel().PresetsBox.itemIndex(), 0);
    EXPECT_TRUE(core->panel().AutoBitrateBox.checked());
    // A restart with no user change leaves kv.ini byte for byte as the first start wrote it, and
    // auto bitrate stays checked.
    start();
    EXPECT_EQ(iniBytes(), first);
    EXPECT_TRUE(core->panel().AutoBitrateBox.checked());
}

} // namespace
} // namespace kv
