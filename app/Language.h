#pragma once

#include <QString>
#include <QStringList>

#include <array>

namespace kv {

struct AppContext;
class MessageSink;
class PanelModel;

enum class LangSection { GENERAL = 0, CLIST, SPANEL, VCPANEL, OPENSAVE };

// The language table: 140 numbered texts in five sections, from the built-in
// English table or a language file in languages/.
class LanguageTable {
public:
    static constexpr int kTextCount = 140;

    LanguageTable(); // starts with the built-in English texts

    // LoadDefaultLanguage
    void loadDefault();
    // LoadLanguageFile: a missing file (or empty path) loads the built-in
    // table silently; a file that does not yield exactly 140 texts shows the
    // error message through `messages` and loads the built-in table.
    void loadFile(const QString& path, MessageSink& messages);
    // ParseLanguageLines: line 0 is never read; no lines at all leave the
    // table as it was.
    void parseLines(const QStringList& lines);
    // LanguageLineText: everything after the first "=" (the whole line
    // without one), each "|" turned into a carriage return.
    static QString lineText(const QString& line);

    // Text n of a section; an empty text when the position lies outside the
    // table or the section header never appeared (only a malformed file can
    // cause either).
    QString text(LangSection section, int n) const;
    int size() const { return int(texts_.size()); }
    bool complete() const { return size() == kTextCount; }
    // Where a section's header was met, -1 when it was not.
    int sectionStart(LangSection section) const { return sectionStart_[int(section)]; }

    // The built-in English table as the lines of a language file.
    static QStringList builtInLines();

private:
    QStringList texts_;
    std::array<int, 5> sectionStart_{-1, -1, -1, -1, -1};
};

// The message shown when a language file does not yield a valid table.
const QString& languageFileErrorMessage();

// Reads the lines of an 8-bit language file: a byte-order mark decides UTF-8
// or UTF-16 (LE/BE); otherwise valid UTF-8 is read as UTF-8, anything else as
// Windows-1252. Lines end at CR LF, LF or a lone CR. *ok is false when the
// file could not be read.
// A file larger than kMaxLanguageFileSize (a real one is about 10 KB) is not
// read: it counts as unreadable, and only that much more is ever taken in.
QStringList readLanguageFileLines(const QString& path, bool* ok = nullptr);
inline constexpr qint64 kMaxLanguageFileSize = qint64{1024} * 1024;
// The same decoding for bytes already read.
QString decodeLanguageFileBytes(const QByteArray& bytes);

// ListLanguageFiles: fills `names` ("English" first) and `files` (empty first)
// from the *.txt files of `folder`, taken in file-name order. A file is
// offered under the name on the line after its "[Language]" line; a file
// without one, or with a name already offered (case aside), is left out.
// Files too large or unreadable are named in `skipped`.
void listLanguageFiles(const QString& folder, QStringList& names, QStringList& files,
                       QStringList* skipped = nullptr);

// The English name of the user's locale language ("German" for de_DE);
// "English" for the C/POSIX locale, which Qt treats as English.
QString localeLanguageName();

// The interface language name: `localeName`, unless the `Lang` setting is
// set and differs, in which case it is `Lang` with its first character upper
// case and the rest lower case.
QString wantedLanguageName(const QString& localeName, const QString& langSetting);

// The language entry to load at start: the entry whose name equals `wanted`
// exactly; index -1 when none does. An empty file means the built-in table.
struct LanguageChoice {
    int index = -1;
    QString file;
};
LanguageChoice chooseLanguage(const QStringList& names, const QStringList& files,
                              const QString& wanted);

// The language step of start-up: built-in English applied to the panel,
// cbLanguage filled from the files of `languagesFolders` (a name offered by an
// earlier folder is not offered again) and its first entry selected, then
// the wanted language (locale name or `Lang`) loaded and applied when an
// entry offers it. Returns the interface language name (the wanted name,
// whether or not a file offered it); `files` receives the file paths that
// pair with cbLanguage's items (empty for English).
QString applyStartupLanguage(AppContext& ctx, const QStringList& languagesFolders,
                             const QString& localeName, QStringList* files = nullptr);

// SetMainFormResourcesText: applies the table to the main window's controls;
// does nothing while the table is incomplete. The open dialogs' filter
// description (OPENSAVE 2) and the encoders' process title (SPANEL 70) are
// read from the table where they are used.
void setMainFormResourcesText(const LanguageTable& table, PanelModel& panel);
// SetCutFormResourcesText: the cut window's caption. Returns it (empty when
// the table is incomplete) for the cut window to show.
QString cutFormCaption(const LanguageTable& table);

} // namespace kv
