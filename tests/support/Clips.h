#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace kv::test {

// One audio track of a generated clip: an ffmpeg encoder name ("aac", "ac3",
// "mp3", "flac", "pcm_s16le") and an optional ISO 639-2 language tag
// ("eng", "fre") that MediaInfo reports as "English", "French".
struct AudioTrackSpec {
    QString codec = QStringLiteral("aac");
    QString language;
};

// One text track: "srt" or "ass" for MKV, "mov_text" for MP4.
struct SubtitleTrackSpec {
    QString codec = QStringLiteral("srt");
    QString language;
};

// A tiny clip made by ffmpeg from its test sources. The extension picks the
// container ("mkv", "mp4", "avi", "mpg", "wav", "flac", "mp3").
struct ClipSpec {
    QString extension = QStringLiteral("mkv");
    double seconds = 2;
    bool video = true; // false: an audio-only file
    int width = 320;
    int height = 240;
    QString frameRate = QStringLiteral("25"); // as ffmpeg takes it: "25", "30000/1001"
    QString videoCodec;                       // empty: libx264 when ffmpeg has it, else mpeg4
    int videoKbps = 0;                        // 0: the encoder's default
    QList<AudioTrackSpec> audio;
    QList<SubtitleTrackSpec> subtitles;
    // An NTSC DVD program stream (720x480 MPEG-2 at 29.97 fps with AC-3),
    // whose video MediaInfo reports with the standard "NTSC". Overrides the
    // picture and codec fields; the extension should be "mpg".
    bool ntscDvd = false;
    QStringList extraOutputArgs; // appended before the output name
};

// The path of a clip made to `clipSpec`, generated once per machine into
// $TMPDIR/korvalin-clips and shared by every test process (written under a
// temporary name, then renamed). Adds a test failure and returns an empty
// path when ffmpeg fails.
QString clip(const ClipSpec& clipSpec);

// Whether ffmpeg offers the named encoder.
bool ffmpegHasEncoder(const QString& name);

// A copy of `source` named `name` in `dir` (for names MediaInfo must open as
// given, e.g. non-ASCII ones). Returns the new path, empty on failure.
QString copyAs(const QString& source, const QString& dir, const QString& name);

// A small plain-text file named `name` in `dir` (for "a text file named
// .avi"). Returns its path.
QString textFileNamed(const QString& dir, const QString& name);

// Puts the system's MediaInfo library into the tool folder of a test program
// folder (a link at appFolder + "lib/libmediainfo.so.0", as the program
// expects it) and returns that path; empty when the library is not installed.
QString installMediaInfoLibrary(const QString& appFolder);

} // namespace kv::test
