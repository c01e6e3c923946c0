/*
 * Builds the one-line settings signature of a TData record. Each field, in the struct's order,
 * becomes a comma-terminated token: booleans as the name followed by Yes or No, item indexes as
 * names looked up in small string tables, and free text copied as it stands. Each helper in the
 * anonymous namespace returns an empty string for a value it does not recognise, so an
 * out-of-range field drops its token instead of printing a wrong name.
 */
#include "list/SettingsSignature.h"

#include "list/TData.h"

namespace kv {

namespace {

// Gives e.g. "DecombYes," or "DecombNo,"; the answer is joined straight to the name with no
// separator.
QString yesNo(const char* name, bool flag) {
    return QLatin1String(name) + (flag ? QLatin1String("Yes,") : QLatin1String("No,"));
}

// A value outside its table contributes nothing.
QString fromTable(const char* const table[], int size, int index) {
    if (index < 0 || index >= size)
        return {};
    return QLatin1String(table[index]);
}

// Only the eight rates listed here yield a token, e.g. 192 gives "AB192,"; 0 or any other rate
// adds nothing.
QString audioBitrateToken(int kbps) {
    switch (kbps) {
    case 128:
    case 160:
    case 192:
    case 256:
    case 320:
    case 384:
    case 448:
    case 640:
        return QStringLiteral("AB%1,").arg(kbps);
    default:
        return {};
    }
}

} // namespace

QString convertParametersToString(const TData& d) {
    static const char* const tunes[] = {"Tune0,", "Tune1,", "Tune2,"};
    static const char* const codecs[] = {"ACodec0,", "ACodec1,", "ACodec2,"};
    static const char* const subBoxes[] = {"SubBox1,", "SubBox2,", "SubBox3,", "SubBox4,"};
    static const char* const splits[] = {"SplitNone,",  "Split100MB,", "Split200MB,", "Split250MB,",
                                         "Split600MB,", "Split650MB,", "Split700MB,"};
    static const char* const ciphers[] = {"EncryptAES128,", "EncryptAES192,", "EncryptAES256,"};

    QString s;
    s += d.FileName + QLatin1Char(',');
    // Only 0..13 print a preset token, so a record holding 14 gets none.
    if (d.Presets >= 0 && d.Presets <= 13)
        s += QStringLiteral("Preset%1,").arg(d.Presets);
    // Any FileFormat other than 0 is written as mp4.
    s += d.FileFormat == 0 ? QLatin1String("mkv,") : QLatin1String("mp4,");
    s += QStringLiteral("VBitrate:%1,").arg(d.VideoBitrate);
    s += yesNo("AutoBitrate", d.AutoBitrate);
    s += yesNo("OriginalBitrate", d.OriginalBitrate);
    s += QStringLiteral("ResizeBoxCount:%1,").arg(d.ResizeBoxCount);
    // A width of 0 means the source width: 1280 gives "Resolution:1280," and 0 gives
    // "Resolution:Original,".
    s += d.Resize == 0 ? QStringLiteral("Resolution:Original,")
                       : QStringLiteral("Resolution:%1,").arg(d.Resize);
    s += yesNo("Decomb", d.Decomb);
    s += yesNo("NoCrop", d.NoCrop);
    s += fromTable(tunes, 3, d.Tune);
    s += yesNo("AlwaysMakeASample", d.AlwaysMakeASample);
    s += fromTable(codecs, 3, d.AudioCodec);
    s += audioBitrateToken(d.AudioBitrate);
    s += QLatin1String("ALang:") + d.AudioLang + QLatin1Char(',');
    s += yesNo("KeepAllAudio", d.KeepAllAudio);
    s += QLatin1String("SubLang:") + d.SubtitleLang + QLatin1Char(',');
    s += fromTable(subBoxes, 4, d.SubSettings);
    s += d.ExtSub.isEmpty() ? QStringLiteral("ExtSub:None,")
                            : QLatin1String("ExtSub:") + d.ExtSub + QLatin1Char(',');
    s += yesNo("Compress", d.Compress);
    s += fromTable(splits, 7, d.SplitSize);
    s += fromTable(ciphers, 3, d.EncryptionType);
    s += yesNo("DeleteAfterC", d.DeleteAfterC);
    s += yesNo("DontConvertOnline", d.DontConvertOnlineV);
    s += QLatin1String("StartTime:") + d.StartTime + QLatin1Char(',');
    // The last token has no trailing comma, so the signature does not end in a separator.
    s += QLatin1String("StopTime:") + d.StopTime;
    return s;
}

} // namespace kv
