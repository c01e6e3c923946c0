/*
 * Tests the language table that supplies the interface texts: the built-in English lines and their
 * section starts, the line grammar of parseLines, how loadFile falls back to English, and how
 * readLanguageFileLines decodes files. Further tests cover how listLanguageFiles offers languages,
 * how one is chosen at startup and how the texts reach the panel model. A table keeps a flat list
 * of texts plus the index where each section begins, and text(section, n) reads the n-th text
 * counted from that start. Parameterised suites hold the grammar, encoding and choice cases, each
 * test named after its case.
 */
#include "app/Language.h"

#include "state/rules/SettingsPanel.h"
#include "tests/support/TestContext.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

// Readable failure output for Qt texts.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace kv {
namespace {

using S = LangSection;

// On failure, ASSERT_TRUE here ends only this helper; the caller goes on without the file.
void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray joined(const QStringList& lines) {
    // Every line, the last one included, ends in CRLF, and the bytes are UTF-8 with no byte-order
    // mark.
    return lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n";
}

// The built-in lines with one text line replaced (found by its exact text).
QStringList englishWith(const QString& line, const QString& replacement) {
    QStringList lines = LanguageTable::builtInLines();
    // When the line is absent, the failure is recorded and the built-in lines come back unchanged.
    const qsizetype at = lines.indexOf(line);
    EXPECT_GE(at, 0) << line.toStdString();
    if (at >= 0)
        lines[at] = replacement;
    return lines;
}

// A complete German file: the header name and two texts differ from English.
QStringList germanLines() {
    // The second built-in line holds the language name, so replacing it renames the table. The two
    // other changed texts let a test tell German from English.
    QStringList lines = englishWith(QStringLiteral("0=English"), QStringLiteral("0=German"));
    lines[lines.indexOf(QStringLiteral("0=Close"))] = QStringLiteral("0=Schließen");
    lines[lines.indexOf(QStringLiteral("1=Set start and end time"))] =
        QStringLiteral("1=Start und Ende");
    return lines;
}

TEST(BuiltInLanguage, Holds140TextsAtTheirSectionStarts) {
    LanguageTable table;
    // With GENERAL at 3, CLIST at 15, SPANEL at 23, VCPANEL at 133 and OPENSAVE at 137, the
    // sections hold 12, 8, 110, 4 and 3 of the 140 texts, and three texts come before GENERAL.
    EXPECT_EQ(table.size(), 140);
    EXPECT_EQ(table.sectionStart(S::GENERAL), 3);
    EXPECT_EQ(table.sectionStart(S::CLIST), 15);
    EXPECT_EQ(table.sectionStart(S::SPANEL), 23);
    EXPECT_EQ(table.sectionStart(S::VCPANEL), 133);
    EXPECT_EQ(table.sectionStart(S::OPENSAVE), 137);
    EXPECT_EQ(LanguageTable::builtInLines().value(0), "[language]");
    EXPECT_EQ(LanguageTable::builtInLines().value(1), "0=English");
}

struct Spot {
    S section;
    int number;
    const char* text;
};

TEST(BuiltInLanguage, SpotTexts) {
    // Several spots are the last text of their section. For example, SPANEL 109 is the last of 110
    // texts, at index 23 + 109 = 132.
    const Spot spots[] = {
        {S::GENERAL, 0, "Close"},
        {S::GENERAL, 11, "The original file is corrupted."},
        {S::CLIST, 7, "Move one or several files to the bottom of the list"},
        {S::SPANEL, 0, "Container format"},
        {S::SPANEL, 67, "The default output folder:"},
        {S::SPANEL, 86, "Multiple tracs mode"},
        {S::SPANEL, 94, "ERROR: the file is corrupt or not supported by MediaInfo."},
        {S::SPANEL, 99, "The output directory can not be CD/DVD/Blu-ray drive!"},
        {S::SPANEL, 101, "This site currently not supported by Korvalin"},
        {S::SPANEL, 109, "Send"},
        {S::VCPANEL, 1, "Set start and end time"},
        {S::OPENSAVE, 2, "All supported files"},
    };
    LanguageTable table;
    for (const Spot& spot : spots)
        EXPECT_EQ(table.text(spot.section, spot.number), QString::fromUtf8(spot.text))
            << int(spot.section) << " " << spot.number;
}

TEST(LanguageLookup, NeverReadsOutsideTheTable) {
    LanguageTable table;
    // OPENSAVE 3 lies one past the last text (137 + 3 = 140), and 1000 and -1 are far outside; all
    // of them give an empty string.
    EXPECT_EQ(table.text(S::OPENSAVE, 3), QString());
    EXPECT_EQ(table.text(S::SPANEL, 1000), QString());
    EXPECT_EQ(table.text(S::GENERAL, -1), QString());

    // 140 texts, but the last section starts behind the last text.
    QStringList lines = LanguageTable::builtInLines();
    // Moving the header to the end keeps all 140 texts but puts the OPENSAVE start at 140. Even
    // number 2 then falls outside and reads empty, while the table still counts as complete.
    lines.removeAll(QStringLiteral("[OPENSAVE]"));
    lines.append(QStringLiteral("[OPENSAVE]"));
    table.parseLines(lines);
    ASSERT_TRUE(table.complete());
    EXPECT_EQ(table.text(S::OPENSAVE, 2), QString());
}

// Each case builds its lines afresh and checks the parsed table with its own lambda.
struct GrammarCase {
    const char* name;
    std::function<QStringList()> lines;
    std::function<void(const LanguageTable&)> check;
};

class LanguageGrammar : public ::testing::TestWithParam<GrammarCase> {};

TEST_P(LanguageGrammar, Parses) {
    // The table starts as the built-in one, so whatever the lines leave unset keeps its built-in
    // value.
    LanguageTable table;
    table.parseLines(GetParam().lines());
    GetParam().check(table);
}

// Per these cases, a text is everything after the first "=", or the whole line if it has none, and
// "|" becomes a carriage return. The number before "=" is ignored, so only a text's position
// counts.
const GrammarCase kGrammarCases[] = {
    {"TwoEqualSigns", [] { return englishWith("0=Close", "0=a=b"); },
     [](const LanguageTable& t) { EXPECT_EQ(t.text(S::GENERAL, 0), "a=b"); }},
    {"NoEqualSign", [] { return englishWith("0=Close", "Shut"); },
     [](const LanguageTable& t) { EXPECT_EQ(t.text(S::GENERAL, 0), "Shut"); }},
    {"BarBecomesCarriageReturn", [] { return englishWith("0=Close", "0=one|two"); },
     [](const LanguageTable& t) { EXPECT_EQ(t.text(S::GENERAL, 0), "one\rtwo"); }},
    {"HeaderIgnoresCase", [] { return englishWith("[SPANEL]", "[sPaNeL]"); },
     [](const LanguageTable& t) {
         // The header matches regardless of case, so SPANEL keeps its start of 23.
         EXPECT_EQ(t.sectionStart(S::SPANEL), 23);
         EXPECT_EQ(t.text(S::SPANEL, 0), "Container format");
     }},
    // A header that is not met leaves its section where the table parsed
    // before (the built-in one) had it, instead of blanking the section.
    {"HeaderWithTrailingBlankKeepsTheEarlierStart",
     [] { return englishWith("[SPANEL]", "[SPANEL] "); },
     [](const LanguageTable& t) {
         // The unmatched header line is not taken as a text either, so the count stays at 140.
         EXPECT_EQ(t.size(), 140);
         EXPECT_EQ(t.sectionStart(S::SPANEL), 23);
         EXPECT_EQ(t.text(S::SPANEL, 0), "Container format");
     }},
    {"CommentAndEmptyLinesAreSkipped",
     [] {
         QStringList lines = LanguageTable::builtInLines();
         lines.insert(5, QStringLiteral("'0=not a text"));
         lines.insert(5, QString());
         return lines;
     },
     [](const LanguageTable& t) {
         // Both inserted lines, the empty one and the one starting with "'", are skipped, so no
         // text shifts.
         EXPECT_EQ(t.size(), 140);
         EXPECT_EQ(t.text(S::GENERAL, 0), "Close");
     }},
    {"FirstLineIsNeverRead", [] { return englishWith("[language]", "[GENERAL]"); },
     [](const LanguageTable& t) {
         // A header on the first line is not read, so GENERAL keeps its start of 3.
         EXPECT_EQ(t.size(), 140);
         EXPECT_EQ(t.sectionStart(S::GENERAL), 3);
     }},
    {"FirstLineTextDoesNotCount", [] { return englishWith("[language]", "0=Extra"); },
     [](const LanguageTable& t) { EXPECT_EQ(t.size(), 140); }},
    {"EmptyTextShiftsTheSection", [] { return englishWith("0=Close", "0="); },
     [](const LanguageTable& t) {
         // An empty text is not stored: 140 - 1 gives 139, and every later text moves up one
         // place. parseLines keeps this short table, while loadFile rejects such a file.
         EXPECT_EQ(t.size(), 139);
         EXPECT_EQ(t.text(S::GENERAL, 0), "Open Cut Panel");
     }},
    {"NumbersAreNotRead", [] { return englishWith("0=Close", "7=Close"); },
     [](const LanguageTable& t) { EXPECT_EQ(t.text(S::GENERAL, 0), "Close"); }},
    {"NoLinesKeepTheTable", [] { return QStringList(); },
     [](const LanguageTable& t) { EXPECT_EQ(t.size(), 140); }},
};

// The case name becomes the test name's suffix, so a failure names its case.
INSTANTIATE_TEST_SUITE_P(Cases, LanguageGrammar, ::testing::ValuesIn(kGrammarCases),
                         [](const auto& info) { return std::string(info.param.name); });

class LanguageFiles : public ::testing::Test {
protected:
    // Writes the bytes into the fixture's temporary folder and returns the full path.
    QString file(const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        writeBytes(path, bytes);
        return path;
    }
    QTemporaryDir dir;
    test::RecordingMessages messages;
    LanguageTable table;
};

TEST_F(LanguageFiles, ValidFileReplacesTheTable) {
    // A complete file replaces the table without a message; cutFormCaption reads VCPANEL 1, which
    // is changed in the German file.
    table.loadFile(file("de.txt", joined(germanLines())), messages);
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_EQ(table.text(S::GENERAL, 0), QString::fromUtf8("Schließen"));
    EXPECT_EQ(cutFormCaption(table), "Start und Ende");
}

TEST_F(LanguageFiles, AMalformedSectionHeaderStillGivesThatSectionsTexts) {
    QStringList lines = germanLines();
    const qsizetype header = lines.indexOf(QStringLiteral("[SPANEL]"));
    ASSERT_GE(header, 0);
    lines[header] = QStringLiteral("[SPANEL] ");
    LanguageTable german;
    // The intact German file gives the reference texts, loaded into a second table.
    german.loadFile(file("de.txt", joined(germanLines())), messages);
    // table still has the built-in SPANEL start of 23 when the malformed file is parsed, and the
    // German file keeps the English layout, so all four SPANEL texts match the German ones.
    table.loadFile(file("blank.txt", joined(lines)), messages);

    EXPECT_TRUE(messages.shown.isEmpty());
    ASSERT_EQ(table.size(), 140);
    for (int n : {0, 94, 101, 109})
        EXPECT_EQ(table.text(S::SPANEL, n), german.text(S::SPANEL, n)) << n;
    EXPECT_FALSE(table.text(S::SPANEL, 94).isEmpty());
}

TEST_F(LanguageFiles, OneTextShortShowsTheMessageAndUsesEnglish) {
    QStringList lines = germanLines();
    lines[lines.indexOf(QStringLiteral("5=Open Conversion List"))] = QStringLiteral("5=");
    // One empty text leaves 139 texts, so the load fails: a single message is shown and the table
    // is the built-in English one.
    table.loadFile(file("short.txt", joined(lines)), messages);
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0], "Error loading resources text file! Default language is used.");
    EXPECT_EQ(table.size(), 140);
    EXPECT_EQ(table.text(S::GENERAL, 0), "Close");
}

TEST_F(LanguageFiles, MissingFileFolderOrEmptyPathLoadEnglishSilently) {
    for (const QString& path : {dir.filePath("none.txt"), dir.path(), QString()}) {
        // German is loaded first each time, so reading "Close" afterwards shows the bad path reset
        // the table to English without any message.
        table.loadFile(file("de.txt", joined(germanLines())), messages);
        table.loadFile(path, messages);
        EXPECT_EQ(table.text(S::GENERAL, 0), "Close") << path.toStdString();
    }
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(LanguageFiles, EmptyFileLeavesTheTable) {
    table.loadFile(file("de.txt", joined(germanLines())), messages);
    // Unlike a missing file, an empty file keeps the German texts loaded before it.
    table.loadFile(file("empty.txt", QByteArray()), messages);
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_EQ(table.text(S::GENERAL, 0), QString::fromUtf8("Schließen"));
}

struct EncodingCase {
    const char* name;
    QByteArray bytes;
    QStringList lines;
};

class LanguageEncoding : public ::testing::TestWithParam<EncodingCase> {};

TEST_P(LanguageEncoding, DecodesAndSplitsLines) {
    QTemporaryDir dir;
    const QString path = dir.filePath("x.txt");
    writeBytes(path, GetParam().bytes);
    bool ok = false;
    // ok reports that the file was read; the lines must come back decoded and without their line
    // ends.
    EXPECT_EQ(readLanguageFileLines(path, &ok), GetParam().lines);
    EXPECT_TRUE(ok);
}

QByteArray utf16(const QString& text, bool bigEndian) {
    // Starts with the byte-order mark for the chosen order, then writes each UTF-16 code unit high
    // byte first or low byte first.
    QByteArray out(bigEndian ? "\xFE\xFF" : "\xFF\xFE");
    for (const QChar c : text) {
        const char hi = char(c.unicode() >> 8), lo = char(c.unicode() & 0xFF);
        out += bigEndian ? QByteArray{&hi, 1} + QByteArray{&lo, 1}
                         : QByteArray{&lo, 1} + QByteArray{&hi, 1};
    }
    return out;
}

const QString kAccented = QString::fromUtf8("0=Café €");

// The cases cover bytes without a mark read as Windows-1252 or UTF-8, a UTF-8 mark, UTF-16 in both
// byte orders, and a last line with or without a line end. In the final case, a lone CR ends a
// line just like CRLF and LF, a blank line in the middle is kept, and the final LF adds no empty
// line.
const EncodingCase kEncodingCases[] = {
    {"Windows1252", QByteArray("[language]\r\n0=Caf\xE9 \x80\r\n"), {"[language]", kAccented}},
    {"Windows1252Undefined", QByteArray("0=\x81\x9F"), {QString::fromUtf8("0=\xC2\x81\xC5\xB8")}},
    {"Utf8WithoutBom",
     QByteArray("[language]\n0=Caf\xC3\xA9 \xE2\x82\xAC\n"),
     {"[language]", kAccented}},
    {"Utf8WithBom",
     QByteArray("\xEF\xBB\xBF[language]\r\n0=Caf\xC3\xA9 \xE2\x82\xAC"),
     {"[language]", kAccented}},
    {"Utf16LittleEndian",
     utf16(QStringLiteral("[language]\r\n") + kAccented, false),
     {"[language]", kAccented}},
    {"Utf16BigEndian",
     utf16(QStringLiteral("[language]\r\n") + kAccented + "\r\n", true),
     {"[language]", kAccented}},
    {"LoneCarriageReturnsAndBlankLines", QByteArray("a\rb\r\n\r\nc\n"), {"a", "b", "", "c"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, LanguageEncoding, ::testing::ValuesIn(kEncodingCases),
                         [](const auto& info) { return std::string(info.param.name); });

class LanguageListing : public ::testing::Test {
protected:
    void add(const QString& name, const QStringList& lines) {
        writeBytes(dir.filePath(name), joined(lines));
    }
    QTemporaryDir dir;
    QStringList names;
    QStringList files;
};

TEST_F(LanguageListing, NoFolderOffersOnlyEnglish) {
    // A missing folder still offers English, whose file entry is empty because its texts are built
    // in.
    listLanguageFiles(dir.filePath("languages"), names, files);
    EXPECT_EQ(names, QStringList{"English"});
    EXPECT_EQ(files, QStringList{QString()});
}

TEST_F(LanguageListing, OffersEachNameOnceInFileNameOrder) {
    add("b_german.txt", {"[language]", "0=German"});
    add("a_german.txt", {"'comment", "", "[LANGUAGE]", "0=German"});
    add("c_english.txt", {"[language]", "0=english"});
    add("d_french.txt", {"[Language]", "0=", "[Language]", "0=French"});
    add("e_noname.txt", {"0=Nobody"});
    add("f_empty.txt", {});
    add("g_hungarian.TXT", {"[language]", "0=Hungarian"});
    add("h_italian.ini", {"[language]", "0=Italian"});
    // Files are read in name order and each name is kept once. a_german wins over b_german,
    // "english" is dropped since English is already offered, and d_french takes the name under its
    // second header because the first name is empty. Files without a header or without lines are
    // skipped, and a .TXT extension counts while .ini does not.
    listLanguageFiles(dir.path(), names, files);
    EXPECT_EQ(names, (QStringList{"English", "German", "French", "Hungarian"}));
    // The file entries are bare names inside the folder, and the English entry is empty.
    EXPECT_EQ(files, (QStringList{"", "a_german.txt", "d_french.txt", "g_hungarian.TXT"}));
}

struct ChoiceCase {
    const char* name;
    const char* locale;
    const char* lang;
    int index;
};

class LanguageChoiceAtStart : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(LanguageChoiceAtStart, PicksTheEntry) {
    const QStringList names{"English", "German", "Hungarian"};
    const QStringList files{"", "de.txt", "hu.txt"};
    const ChoiceCase& c = GetParam();
    // wantedLanguageName prefers the Lang setting over the locale name. The chosen index picks the
    // file, and no match gives -1 with an empty file.
    const LanguageChoice choice =
        chooseLanguage(names, files, wantedLanguageName(c.locale, c.lang));
    EXPECT_EQ(choice.index, c.index);
    EXPECT_EQ(choice.file, choice.index >= 0 ? files[choice.index] : QString());
}

// A Lang value is capitalised, first letter upper and the rest lower, before matching, so "german"
// and "HUNGARIAN" find their entries; a name no file offers gives -1.
const ChoiceCase kChoiceCases[] = {
    {"LocaleWhenLangEmpty", "German", "", 1},
    {"EnglishLocaleUsesBuiltIn", "English", "", 0},
    {"LangLowerCaseIsCapitalised", "English", "german", 1},
    {"LangUpperCaseIsCapitalised", "English", "HUNGARIAN", 2},
    {"LangEnglishOnGermanSystem", "German", "English", 0},
    {"LangOfferedByNoFile", "English", "klingon", -1},
    {"LocaleOfferedByNoFile", "French", "", -1},
};

INSTANTIATE_TEST_SUITE_P(Cases, LanguageChoiceAtStart, ::testing::ValuesIn(kChoiceCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LocaleLanguage, GivesTheEnglishNameOfTheLocaleLanguage) {
    // The default locale is saved and restored so the change does not leak into later tests; the C
    // locale names its language English.
    const QLocale saved;
    QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
    EXPECT_EQ(localeLanguageName(), "German");
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(localeLanguageName(), "English");
    QLocale::setDefault(saved);
}

TEST(StartupLanguage, LangInLowerCaseLoadsTheCapitalisedEntry) {
    test::TestContext tc;
    // The panel gets its items before the language is applied, and the settings file gets its
    // defaults before Lang is written in lower case.
    initialisePanelItems(tc.panel, {}, {});
    const QString folder = tc.path("languages");
    QDir().mkpath(folder);
    writeBytes(folder + "/de.txt", joined(germanLines()));
    ASSERT_TRUE(SettingsFile::writeDefault(tc.settings.path(), defaultSettingsLines()));
    ASSERT_TRUE(tc.settings.write(settingsSection(), "Lang", "german"));

    QStringList files;
    // The call returns the chosen name and fills files with full paths, English first with an
    // empty path. The combo box lists the names and selects German, whose texts reach the Close
    // button's hint.
    EXPECT_EQ(applyStartupLanguage(tc.ctx, {folder}, "English", &files), "German");
    EXPECT_EQ(files, (QStringList{"", folder + "/de.txt"}));
    EXPECT_EQ(tc.panel.cbLanguage.items(), (QStringList{"English", "German"}));
    EXPECT_EQ(tc.panel.cbLanguage.itemIndex(), 1);
    EXPECT_EQ(tc.panel.CloseBtn.hint(), QString::fromUtf8("Schließen"));
    EXPECT_TRUE(tc.messages.shown.isEmpty());
}

// An installed program reads the user's language folder and its own; the
// user's file of a name replaces the installed one.
TEST(StartupLanguage, UserFolderFirstThenInstalledFolder) {
    test::TestContext tc;
    initialisePanelItems(tc.panel, {}, {});
    const QString user = tc.path("user/languages");
    const QString installed = tc.path("installed/languages");
    QDir().mkpath(user);
    QDir().mkpath(installed);
    QStringList userGerman = germanLines();
    // The user's German file differs in one text, so the Close hint shows which of the two German
    // files was loaded.
    userGerman[userGerman.indexOf(QString::fromUtf8("0=Schließen"))] = "0=Zumachen";
    writeBytes(user + "/de.txt", joined(userGerman));
    writeBytes(installed + "/a_de.txt", joined(germanLines()));
    writeBytes(installed + "/hu.txt", joined(englishWith("0=English", "0=Hungarian")));
    ASSERT_TRUE(SettingsFile::writeDefault(tc.settings.path(), defaultSettingsLines()));
    ASSERT_TRUE(tc.settings.write(settingsSection(), "Lang", "German"));

    QStringList files;
    // The folder that does not exist is skipped. The installed a_de.txt also offers German and is
    // dropped because the user folder came first, while Hungarian comes only from the installed
    // folder.
    EXPECT_EQ(
        applyStartupLanguage(tc.ctx, {user, installed, tc.path("missing")}, "English", &files),
        "German");
    EXPECT_EQ(tc.panel.cbLanguage.items(), (QStringList{"English", "German", "Hungarian"}));
    EXPECT_EQ(files, (QStringList{"", user + "/de.txt", installed + "/hu.txt"}));
    EXPECT_EQ(tc.panel.cbLanguage.itemIndex(), 1);
    EXPECT_EQ(tc.panel.CloseBtn.hint(), "Zumachen");
    EXPECT_TRUE(tc.messages.shown.isEmpty());
}

TEST(MainFormTexts, AppliesCaptionsHintsItemsAndCompositions) {
    PanelModel panel;
    initialisePanelItems(panel, {}, {});
    // The built-in table fills captions, hints and item lists. Composed hints join numbered texts
    // with CRLF, and MixdownBox is set to index 4.
    setMainFormResourcesText(LanguageTable(), panel);

    EXPECT_EQ(panel.CloseBtn.hint(), "Close");
    EXPECT_EQ(panel.CListLbl.caption(), "Conversion List");
    EXPECT_EQ(panel.AABitrateLbl.caption(), "Audio bitrate");
    EXPECT_EQ(panel.HomeBtn2.hint(), "Go to my homepage");
    EXPECT_EQ(panel.SubtitleGroup.hint(),
              "1. Keep my own language subtitle\r\n2. Keep every subtitles\r\n"
              "3. Disable every subtitles\r\n4. Use external subtitle");
    EXPECT_EQ(panel.ARippingModeBox.hint(),
              "1. Rip CD into one large mp3 file\r\n2. Rip CD into separate mp3 files");
    EXPECT_EQ(panel.SubtitleGroup.items(), (QStringList{"Keep own subtitle", "Keep every subtitles",
                                                        "Disable subtitles", "Use external"}));
    EXPECT_EQ(panel.MixdownBox.items().value(1), "Automatic");
    EXPECT_EQ(panel.MixdownBox.items().mid(6),
              (QStringList{"5.1 channels", "6.1 channels", "7.1 channels"}));
    EXPECT_EQ(panel.MixdownBox.itemIndex(), 4);
    EXPECT_EQ(panel.PresetsBox.items().mid(10, 4),
              (QStringList{"Custom Profile", "480p profile", "576p profile", "720p profile"}));
    EXPECT_EQ(panel.PresetsBox.items().value(14), "Windows Phone 8");
    EXPECT_EQ(panel.TuneBox.items(), (QStringList{"None", "Film", "Animation"}));
    EXPECT_EQ(panel.TuneLbl.caption(), "Type:");
    EXPECT_EQ(panel.ResizeBox.items(), QStringList{"Original"});
    EXPECT_EQ(panel.CProgressLbl.caption(), "Compression... please wait!");
}

TEST(MainFormTexts, IncompleteTableChangesNothing) {
    PanelModel panel;
    LanguageTable table;
    table.parseLines({"[language]", "0=Half", "[GENERAL]", "0=Zu"});
    // This table holds only a few texts, so it is incomplete: setMainFormResourcesText changes
    // nothing, the panel without items keeps an empty hint, and cutFormCaption gives an empty
    // string.
    setMainFormResourcesText(table, panel);
    EXPECT_EQ(panel.CloseBtn.hint(), QString());
    EXPECT_EQ(cutFormCaption(table), QString());
}

} // namespace
} // namespace kv
