#pragma once

#include <QString>
#include <QStringList>

#include <array>

namespace kv {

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
    // ParseLanguageLines
    void parseLines(const QStringList& lines);
    // LanguageLineText
    static QString lineText(const QString& line);

    // Text n of a section; an empty text when the position lies outside the
    // table (only a malformed file can cause that).
    QString text(LangSection section, int n) const;
    int size() const { return int(texts_.size()); }
    bool complete() const { return size() == kTextCount; }

    // The built-in English table as the lines of a language file.
    static QStringList builtInLines();

private:
    QStringList texts_;
    std::array<int, 5> sectionStart_{};
};

// Reads the lines of an 8-bit language file: a byte-order mark decides UTF-8
// or UTF-16; otherwise valid UTF-8 is read as UTF-8, anything else as
// Windows-1252.
QStringList readLanguageFileLines(const QString& path, bool* ok = nullptr);

// ListLanguageFiles: fills `names` ("English" first) and `files` (empty first)
// from the *.txt files of `folder`.
void listLanguageFiles(const QString& folder, QStringList& names, QStringList& files);

// SetMainFormResourcesText: applies the table to the main window's controls.
void setMainFormResourcesText(const LanguageTable& table, PanelModel& panel);
// SetCutFormResourcesText: the cut window's caption. Returns it (empty when
// the table is incomplete) for the cut window to show.
QString cutFormCaption(const LanguageTable& table);

} // namespace kv
