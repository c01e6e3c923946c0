#pragma once

#include <QString>
#include <QStringList>

namespace kv {

class MediaInfoFile;
class MediaInfoLibrary;

// The media information report of one file, as the window's memo shows it:
// a header line per section, field lines "label<tabs>: value", and an empty
// line closing each section.
struct MediaReport {
    QStringList lines;
    // The file-name part of General "CompleteName" (the path's own name when
    // MediaInfo could not read the file and answered nothing).
    QString reportFileName;
    bool readable = false; // MediaInfo opened the file

    QString memoText() const { return lines.join(QLatin1Char('\n')); }
};

// The sections General, then each video, audio and text stream, read from an
// open MediaInfo file.
QStringList mediaReportLines(const MediaInfoFile& file);

// BuildMediaReport's reading: opens `path`, reads the report and closes it.
MediaReport readMediaReport(const MediaInfoLibrary* library, const QString& path);

// ExtractFileNameEX: the name without its folder and without its extension.
// "/" is the only folder separator; the part after the last "." goes only
// when that "." comes after the last "/".
QString extractFileNameEX(const QString& fileName);

// The report window's caption, "MediaInfo - " + the reported file's name.
QString mediaReportCaption(const QString& reportFileName);

// The save dialog's suggested name: ExtractFileNameEX + "_mediainfo.txt".
QString suggestedReportFileName(const QString& reportFileName);

} // namespace kv
