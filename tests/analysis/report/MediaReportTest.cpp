/*
 * Tests readMediaReport against a real libmediainfo, copied into a temporary folder and loaded
 * once for the whole suite, using generated clips and one ffmpeg-made file. The sections helper
 * splits a report's lines into headers and tab-stripped fields and checks the closing empty lines,
 * and headers() keeps only the names. The tests check section naming, where a kind of stream is
 * numbered only when it appears more than once, field values, the raw tab layout, and the fixed
 * six-line answer for a missing file or a null library.
 */
#include "analysis/report/MediaReport.h"
#include "analysis/MediaInfoLibrary.h"
#include "tests/support/Clips.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kv::test {
namespace {

class MediaReportTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Both objects are raw pointers freed in TearDownTestSuite, the library before the folder
        // holding its file.
        toolDir = new QTemporaryDir;
        const QString path = installMediaInfoLibrary(toolDir->path() + QLatin1Char('/'));
        ASSERT_FALSE(path.isEmpty()) << "libmediainfo is not installed";
        library = new MediaInfoLibrary;
        ASSERT_TRUE(library->load(path)) << library->errorText().toStdString();
    }
    static void TearDownTestSuite() {
        delete library;
        delete toolDir;
    }

    // The sections of a report: header -> its field lines without the tabs
    // ("Width: 320 pixels"). Also checks that each ends with an empty line.
    static QList<QPair<QString, QStringList>> sections(const QStringList& lines) {
        QList<QPair<QString, QStringList>> result;
        // The first line is a header, and each empty line makes the next one a header. Example:
        // {"General", "Format\t\t\t: Matroska", ""} gives one pair ("General", {"Format:
        // Matroska"}) and ends with atHeader true.
        bool atHeader = true;
        for (const QString& line : lines) {
            if (atHeader) {
                result.append({line, {}});
                atHeader = false;
            } else if (line.isEmpty()) {
                atHeader = true;
            } else {
                result.last().second.append(QString(line).remove('\t'));
            }
        }
        // An unclosed last section fails the test, but the parsed sections are still returned.
        EXPECT_TRUE(atHeader) << "the last section is not closed by an empty line";
        return result;
    }
    static QStringList headers(const QStringList& lines) {
        QStringList names;
        for (const auto& section : sections(lines))
            names.append(section.first);
        return names;
    }

    static QTemporaryDir* toolDir;
    static MediaInfoLibrary* library;
};
// Static members are defined outside the class.
QTemporaryDir* MediaReportTest::toolDir = nullptr;
MediaInfoLibrary* MediaReportTest::library = nullptr;

TEST_F(MediaReportTest, OneVideoTwoAudioGivesNumberedAudioSections) {
    ClipSpec clipSpec;
    // Two audio tracks must give "Audio #1" and "Audio #2", while the single video track stays
    // plain "Video".
    clipSpec.audio = {{QStringLiteral("aac"), QStringLiteral("eng")},
                      {QStringLiteral("ac3"), QStringLiteral("fre")}};
    const QString path = clip(clipSpec);
    ASSERT_FALSE(path.isEmpty());
    const MediaReport report = readMediaReport(library, path);
    EXPECT_TRUE(report.readable);
    EXPECT_EQ(headers(report.lines), (QStringList{"General", "Video", "Audio #1", "Audio #2"}));
    const auto s = sections(report.lines);
    ASSERT_EQ(s.size(), 4);
    // The General section's fixed lines, in order.
    ASSERT_GE(s[0].second.size(), 4);
    // The clip's defaults are expected to give a 2 s Matroska file at 320x240.
    EXPECT_EQ(s[0].second[0], "Complete name: " + path);
    EXPECT_EQ(s[0].second[1], "Format: Matroska");
    EXPECT_TRUE(s[0].second[2].startsWith("File size: ")) << s[0].second[2].toStdString();
    EXPECT_TRUE(s[0].second[3].startsWith("Duration: 2s")) << s[0].second[3].toStdString();
    EXPECT_TRUE(s[1].second.contains("Width: 320 pixels")) << s[1].second.join('|').toStdString();
    EXPECT_TRUE(s[1].second.contains("Height: 240 pixels"));
    // Either spelling of the AAC format name is accepted.
    EXPECT_TRUE(s[2].second.contains("Format: AAC LC") || s[2].second.contains("Format: AAC"))
        << s[2].second.join('|').toStdString();
    EXPECT_TRUE(s[2].second.contains("Language: English"));
    EXPECT_TRUE(s[3].second.contains("Format: AC-3")) << s[3].second.join('|').toStdString();
    EXPECT_TRUE(s[3].second.contains("Language: French"));
    // Tabs as laid out: "Width" carries three, "Display aspect ratio" one.
    EXPECT_TRUE(report.lines.contains("Width\t\t\t: 320 pixels"));
    EXPECT_TRUE(report.lines.contains("Display aspect ratio\t: 4:3"));
    // The save name is only the file name, without its folder.
    EXPECT_EQ(report.reportFileName, QFileInfo(path).fileName());
}

TEST_F(MediaReportTest, TwoVideoStreamsGetSectionsWithTheirOwnValues) {
    QTemporaryDir dir;
    const QString path = dir.filePath("two-videos.mkv");
    QProcess ffmpeg;
    ffmpeg.setProcessChannelMode(QProcess::MergedChannels);
    // Two testsrc2 inputs at different sizes are mapped into one file as two mpeg4 video streams.
    ffmpeg.start("ffmpeg", {"-hide_banner",
                            "-v",
                            "error",
                            "-nostdin",
                            "-y",
                            "-f",
                            "lavfi",
                            "-i",
                            "testsrc2=size=320x240:rate=25:duration=1",
                            "-f",
                            "lavfi",
                            "-i",
                            "testsrc2=size=160x120:rate=25:duration=1",
                            "-map",
                            "0:v",
                            "-map",
                            "1:v",
                            "-c:v",
                            "mpeg4",
                            path});
    ASSERT_TRUE(ffmpeg.waitForFinished(60000));
    ASSERT_EQ(ffmpeg.exitCode(), 0) << ffmpeg.readAll().toStdString();

    const MediaReport report = readMediaReport(library, path);
    EXPECT_EQ(headers(report.lines), (QStringList{"General", "Video #1", "Video #2"}));
    const auto s = sections(report.lines);
    ASSERT_EQ(s.size(), 3);
    EXPECT_TRUE(s[1].second.contains("Width: 320 pixels")) << s[1].second.join('|').toStdString();
    EXPECT_TRUE(s[2].second.contains("Width: 160 pixels")) << s[2].second.join('|').toStdString();
    // value(0) gives an empty string when a section has no ID line, so two missing IDs compare
    // equal and fail the check.
    EXPECT_NE(s[1].second.filter("ID: ").value(0), s[2].second.filter("ID: ").value(0));
}

TEST_F(MediaReportTest, SubtitleStreamGivesATextSection) {
    ClipSpec clipSpec;
    // One default audio track plus an English SRT subtitle, which must appear as a "Text" section
    // whose first field is its ID.
    clipSpec.audio = {{}};
    clipSpec.subtitles = {{QStringLiteral("srt"), QStringLiteral("eng")}};
    const MediaReport report = readMediaReport(library, clip(clipSpec));
    EXPECT_EQ(headers(report.lines), (QStringList{"General", "Video", "Audio", "Text"}));
    const auto s = sections(report.lines);
    ASSERT_EQ(s.size(), 4);
    EXPECT_TRUE(s[3].second.value(0).startsWith("ID: ")) << s[3].second.join('|').toStdString();
    EXPECT_TRUE(s[3].second.contains("Format: UTF-8")) << s[3].second.join('|').toStdString();
    EXPECT_TRUE(s[3].second.contains("Language: English"));
}

TEST_F(MediaReportTest, UnreadableFileGivesTheFourEmptyGeneralLinesOnly) {
    QTemporaryDir dir;
    const QString missing = dir.filePath("gone.mkv");
    const MediaReport report = readMediaReport(library, missing);
    EXPECT_FALSE(report.readable);
    // A missing file still yields the General header, its four fixed labels with empty values and
    // the closing empty line.
    EXPECT_EQ(report.lines, (QStringList{"General", "Complete name\t\t: ", "Format\t\t\t: ",
                                         "File size\t\t\t: ", "Duration\t\t\t: ", ""}));
    // The caption and the save name still name the file.
    EXPECT_EQ(report.reportFileName, "gone.mkv");
}

TEST_F(MediaReportTest, WithoutTheLibraryEveryAnswerIsEmpty) {
    // A null library gives the same six-line shape as an unreadable file, even for a readable
    // clip.
    const MediaReport report = readMediaReport(nullptr, clip({}));
    EXPECT_EQ(report.lines.size(), 6);
    EXPECT_FALSE(report.readable);
}

} // namespace
} // namespace kv::test
