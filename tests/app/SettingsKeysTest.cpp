/*
 * Checks how typed settings keys read and write their text in kv.ini through readSetting and
 * writeSetting. It also checks how a failed write is reported through both the result and the
 * file's failure handler, and that the default lines for a new file follow the key list in
 * SettingsKeys.def. Each test works on a SettingsFile in its own temporary directory, so no case
 * sees another's values.
 */
#include "app/SettingsKeys.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kv {
namespace {

// How each kind of key reads a stored text (absent: the key's fallback).
TEST(SettingsKeys, EachTypeReadsTheStoredTextAsTheProgramAlwaysDid) {
    QTemporaryDir dir;
    SettingsFile file(dir.filePath(QStringLiteral("kv.ini")));
    // Writes raw text under a key, bypassing the key's own conversion. An ASSERT inside the lambda
    // only returns from the lambda, so the test goes on after a recorded failure.
    const auto stored = [&](QLatin1String key, const char* text) {
        ASSERT_TRUE(file.write(settingsSection(), key, QString::fromLatin1(text)));
    };

    // Absent keys.
    EXPECT_TRUE(readSetting(file, SettingsKeys::Decomb));
    EXPECT_TRUE(readSetting(file, SettingsKeys::OriginalBitrate));
    EXPECT_FALSE(readSetting(file, SettingsKeys::Noautocrop));
    EXPECT_EQ(readSetting(file, SettingsKeys::VBitrate), 2500);
    EXPECT_EQ(readSetting(file, SettingsKeys::Tune), 1);
    EXPECT_EQ(readSetting(file, SettingsKeys::Presets), -1);
    EXPECT_EQ(readSetting(file, SettingsKeys::KeepSub), 0);
    EXPECT_EQ(readSetting(file, SettingsKeys::Format), 0);
    EXPECT_EQ(readSetting(file, SettingsKeys::Outputfolder), QString());

    // Present keys, matched without regard to case.
    stored(QLatin1String("decomb"), "2"); // on only when "1"
    EXPECT_FALSE(readSetting(file, SettingsKeys::Decomb));
    stored(QLatin1String("Noautocrop"), "2"); // on unless "0"
    EXPECT_TRUE(readSetting(file, SettingsKeys::Noautocrop));
    stored(QLatin1String("VBitrate"), "fast"); // not a number: the fallback's
    EXPECT_EQ(readSetting(file, SettingsKeys::VBitrate), 2500);
    stored(QLatin1String("VBitrate"), "4100");
    EXPECT_EQ(readSetting(file, SettingsKeys::VBitrate), 4100);
    // Tune reads -1 here, not its fallback 1, so a number with no entry stays distinct from an
    // absent key.
    stored(QLatin1String("Tune"), "3"); // past the last entry
    EXPECT_EQ(readSetting(file, SettingsKeys::Tune), -1);
    stored(QLatin1String("Presets"), "07"); // compared as text
    EXPECT_EQ(readSetting(file, SettingsKeys::Presets), -1);
    // KeepSub reads one less than the stored number: "4" gives 3 and "0" gives -1.
    stored(QLatin1String("KeepSub"), "0");
    EXPECT_EQ(readSetting(file, SettingsKeys::KeepSub), -1);
    stored(QLatin1String("KeepSub"), "4");
    EXPECT_EQ(readSetting(file, SettingsKeys::KeepSub), 3);
    // Format holds a name, which is looked up on reading; the next test shows an index being
    // written back as a name.
    stored(QLatin1String("Format"), "avi");
    EXPECT_EQ(readSetting(file, SettingsKeys::Format), 1);
}

TEST(SettingsKeys, EachTypeStoresItsValueAsText) {
    QTemporaryDir dir;
    SettingsFile file(dir.filePath(QStringLiteral("kv.ini")));
    const auto text = [&](QLatin1String key) { return file.read(settingsSection(), key); };

    // Each write is checked by reading the raw text back under the key's own name.
    ASSERT_TRUE(writeSetting(file, SettingsKeys::Decomb, true));
    EXPECT_EQ(text(QLatin1String("Decomb")), QStringLiteral("1"));
    ASSERT_TRUE(writeSetting(file, SettingsKeys::Split, false));
    EXPECT_EQ(text(QLatin1String("Split")), QStringLiteral("0"));
    // KeepSub writes one more than its value, the inverse of its read: 2 is stored as "3".
    ASSERT_TRUE(writeSetting(file, SettingsKeys::KeepSub, 2));
    EXPECT_EQ(text(QLatin1String("KeepSub")), QStringLiteral("3"));
    ASSERT_TRUE(writeSetting(file, SettingsKeys::Format, 1));
    EXPECT_EQ(text(QLatin1String("Format")), QStringLiteral("mp4"));
    ASSERT_TRUE(writeSetting(file, SettingsKeys::Gain, -4));
    EXPECT_EQ(text(QLatin1String("Gain")), QStringLiteral("-4"));
}

TEST(SettingsKeys, AFailedWriteSaysSoAndReachesTheHandler) {
    QTemporaryDir dir;
    // A folder where the file should be: it cannot be replaced.
    const QString path = dir.filePath(QStringLiteral("kv.ini"));
    // A directory at the file's path makes every write attempt fail.
    ASSERT_TRUE(QDir().mkpath(path));
    SettingsFile file(path);
    QStringList reported;
    file.setWriteFailureHandler([&](const QString& failed) { reported.append(failed); });
    // The failure comes back in the SettingsWrite result and also reaches the handler exactly
    // once, carrying the file's path.
    const SettingsWrite written = writeSetting(file, SettingsKeys::Tune, 2);
    EXPECT_FALSE(written.ok());
    EXPECT_EQ(reported, QStringList({path}));
}

// A new kv.ini holds a line for each key that has one, named as the key.
TEST(SettingsKeys, NewFileLinesNameTheirKeys) {
    const QStringList& lines = defaultSettingsLines();
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.first(), QLatin1Char('[') + settingsSection() + QLatin1Char(']'));
    QStringList names;
// Expands the X-macro list so that every key whose line argument is true adds its name, in the
// list's order. The size check after it needs exactly one default line per such key after the
// header.
#define KV_SETTING(name, type, fallback, line)                                                     \
    if (line)                                                                                      \
        names.append(QStringLiteral(#name));
#include "app/SettingsKeys.def"
#undef KV_SETTING
    ASSERT_EQ(names.size(), lines.size() - 1);
    for (int i = 0; i < names.size(); ++i) {
        // The text before the first '=' is the key name. It is compared without regard to case,
        // matching how keys are read.
        const QString key = lines[i + 1].section(QLatin1Char('='), 0, 0);
        EXPECT_EQ(key.compare(names[i], Qt::CaseInsensitive), 0) << key.toStdString();
    }
}

} // namespace
} // namespace kv
