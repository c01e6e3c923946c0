/*
 * Builds the text of a media report from a MediaInfo file. Four tables list, for each section, the
 * label of each line, how many tabs pad it, and the MediaInfo parameter to read. addSection writes
 * one section from a table, and addStreamSections repeats it for each stream of a kind, as counted
 * in the General section. mediaReportLines puts General first, then video, audio and text.
 * readMediaReport opens the file, takes the lines and picks the report's file name, from which the
 * caption and the suggested save name are built.
 */
#include "analysis/report/MediaReport.h"

#include "analysis/MediaInfoLibrary.h"

namespace kv {
namespace {

// One line of a report: the label shown, the tab run after it, the MediaInfo parameter read for
// the value, and whether the line is kept when the value is empty.
struct Field {
    const char* label;
    int tabs;
    const char* parameter;
    bool always = false; // written even when the value is empty
};

// The tab runs make the colons line up in the memo's proportional font;
// the saved text aligns them with blanks instead.
const Field kGeneralFields[] = {
    {"Complete name", 2, "CompleteName", true},        {"Format", 3, "Format", true},
    {"File size", 3, "FileSize_String", true},         {"Duration", 3, "Duration_String1", true},
    {"Overall BitRate", 2, "OverallBitRate/String"},   {"Encoded date", 2, "Encoded_Date"},
    {"Writing application", 2, "Encoded_Application"}, {"Writing library", 2, "Encoded_Library"},
};

// A table's order is the order of the lines in its section.
const Field kVideoFields[] = {
    {"ID", 3, "ID", true},
    {"Format", 3, "Format"},
    {"Format/Info", 2, "Format/Info"},
    {"Format profile", 2, "Format_Profile"},
    {"Format Settings, CABAC", 1, "Format_Settings_CABAC"},
    {"Format Settings, RefFrames", 1, "Format_Settings_RefFrames/String"},
    {"Codec ID", 3, "CodecID"},
    {"Nominal bit rate", 2, "BitRate_Nominal/String"},
    {"Width", 3, "Width/String"},
    {"Height", 3, "Height/String"},
    {"Display aspect ratio", 1, "DisplayAspectRatio/String"},
    {"Frame rate", 2, "FrameRate/String"},
    {"Frame rate mode", 2, "FrameRate_Mode/String"},
    {"Stream size", 2, "StreamSize/String"},
    {"Writing library", 2, "Encoded_Library"},
    {"Default", 3, "Default"},
    {"Forced", 3, "Forced"},
    {"Encoding settings", 2, "Encoded_Library_Settings"},
    {"Encryption", 2, "Encryption"},
};

const Field kAudioFields[] = {
    {"ID", 3, "ID"},
    {"Format", 3, "Format"},
    {"Format/Info", 2, "Format/Info"},
    {"Format profile", 2, "Format_Profile"},
    {"Codec ID", 3, "CodecID"},
    {"Duration", 3, "Duration/String1"},
    {"Bit rate mode", 2, "BitRate_Mode/String"},
    {"Bit rate", 3, "BitRate/String"},
    {"Channel(s)", 2, "Channel(s)/String"},
    {"Channel positions", 2, "ChannelPositions"},
    {"Sampling rate", 2, "SamplingRate/String"},
    {"Bit depth", 3, "BitDepth/String"},
    {"Compression mode", 2, "Compression_Mode"},
    {"Stream size", 2, "StreamSize/String"},
    {"Language", 3, "Language/String"},
    {"Default", 3, "Default"},
    {"Forced", 3, "Forced"},
};

const Field kTextFields[] = {
    {"ID", 3, "ID", true},
    {"Format", 3, "Format"},
    {"Codec ID", 3, "CodecID"},
    {"Codec ID/Info", 2, "CodecID/Info"},
    {"Language", 3, "Language/String"},
    {"Default", 3, "Default"},
    {"Forced", 3, "Forced"},
};

template <std::size_t N>
void addSection(QStringList& lines, const QString& header, const MediaInfoFile& file,
                MediaStream kind, int stream, const Field (&fields)[N]) {
    // The header is written even when every field is empty and skipped, so an empty stream still
    // shows its heading.
    lines.append(header);
    for (const Field& field : fields) {
        const QString value = file.get(kind, stream, QLatin1String(field.parameter));
        // A file with no Encoded_Date gets no "Encoded date" line, while an empty Duration still
        // gives "Duration\t\t\t: " because that field is marked always.
        if (value.isEmpty() && !field.always)
            continue;
        // For example, {"Format", 3, "Format"} with the value AVC gives "Format\t\t\t: AVC".
        lines.append(QLatin1String(field.label) + QString(field.tabs, QLatin1Char('\t')) +
                     QStringLiteral(": ") + value);
    }
    // An empty line closes every section, the last one included, so the report ends with an empty
    // line.
    lines.append(QString());
}

// "Video" for the only stream of its kind, "Video #2" for the second of two.
template <std::size_t N>
void addStreamSections(QStringList& lines, const MediaInfoFile& file, MediaStream kind,
                       const char* countParameter, const char* name, const Field (&fields)[N]) {
    // The count is read from the General section, for example "AudioCount"; a count of zero writes
    // no section of that kind.
    const int count = file.getInt(MediaStream::General, 0, QLatin1String(countParameter));
    for (int i = 0; i < count; ++i) {
        const QString header =
            count == 1 ? QLatin1String(name)
                       : QLatin1String(name) + QStringLiteral(" #") + QString::number(i + 1);
        addSection(lines, header, file, kind, i, fields);
    }
}

QString fileNamePart(const QString& path) {
    // With no '/' in the path, lastIndexOf gives -1, so mid(0) keeps the whole string;
    // "/media/a.mkv" gives "a.mkv".
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

} // namespace

QStringList mediaReportLines(const MediaInfoFile& file) {
    QStringList lines;
    addSection(lines, QStringLiteral("General"), file, MediaStream::General, 0, kGeneralFields);
    addStreamSections(lines, file, MediaStream::Video, "VideoCount", "Video", kVideoFields);
    addStreamSections(lines, file, MediaStream::Audio, "AudioCount", "Audio", kAudioFields);
    addStreamSections(lines, file, MediaStream::Text, "TextCount", "Text", kTextFields);
    return lines;
}

MediaReport readMediaReport(const MediaInfoLibrary* library, const QString& path) {
    MediaReport report;
    const MediaInfoFile file(library, path);
    // The lines are read even when the file did not open, and readable lets the caller decide what
    // to do then.
    report.readable = file.opened();
    report.lines = mediaReportLines(file);
    const QString completeName = file.get(MediaStream::General, 0, QStringLiteral("CompleteName"));
    // When MediaInfo gave no CompleteName, the name is taken from the path that was asked for.
    report.reportFileName = fileNamePart(completeName.isEmpty() ? path : completeName);
    return report;
}

QString extractFileNameEX(const QString& fileName) {
    const QString name = fileNamePart(fileName);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // "movie.final.mkv" gives "movie.final", since only the last dot counts, and "notes" keeps its
    // whole name.
    return dot < 0 ? name : name.left(dot);
}

QString mediaReportCaption(const QString& reportFileName) {
    return QStringLiteral("MediaInfo - ") + reportFileName;
}

QString suggestedReportFileName(const QString& reportFileName) {
    // A report on "clip.mkv" suggests "clip_mediainfo.txt".
    return extractFileNameEX(reportFileName) + QStringLiteral("_mediainfo.txt");
}

} // namespace kv
