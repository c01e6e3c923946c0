/*
 * Reads the JSON presets file the program ships and checks it against a table of the old encoder's
 * built-in presets. One test checks the version key and that the list holds exactly these names,
 * in table order. A parameterized test looks each row up by name and compares its video, picture,
 * frame-rate and audio settings. A last test checks that presetDetectsCombing agrees with the
 * comb-detection setting of every preset in the file.
 */
#include "ArgumentMapping.h"
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// The old encoder's built-in presets, as the shipped presets file must
// rebuild them for 1.6.1.
struct PresetRow {
    const char* name;
    // Expected VideoQualitySlider value; each preset is also expected to have quality type 2.
    double quality;
    const char* x264Preset;
    const char* profile;
    const char* level;
    // maxWidth and maxHeight are compared with PictureWidth and PictureHeight as numbers.
    int maxWidth;
    int maxHeight;
    const char* anamorphic;
    // True expects frame rate 30 in pfr mode; false expects auto in vfr mode.
    bool peak30;
    int audioKbps;
    // True expects a second audio entry copying AC3 after the AAC one.
    bool copyAc3;
};

void PrintTo(const PresetRow& row, std::ostream* os) {
    *os << row.name;
}

const PresetRow rows[] = {
    {"Normal", 20, "veryfast", "main", "4.0", 0, 0, "loose", false, 160, false},
    {"High Profile", 20, "medium", "high", "4.1", 0, 0, "loose", false, 160, true},
    {"iPod", 22, "medium", "baseline", "1.3", 320, 240, "off", true, 160, false},
    {"iPhone & iPod Touch", 22, "medium", "high", "3.1", 960, 640, "loose", true, 160, false},
    {"iPad", 20, "medium", "high", "3.1", 1280, 720, "loose", true, 160, false},
    {"AppleTV", 20, "medium", "high", "3.1", 960, 720, "loose", true, 160, true},
    {"AppleTV 2", 20, "medium", "high", "3.1", 1280, 720, "loose", true, 160, true},
    {"AppleTV 3", 20, "medium", "high", "4.0", 1920, 1080, "loose", true, 160, true},
    {"Android", 22, "medium", "main", "3.0", 720, 576, "loose", true, 128, false},
    {"Android Tablet", 22, "medium", "main", "3.1", 1280, 720, "loose", true, 128, false},
    {"Windows Phone 8", 22, "medium", "main", "3.1", 1280, 720, "loose", true, 128, false},
};

// Returns an empty object when the file can't be opened; a file that isn't a JSON object also
// reads as empty, so the tests fail on their first check.
QJsonObject presetsFile() {
    QFile file(QStringLiteral(KORVALIN_PRESETS_FILE));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QJsonDocument::fromJson(file.readAll()).object();
}

TEST(PresetsFile, HasTheVersionAndExactlyTheOldPresets) {
    const QJsonObject root = presetsFile();
    ASSERT_TRUE(root.contains(QStringLiteral("VersionMajor")));
    const QJsonArray list = root.value(QStringLiteral("PresetList")).toArray();
    // The sizes must match before the loop indexes list, so an extra or missing preset stops the
    // test here.
    ASSERT_EQ(list.size(), static_cast<qsizetype>(std::size(rows)));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        EXPECT_EQ(list[i].toObject().value(QStringLiteral("PresetName")).toString(),
                  QString::fromUtf8(rows[i].name));
    }
}

class PresetEntry : public testing::TestWithParam<PresetRow> {};

TEST_P(PresetEntry, MatchesTheOldPreset) {
    const PresetRow& row = GetParam();
    QJsonObject preset;
    // A linear search by name; if a name appeared twice, the last match would win.
    for (const QJsonValue& entry : presetsFile().value(QStringLiteral("PresetList")).toArray()) {
        if (entry.toObject().value(QStringLiteral("PresetName")).toString() ==
            QString::fromUtf8(row.name)) {
            preset = entry.toObject();
        }
    }
    ASSERT_FALSE(preset.isEmpty());
    // Missing keys read as empty text or 0, so an absent setting fails its comparison.
    const auto text = [&](const char* key) { return preset.value(QLatin1String(key)).toString(); };
    const auto number = [&](const char* key) {
        return preset.value(QLatin1String(key)).toDouble();
    };

    EXPECT_EQ(text("FileFormat"), QStringLiteral("av_mp4"));
    EXPECT_EQ(text("VideoEncoder"), QStringLiteral("x264"));
    EXPECT_EQ(number("VideoQualityType"), 2);
    EXPECT_EQ(number("VideoQualitySlider"), row.quality);
    EXPECT_EQ(text("VideoPreset"), QLatin1String(row.x264Preset));
    EXPECT_EQ(text("VideoProfile"), QLatin1String(row.profile));
    EXPECT_EQ(text("VideoLevel"), QLatin1String(row.level));
    EXPECT_EQ(number("PictureWidth"), row.maxWidth);
    EXPECT_EQ(number("PictureHeight"), row.maxHeight);
    EXPECT_EQ(text("PicturePAR"), QLatin1String(row.anamorphic));
    EXPECT_EQ(number("PictureModulus"), 2);
    EXPECT_EQ(text("VideoFramerate"), row.peak30 ? QStringLiteral("30") : QStringLiteral("auto"));
    EXPECT_EQ(text("VideoFramerateMode"),
              row.peak30 ? QStringLiteral("pfr") : QStringLiteral("vfr"));
    EXPECT_EQ(text("AudioEncoderFallback"), QStringLiteral("ac3"));

    const QJsonArray audio = preset.value(QStringLiteral("AudioList")).toArray();
    // Checking the size first keeps audio[1] in range for presets that copy AC3.
    ASSERT_EQ(audio.size(), row.copyAc3 ? 2 : 1);
    EXPECT_EQ(audio[0].toObject().value(QStringLiteral("AudioEncoder")).toString(),
              QStringLiteral("av_aac"));
    EXPECT_EQ(audio[0].toObject().value(QStringLiteral("AudioBitrate")).toInt(), row.audioKbps);
    EXPECT_EQ(audio[0].toObject().value(QStringLiteral("AudioTrackDRCSlider")).toDouble(), 0.0);
    if (row.copyAc3) {
        EXPECT_EQ(audio[1].toObject().value(QStringLiteral("AudioEncoder")).toString(),
                  QStringLiteral("copy:ac3"));
    }
}

INSTANTIATE_TEST_SUITE_P(OldPresets, PresetEntry, testing::ValuesIn(rows));

TEST(PresetsFile, TheMappingKnowsWhichPresetsDetectCombing) {
    for (const QJsonValue& entry : presetsFile().value(QStringLiteral("PresetList")).toArray()) {
        const QJsonObject preset = entry.toObject();
        const QString name = preset.value(QStringLiteral("PresetName")).toString();
        // Any value other than off counts as detecting combing, including a missing key, which
        // reads as empty text.
        const bool detects =
            preset.value(QStringLiteral("PictureCombDetectPreset")).toString() != "off";
        EXPECT_EQ(kv::handbrake::presetDetectsCombing(name.toStdString()), detects)
            << name.toStdString();
    }
}

} // namespace
