/*
 * Checks convertParametersToString, which turns a TData record into one comma-separated line: the
 * file name first, then one token per setting in a fixed order. A default record and its known
 * line serve as the baseline. Each parameterised case edits fields and expects only the matching
 * slice of the line to change. Where a value falls outside its token's table, that slice
 * disappears, its comma included. A separate test confirms that a file added with the fixture's
 * shipped panel defaults yields the same line.
 */
#include "list/ListOperations.h"
#include "list/SettingsSignature.h"
#include "list/VideoParam.h"
#include "tests/list/ListFixture.h"

#include <QDir>

#include <gtest/gtest.h>

#include <functional>

namespace kv::test {
namespace {

// The record of a file added with the panel at the shipped defaults, English
// for both languages and a six-item size list.
TData defaultRecord() {
    // Together with newRecord's values these give kDefaultLine. They match the fixture defaults:
    // spin 2000, auto ticked, six sizes, bitrate item "192 Kbps", English languages,
    // keep-all-audio and don't-convert-online ticked.
    TData d = newRecord(QStringLiteral("/media/clips/holiday.avi"));
    d.VideoBitrate = 2000;
    d.AutoBitrate = true;
    d.ResizeBoxCount = 6;
    d.AudioBitrate = 192;
    d.AudioLang = QStringLiteral("English");
    d.KeepAllAudio = true;
    d.SubtitleLang = QStringLiteral("English");
    d.DontConvertOnlineV = true;
    return d;
}

// Some tokens are offset from their field; SubSettings 0 prints as SubBox1, and 3 as SubBox4 in
// the cases below.
const QString kDefaultLine = QStringLiteral(
    "/media/clips/holiday.avi,Preset0,mkv,VBitrate:2000,AutoBitrateYes,OriginalBitrateNo,"
    "ResizeBoxCount:6,Resolution:Original,DecombNo,NoCropNo,Tune0,AlwaysMakeASampleNo,"
    "ACodec0,AB192,ALang:English,KeepAllAudioYes,SubLang:English,SubBox1,ExtSub:None,"
    "CompressNo,SplitNone,EncryptAES128,DeleteAfterCNo,DontConvertOnlineYes,"
    "StartTime:00:00:00,StopTime:00:00:00");

TEST(Signature, DefaultRecordGivesTheKnownLine) {
    EXPECT_EQ(convertParametersToString(defaultRecord()), kDefaultLine);
}

// The real path lies under the test folder, so the expected line swaps in that path for the sample
// one.
TEST(Signature, AddedFileWithShippedDefaultsGivesTheKnownLine) {
    ListFixture f;
    f.t.job.SourceHasVideo = true;
    // makeFile does not create folders, so media/clips is made first.
    QDir().mkpath(f.t.path(QStringLiteral("media/clips")));
    const QString path = f.makeFile(QStringLiteral("media/clips/holiday.avi"));
    ASSERT_TRUE(addVideoFile(f.t.ctx, path));
    QString expected = kDefaultLine;
    expected.replace(QStringLiteral("/media/clips/holiday.avi"), path);
    EXPECT_EQ(convertParametersToString(f.list.record(0)), expected);
}

// One field changed from the default record, and the part of the line that
// must change with it.
struct TokenCase {
    const char* name;
    std::function<void(TData&)> edit;
    // Must occur in kDefaultLine; only its first occurrence is replaced by `to`.
    const char* from;
    const char* to;
};

// Presets 14 or negative drop the Preset token with its comma, and any FileFormat other than 0
// prints mp4. SubSettings 4, AudioBitrate 0 and Tune -1 drop their tokens entirely. A comma in the
// file name or subtitle path is copied without escaping.
const TokenCase kTokenCases[] = {
    {"Profile14NoPresetToken", [](TData& d) { d.Presets = 14; }, "avi,Preset0,mkv,", "avi,mkv,"},
    {"Profile13", [](TData& d) { d.Presets = 13; }, "Preset0,", "Preset13,"},
    {"NegativeProfileNoToken", [](TData& d) { d.Presets = -1; }, "avi,Preset0,mkv,", "avi,mkv,"},
    {"Resize2048", [](TData& d) { d.Resize = 2048; }, "Resolution:Original,", "Resolution:2048,"},
    {"Format1", [](TData& d) { d.FileFormat = 1; }, ",mkv,", ",mp4,"},
    {"Format5GivesMp4", [](TData& d) { d.FileFormat = 5; }, ",mkv,", ",mp4,"},
    {"ExternalSubtitlePath",
     [](TData& d) { d.ExtSub = QStringLiteral("/media/subs/holiday.en.srt"); }, "ExtSub:None,",
     "ExtSub:/media/subs/holiday.en.srt,"},
    {"EmptyLanguages",
     [](TData& d) {
         d.AudioLang.clear();
         d.SubtitleLang.clear();
     },
     "ALang:English,KeepAllAudioYes,SubLang:English,", "ALang:,KeepAllAudioYes,SubLang:,"},
    {"TimesCopied",
     [](TData& d) {
         d.StartTime = QStringLiteral("00:01:30");
         d.StopTime = QStringLiteral("00:05:00");
     },
     "StartTime:00:00:00,StopTime:00:00:00", "StartTime:00:01:30,StopTime:00:05:00"},
    {"SubBox4", [](TData& d) { d.SubSettings = 3; }, "SubBox1,", "SubBox4,"},
    {"SubSettingsOutsideTable", [](TData& d) { d.SubSettings = 4; }, "SubBox1,", ""},
    {"Ac3At640",
     [](TData& d) {
         d.AudioCodec = 1;
         d.AudioBitrate = 640;
     },
     "ACodec0,AB192,", "ACodec1,AB640,"},
    {"BitrateOutsideTable", [](TData& d) { d.AudioBitrate = 0; }, "AB192,", ""},
    {"TuneOutsideTable", [](TData& d) { d.Tune = -1; }, "Tune0,", ""},
    {"Split700Aes256",
     [](TData& d) {
         d.SplitSize = 6;
         d.EncryptionType = 2;
         d.Compress = true;
     },
     "CompressNo,SplitNone,EncryptAES128,", "CompressYes,Split700MB,EncryptAES256,"},
    {"BitrateFlagsAndSwitches",
     [](TData& d) {
         d.AutoBitrate = false;
         d.OriginalBitrate = true;
         d.Decomb = true;
         d.NoCrop = true;
         d.AlwaysMakeASample = true;
         d.Tune = 2;
     },
     "AutoBitrateYes,OriginalBitrateNo,ResizeBoxCount:6,Resolution:Original,DecombNo,"
     "NoCropNo,Tune0,AlwaysMakeASampleNo,",
     "AutoBitrateNo,OriginalBitrateYes,ResizeBoxCount:6,Resolution:Original,DecombYes,"
     "NoCropYes,Tune2,AlwaysMakeASampleYes,"},
    {"CommaInFileNameCopied", [](TData& d) { d.FileName = QStringLiteral("/media/a,b.avi"); },
     "/media/clips/holiday.avi,", "/media/a,b.avi,"},
};

class SignatureTokens : public ::testing::TestWithParam<TokenCase> {};

TEST_P(SignatureTokens, ChangeOnlyTheirToken) {
    const TokenCase& c = GetParam();
    TData d = defaultRecord();
    c.edit(d);
    QString expected = kDefaultLine;
    const QString from = QString::fromUtf8(c.from);
    ASSERT_TRUE(expected.contains(from));
    // Replaces only the first match; for example ",mkv," occurs once, so the Format cases change
    // exactly one token.
    expected.replace(expected.indexOf(from), from.size(), QString::fromUtf8(c.to));
    EXPECT_EQ(convertParametersToString(d), expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, SignatureTokens, ::testing::ValuesIn(kTokenCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace kv::test
