/*
 * Loads the program's texts and applies them to the main panel. A language file is read with a
 * size cap, decoded by byte order mark, UTF-8 or Windows-1252, and parsed into one flat list of
 * texts with a start index per section, so text(section, n) is the entry at start plus n.
 * applyStartupLanguage first loads and applies the built-in English table, then gathers the
 * offered languages from the given folders, picks one from the Lang setting or the locale, loads
 * it and applies it again. A file that fails or proves incomplete falls back to the built-in
 * table.
 */
#include "app/Language.h"

#include "app/AppContext.h"
#include "app/LanguageTextNumbers.h"
#include "app/MessageSink.h"
#include "app/RunLog.h"
#include "app/SettingsKeys.h"
#include "app/TextLines.h"
#include "app/Windows1252.h"
#include "state/PanelModel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStringDecoder>

namespace kv {

namespace {

const QString kBuiltInResource = QStringLiteral(":/languages/English.txt");

struct SectionHeader {
    const char* line;
    LangSection section;
};
// Only these five headers set a section start; any other line opening with "[" is skipped, and a
// repeated header moves that section's start to the later place.
constexpr SectionHeader kSectionHeaders[] = {
    {"[GENERAL]", LangSection::GENERAL},   {"[CLIST]", LangSection::CLIST},
    {"[SPANEL]", LangSection::SPANEL},     {"[VCPANEL]", LangSection::VCPANEL},
    {"[OPENSAVE]", LangSection::OPENSAVE},
};

// Header lines match without regard to ASCII case only, and untrimmed.
bool equalsAsciiCaseless(const QString& text, const char* ascii) {
    const qsizetype n = qsizetype(qstrlen(ascii));
    if (text.size() != n)
        return false;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        // Only A-Z fold to lower case, and the lengths must match, so "[clist]" matches "[CLIST]"
        // but "[CLIST] " does not.
        const char16_t lower = (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c;
        const char a = ascii[i];
        const char16_t lowerA = (a >= 'A' && a <= 'Z') ? char16_t(a + 32) : char16_t(a);
        if (lower != lowerA)
            return false;
    }
    return true;
}

bool isComment(const QString& line) {
    // Both parseLines and offeredName skip such lines.
    return line.startsWith(QLatin1Char('\''));
}

} // namespace

const QString& languageFileErrorMessage() {
    // Fixed in the code rather than taken from the table, since it is shown exactly when the
    // chosen file could not be used.
    static const QString message =
        QStringLiteral("Error loading resources text file! Default language is used.");
    return message;
}

// ---- Reading language files ------------------------------------------------

QString decodeLanguageFileBytes(const QByteArray& bytes) {
    // A byte order mark decides first; then a strict UTF-8 decode of the whole buffer is kept only
    // when it met no invalid sequence; otherwise the bytes are read as Windows-1252.
    if (std::optional<QString> marked = decodeByByteOrderMark(bytes))
        return *marked;
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    return fromWindows1252(bytes);
}

QStringList readLanguageFileLines(const QString& path, bool* ok) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (ok)
            *ok = false;
        return {};
    }
    // Never more than the limit and one byte: a huge file, or a link to an
    // endless device, must not take the program's memory.
    const QByteArray bytes = file.read(kMaxLanguageFileSize + 1);
    // A read error or a file over the limit gives `ok` false and no lines; a file of exactly
    // kMaxLanguageFileSize bytes still passes.
    const bool readOk =
        file.error() == QFileDevice::NoError && bytes.size() <= kMaxLanguageFileSize;
    if (ok)
        *ok = readOk;
    return readOk ? splitTextLines(decodeLanguageFileBytes(bytes)) : QStringList{};
}

// ---- The table --------------------------------------------------------------

LanguageTable::LanguageTable() {
    loadDefault();
}

QStringList LanguageTable::builtInLines() {
    // Read once per process; its `ok` is not asked for, so an unreadable resource yields an empty
    // list, which parseLines takes as keeping the current table.
    static const QStringList lines = readLanguageFileLines(kBuiltInResource);
    return lines;
}

void LanguageTable::loadDefault() {
    parseLines(builtInLines());
}

QString LanguageTable::lineText(const QString& line) {
    // The text is everything after the first "=", or the whole line when there is none, with each
    // "|" turned into a carriage return: "A=b|c=d" gives "b\rc=d".
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    QString text = eq < 0 ? line : line.mid(eq + 1);
    text.replace(QLatin1Char('|'), QLatin1Char('\r'));
    return text;
}

void LanguageTable::parseLines(const QStringList& lines) {
    // An empty list leaves both the texts and the section starts as they were.
    if (lines.isEmpty())
        return;
    // Only the texts are cleared, so earlier section starts survive; the loop then begins at index
    // 1, so the file's first line is never read as a text or a header.
    texts_.clear();
    // A section whose header is not met (say "[SPANEL] " with a blank) keeps
    // the start the earlier table had: the built-in layout, which every
    // complete file shares.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString& line = lines[i];
        if (line.isEmpty() || isComment(line))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            for (const SectionHeader& header : kSectionHeaders) {
                // size() at the header becomes the section's start, which text() adds n to.
                if (equalsAsciiCaseless(line, header.line))
                    sectionStart_[int(header.section)] = size();
            }
            continue;
        }
        const QString text = lineText(line);
        // A line whose text is empty, such as "Key=", adds no entry, so the following texts of its
        // section take numbers one lower.
        if (!text.isEmpty())
            texts_.append(text);
    }
}

void LanguageTable::loadFile(const QString& path, MessageSink& messages) {
    // No path, or a path that is not a file, means the built-in table, without a message.
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        loadDefault();
        return;
    }
    bool ok = false;
    const QStringList lines = readLanguageFileLines(path, &ok);
    if (ok)
        parseLines(lines);
    // When the file read but proves incomplete, parseLines has already replaced the texts, so
    // loadDefault restores the built-in table after the message.
    if (!ok || !complete()) {
        messages.show(languageFileErrorMessage(), MessageSink::Icon::Error);
        loadDefault();
    }
}

QString LanguageTable::text(LangSection section, int n) const {
    const int start = sectionStart_[int(section)];
    // A negative start or n gives empty text; otherwise start 40 with n 5 reads entry 45, and a
    // position past the list gives empty text.
    if (start < 0 || n < 0)
        return {};
    const qsizetype position = qsizetype(start) + n;
    return position < texts_.size() ? texts_[position] : QString();
}

// ---- Listing and choosing ---------------------------------------------------

namespace {

// The name a language file offers itself under, or an empty text; `ok`
// false when the file is too large or unreadable.
QString offeredName(const QString& path, bool& ok) {
    ok = false;
    const QStringList lines = readLanguageFileLines(path, &ok);
    // Only the line right after a "[Language]" header (case ignored) names the file; when its text
    // is empty the search goes on past it. When reading failed, `ok` is false and the loop never
    // runs.
    for (qsizetype i = 0; ok && i < lines.size(); ++i) {
        const QString& line = lines[i];
        if (line.isEmpty() || isComment(line))
            continue;
        if (equalsAsciiCaseless(line, "[Language]") && i + 1 < lines.size()) {
            ++i;
            QString name = LanguageTable::lineText(lines[i]);
            if (!name.isEmpty())
                return name;
        }
    }
    return {};
}

bool containsCaseless(const QStringList& names, const QString& name) {
    for (const QString& n : names) {
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace

void listLanguageFiles(const QString& folder, QStringList& names, QStringList& files,
                       QStringList* skipped) {
    // Index 0 is always English with an empty file name, the built-in table, so a file offering
    // "english" in any case is left out.
    names = {QStringLiteral("English")};
    files = {QString()};
    const QDir dir(folder);
    if (folder.isEmpty() || !dir.exists())
        return;
    // Sorted by file name, so the first of two files offering one name is
    // the same on every file system.
    const QStringList entries =
        dir.entryList({QStringLiteral("*.txt")}, QDir::Files | QDir::Readable, QDir::Name);
    for (const QString& fileName : entries) {
        bool ok = false;
        const QString name = offeredName(dir.filePath(fileName), ok);
        // Only unreadable or too large files are reported as skipped; a readable file with no
        // name, or a name already taken, is left out silently.
        if (!ok && skipped)
            skipped->append(dir.filePath(fileName));
        if (name.isEmpty() || containsCaseless(names, name))
            continue;
        names.append(name);
        // Only the file's name goes into `files`; applyStartupLanguage joins it to the folder.
        files.append(fileName);
    }
}

QString localeLanguageName() {
    const QLocale::Language language = QLocale().language();
    // The C locale and an unknown language count as English.
    if (language == QLocale::C || language == QLocale::AnyLanguage)
        return QStringLiteral("English");
    return QLocale::languageToString(language);
}

QString wantedLanguageName(const QString& localeName, const QString& langSetting) {
    if (langSetting.isEmpty() || langSetting == localeName)
        return localeName;
    // A setting other than the locale name is normalised to one capital followed by lower case, so
    // "gERMAN" becomes "German"; chooseLanguage then matches names exactly.
    return langSetting.left(1).toUpper() + langSetting.mid(1).toLower();
}

LanguageChoice chooseLanguage(const QStringList& names, const QStringList& files,
                              const QString& wanted) {
    LanguageChoice choice;
    // The index is also checked against `files`, so lists of unequal length are never read past
    // their end. Index 0 yields an empty file, which loadFile takes as the built-in table.
    const qsizetype index = names.indexOf(wanted);
    if (index < 0 || index >= files.size())
        return choice;
    choice.index = int(index);
    choice.file = files[index];
    return choice;
}

QString applyStartupLanguage(AppContext& ctx, const QStringList& languagesFolders,
                             const QString& localeName, QStringList* files) {
    // The built-in table is applied first, so the panel has English texts even when no file is
    // chosen or the chosen one fails.
    ctx.lang.loadDefault();
    setMainFormResourcesText(ctx.lang, ctx.panel);

    QStringList names = {QStringLiteral("English")};
    QStringList fileNames = {QString()};
    QStringList skipped;
    // Folders are searched in order; the first to offer a name keeps it, and later files offering
    // the same name in any case are dropped.
    for (const QString& folder : languagesFolders) {
        QStringList folderNames;
        QStringList folderFiles;
        listLanguageFiles(folder, folderNames, folderFiles, &skipped);
        for (qsizetype i = 1; i < folderNames.size(); ++i) {
            if (containsCaseless(names, folderNames[i]))
                continue;
            names.append(folderNames[i]);
            // Here file names become full paths, so the returned `files` holds paths except for
            // the empty first entry.
            fileNames.append(QDir(folder).filePath(folderFiles[i]));
        }
    }
    for (const QString& file : skipped)
        ctx.log.add(QStringLiteral(" Language file skipped (too large or unreadable): ") + file);
    ctx.panel.cbLanguage.setItems(names);
    // The box shows English until a wanted name is found.
    ctx.panel.cbLanguage.setItemIndex(0);

    QString wanted = wantedLanguageName(localeName, readSetting(ctx.settings, SettingsKeys::Lang));
    const LanguageChoice choice = chooseLanguage(names, fileNames, wanted);
    if (choice.index >= 0) {
        ctx.panel.cbLanguage.setItemIndex(choice.index);
        ctx.lang.loadFile(choice.file, ctx.messages);
        setMainFormResourcesText(ctx.lang, ctx.panel);
    }
    if (files)
        *files = fileNames;
    // The wanted name is returned even when no listed language has it.
    return wanted;
}

// ---- Applying the table -----------------------------------------------------

namespace {

enum class Target { Caption, Hint, Item };

// One piece of the panel's wording: which control (a member pointer into PanelModel), whether its
// caption, hint or an item is set, and which text number of which section; `item` is used only for
// Item targets.
struct Assignment {
    Control PanelModel::*control;
    Target target;
    LangSection section;
    int number;
    int item = 0;
};

using S = LangSection;
using T = Target;
using P = PanelModel;

// One number may serve several controls, as 15 does for both audio bitrate labels, and one control
// may take several texts.
const Assignment kAssignments[] = {
    {&P::CloseBtn, T::Hint, S::GENERAL, 0},
    {&P::MakeSampleBtn, T::Hint, S::GENERAL, 2},
    {&P::ConvertBtn, T::Hint, S::GENERAL, 3},
    {&P::FileListBtn, T::Hint, S::GENERAL, 5},
    {&P::MinimizeBtn, T::Hint, S::GENERAL, 7},
    {&P::MediaInfoBtn, T::Hint, S::GENERAL, 8},

    {&P::CListLbl, T::Caption, S::CLIST, 0},
    {&P::AddFileBtn, T::Hint, S::CLIST, 1},
    {&P::DeleteFileFromTheListBtn, T::Hint, S::CLIST, 2},
    {&P::DeleteAllFileFromTheListBtn, T::Hint, S::CLIST, 3},
    {&P::btFirst, T::Hint, S::CLIST, 4},
    {&P::btUp, T::Hint, S::CLIST, 5},
    {&P::btDown, T::Hint, S::CLIST, 6},
    {&P::btLast, T::Hint, S::CLIST, 7},

    {&P::ContainerLbl, T::Caption, S::SPANEL, 0},
    {&P::VideoBitrateLbl, T::Caption, S::SPANEL, 1},
    {&P::AutoBitrateBox, T::Caption, S::SPANEL, 2},
    {&P::OriginalBitrateBox, T::Caption, S::SPANEL, 3},
    {&P::ResizeLbl, T::Caption, S::SPANEL, 7},
    {&P::WidthLbl, T::Caption, S::SPANEL, 8},
    {&P::DecombBox, T::Hint, S::SPANEL, 10},
    {&P::NoCropBox, T::Caption, S::SPANEL, 11},
    {&P::NoCropBox, T::Hint, S::SPANEL, 12},
    {&P::AlwaysMakeASampleBox, T::Caption, S::SPANEL, 13},
    {&P::AlwaysMakeASampleBox, T::Hint, S::SPANEL, 14},
    {&P::ABitrateLbl, T::Caption, S::SPANEL, 15},
    {&P::AABitrateLbl, T::Caption, S::SPANEL, 15},
    {&P::DefACodecLbl, T::Caption, S::SPANEL, 16},
    {&P::DefALangLbl, T::Caption, S::SPANEL, 17},
    {&P::KeepAllAudioBox, T::Caption, S::SPANEL, 18},
    {&P::KeepAllAudioBox, T::Hint, S::SPANEL, 19},
    {&P::GainLbl, T::Caption, S::SPANEL, 20},
    {&P::GainSpin, T::Hint, S::SPANEL, 21},
    {&P::DefSubLang, T::Caption, S::SPANEL, 22},
    {&P::SubtitleGroup, T::Item, S::SPANEL, 39, 0},
    {&P::SubtitleGroup, T::Item, S::SPANEL, 23, 1},
    {&P::SubtitleGroup, T::Item, S::SPANEL, 24, 2},
    {&P::SubtitleGroup, T::Item, S::SPANEL, 74, 3},
    {&P::ProfilesLbl, T::Caption, S::SPANEL, 25},
    {&P::PresetsBox, T::Item, S::SPANEL, 26, 0},
    {&P::PresetsBox, T::Item, S::SPANEL, 27, 1},
    {&P::PresetsBox, T::Item, S::SPANEL, 31, 10},
    {&P::HomeBtn, T::Hint, S::SPANEL, 32},
    {&P::HomeBtn2, T::Hint, S::SPANEL, 32},
    {&P::FacebookBtn, T::Hint, S::SPANEL, 34},
    {&P::FacebookBtn2, T::Hint, S::SPANEL, 34},
    {&P::AutoBitrateBox, T::Hint, S::SPANEL, 35},
    {&P::OriginalBitrateBox, T::Hint, S::SPANEL, 36},
    {&P::DonateBtn, T::Hint, S::SPANEL, 38},
    {&P::MixdownBox, T::Item, S::SPANEL, 41, 0},
    {&P::TuneBox, T::Item, S::SPANEL, 41, 0},
    {&P::SplitBox, T::Item, S::SPANEL, 41, 0},
    {&P::MixdownBox, T::Item, S::SPANEL, 42, 1},
    {&P::MixdownLbl, T::Caption, S::SPANEL, 44},
    {&P::TuneBox, T::Item, S::SPANEL, 45, 1},
    {&P::TuneBox, T::Item, S::SPANEL, 46, 2},
    {&P::TuneBox, T::Hint, S::SPANEL, 47},
    {&P::MakeItDefaultBox, T::Caption, S::SPANEL, 49},
    {&P::MakeItDefaultBox, T::Hint, S::SPANEL, 50},
    {&P::BurnDefaultSubBox, T::Caption, S::SPANEL, 51},
    {&P::BurnDefaultSubBox, T::Hint, S::SPANEL, 52},
    {&P::MakeAnArchiveChk, T::Caption, S::SPANEL, 53},
    {&P::MakeAnArchiveChk, T::Hint, S::SPANEL, 54},
    {&P::SplitLbl, T::Caption, S::SPANEL, 55},
    {&P::PasswordBtn, T::Caption, S::SPANEL, 56},
    {&P::RipStopBtn, T::Caption, S::SPANEL, 60},
    {&P::DownloadBtn, T::Hint, S::SPANEL, 66},
    {&P::CProgressLbl, T::Caption, S::SPANEL, 69},
    {&P::RoundBitrate, T::Caption, S::SPANEL, 72},
    {&P::PlusLbl, T::Hint, S::SPANEL, 73},
    {&P::DontConvertOnlineBox, T::Caption, S::SPANEL, 76},
    {&P::OutPutFolderLbl, T::Caption, S::SPANEL, 78},
    {&P::ConvertAudioCDBtn, T::Hint, S::SPANEL, 80},
    {&P::RipAInfoLbl, T::Caption, S::SPANEL, 80},
    {&P::FullCDRippingModeLbl, T::Caption, S::SPANEL, 84},
    {&P::ARippingModeBox, T::Item, S::SPANEL, 85, 0},
    {&P::ARippingModeBox, T::Item, S::SPANEL, 86, 1},
    {&P::ASetBtn, T::Hint, S::SPANEL, 97},
    {&P::SetBtn, T::Hint, S::SPANEL, 98},
    {&P::ConvertADiskFolderBtn, T::Hint, S::SPANEL, 100},
    {&P::ConvertProgressLbl, T::Caption, S::SPANEL, 102},
    {&P::ConvertAllVideoFilesBox, T::Caption, S::SPANEL, 103},
    {&P::ConvertAllVideoFilesBox, T::Hint, S::SPANEL, 104},
    {&P::ConvertStopBtn, T::Hint, S::SPANEL, 105},
    // Controls the table gives no words of their own: named by the closest
    // text, so that assistive tools can say what they are.
    {&P::GlobePic, T::Hint, S::SPANEL, 65},
    {&P::ExternalSubEdit, T::Hint, S::SPANEL, 75},
    {&P::BrowseExternalSubBtn, T::Hint, S::SPANEL, 75},
    {&P::FileListImg, T::Hint, S::CLIST, 0},
};

} // namespace

void setMainFormResourcesText(const LanguageTable& table, PanelModel& panel) {
    // A table shorter than kTextCount changes nothing, so the panel keeps the texts it had.
    if (table.size() < LanguageTable::kTextCount)
        return;
    for (const Assignment& a : kAssignments) {
        Control& control = panel.*(a.control);
        const QString text = table.text(a.section, a.number);
        switch (a.target) {
        case Target::Caption:
            control.setCaption(text);
            break;
        case Target::Hint:
            control.setHint(text);
            break;
        case Target::Item:
            control.setItem(a.item, text);
            break;
        }
    }

    const auto spanel = [&](int n) { return table.text(LangSection::SPANEL, n); };
    const QString crlf = QStringLiteral("\r\n");
    // Some wordings are built here from several texts: numbered lines joined with CR LF, or a
    // fixed prefix such as "5.1 " before a shared word.
    panel.SubtitleGroup.setHint(QStringLiteral("1. ") + spanel(40) + crlf + QStringLiteral("2. ") +
                                spanel(23) + crlf + QStringLiteral("3. ") + spanel(37) + crlf +
                                QStringLiteral("4. ") + spanel(75));
    panel.ARippingModeBox.setHint(QStringLiteral("1. ") + spanel(82) + crlf +
                                  QStringLiteral("2. ") + spanel(83));
    panel.MixdownBox.setItem(6, QStringLiteral("5.1 ") + spanel(43));
    panel.MixdownBox.setItem(7, QStringLiteral("6.1 ") + spanel(43));
    panel.MixdownBox.setItem(8, QStringLiteral("7.1 ") + spanel(43));
    panel.PresetsBox.setItem(11, QStringLiteral("480p ") + spanel(81));
    panel.PresetsBox.setItem(12, QStringLiteral("576p ") + spanel(81));
    panel.PresetsBox.setItem(13, QStringLiteral("720p ") + spanel(81));
    panel.TuneLbl.setCaption(spanel(48) + QLatin1Char(':'));
    // setItems replaces the whole list, so ResizeBox holds only the original-size entry
    // afterwards.
    panel.ResizeBox.setItems({spanel(spanel_text::kOriginalSize)});
}

QString cutFormCaption(const LanguageTable& table) {
    // The same length guard as setMainFormResourcesText: a short table gives an empty caption.
    if (table.size() < LanguageTable::kTextCount)
        return {};
    return table.text(LangSection::VCPANEL, vcpanel_text::kSetStartAndEnd);
}

} // namespace kv
