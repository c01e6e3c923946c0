/*
 * Tests for loading the MediaInfo shared library and reading fields through MediaInfoFile. Each
 * failed load must leave the library unloaded with an error text, and any read through it must
 * return an empty string. The failing inputs are a missing file, a text file carrying the
 * library's name, and a real library without the entry points. A fixture loads one library for the
 * whole suite; its tests check that all twenty entry points are bound and read generated clips.
 * Those reads cover classification by mainMediaInfoProc, audio languages, non-ASCII paths,
 * duration, bit rate, frame rate and the NTSC standard. mediaInfoInteger is checked on its own.
 */
#include "analysis/MediaInfoLibrary.h"

#include "tests/support/Clips.h"
#include "tests/support/TestContext.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>

#include <dlfcn.h>
#include <link.h>

namespace kv::test {
namespace {

// One library for the whole program, as in the application.
class MediaInfoTest : public ::testing::Test {
protected:
    // Runs once before the fixture's tests. Both objects are created on the heap so they last
    // across all tests and are freed in TearDownTestSuite.
    static void SetUpTestSuite() {
        toolDir = new QTemporaryDir;
        const QString path = installMediaInfoLibrary(toolDir->path() + QLatin1Char('/'));
        // An empty path means installMediaInfoLibrary found no libmediainfo to put in the tool
        // folder.
        ASSERT_FALSE(path.isEmpty()) << "libmediainfo is not installed";
        library = new MediaInfoLibrary;
        ASSERT_TRUE(library->load(path)) << library->errorText().toStdString();
    }
    static void TearDownTestSuite() {
        // The library is released before the temporary directory that holds its file is removed.
        delete library;
        delete toolDir;
    }

    // Opens a new MediaInfoFile on every call, so each read stands alone.
    static QString text(const QString& path, MediaStream kind, int stream, const char* parameter) {
        return MediaInfoFile(library, path).get(kind, stream, QLatin1String(parameter));
    }

    static QTemporaryDir* toolDir;
    static MediaInfoLibrary* library;
};
QTemporaryDir* MediaInfoTest::toolDir = nullptr;
MediaInfoLibrary* MediaInfoTest::library = nullptr;

TEST(MediaInfoLibrary, MissingFileFailsCleanlyAndReadsNothing) {
    TestContext t;
    MediaInfoLibrary library;
    // No library file has been placed where pathIn points for this fresh context, so the load must
    // fail and leave an error text.
    EXPECT_FALSE(library.load(MediaInfoLibrary::pathIn(t.job.AppFolder)));
    EXPECT_FALSE(library.loaded());
    EXPECT_FALSE(library.errorText().isEmpty());

    // A MediaInfoFile on an unloaded library opens nothing, and every field reads as an empty
    // string.
    const MediaInfoFile file(&library, clip({}));
    EXPECT_FALSE(file.opened());
    EXPECT_EQ(file.get(MediaStream::General, 0, QStringLiteral("VideoCount")), QString());
}

TEST(MediaInfoLibrary, FileThatIsNoLibraryFailsCleanly) {
    TestContext t;
    QDir().mkpath(t.path(QStringLiteral("lib")));
    // The file exists under the library's name but is plain text, so it cannot be loaded as a
    // shared library.
    textFileNamed(t.path(QStringLiteral("lib")), QStringLiteral("libmediainfo.so.0"));
    MediaInfoLibrary library;
    EXPECT_FALSE(library.load(MediaInfoLibrary::pathIn(t.job.AppFolder)));
    EXPECT_FALSE(library.loaded());
}

TEST(MediaInfoLibrary, LibraryWithoutTheEntryPointsFailsCleanly) {
    // Any real shared library that is not MediaInfo: the C library itself.
    void* probe = ::dlopen("libc.so.6", RTLD_LAZY | RTLD_NOLOAD);
    ASSERT_NE(probe, nullptr);
    link_map* map = nullptr;
    ASSERT_EQ(::dlinfo(probe, RTLD_DI_LINKMAP, &map), 0);
    const QString libc = QFile::decodeName(map->l_name);
    ::dlclose(probe);

    MediaInfoLibrary library;
    EXPECT_FALSE(library.load(libc));
    EXPECT_FALSE(library.loaded());
    // The error text must name MediaInfo_New, the entry point that the C library lacks.
    EXPECT_TRUE(library.errorText().contains(QStringLiteral("MediaInfo_New")))
        << library.errorText().toStdString();
    // Even after this failed load, reading a field must return an empty string.
    EXPECT_EQ(MediaInfoFile(&library, clip({}))
                  .get(MediaStream::General, 0, QStringLiteral("VideoCount")),
              QString());
}

TEST_F(MediaInfoTest, BindsAllTwentyEntryPoints) {
    const auto& fn = library->entryPoints();
    // The ten functions and their ten A-suffixed counterparts: twenty pointers, each of which must
    // be non-null.
    const void* points[] = {
        reinterpret_cast<void*>(fn.New),        reinterpret_cast<void*>(fn.Delete),
        reinterpret_cast<void*>(fn.Open),       reinterpret_cast<void*>(fn.Close),
        reinterpret_cast<void*>(fn.Inform),     reinterpret_cast<void*>(fn.GetI),
        reinterpret_cast<void*>(fn.Get),        reinterpret_cast<void*>(fn.Option),
        reinterpret_cast<void*>(fn.State_Get),  reinterpret_cast<void*>(fn.Count_Get),
        reinterpret_cast<void*>(fn.NewA),       reinterpret_cast<void*>(fn.DeleteA),
        reinterpret_cast<void*>(fn.OpenA),      reinterpret_cast<void*>(fn.CloseA),
        reinterpret_cast<void*>(fn.InformA),    reinterpret_cast<void*>(fn.GetIA),
        reinterpret_cast<void*>(fn.GetA),       reinterpret_cast<void*>(fn.OptionA),
        reinterpret_cast<void*>(fn.State_GetA), reinterpret_cast<void*>(fn.Count_GetA),
    };
    for (const void* point : points)
        EXPECT_NE(point, nullptr);
    // A second load only repeats the look-ups.
    EXPECT_TRUE(library->load(MediaInfoLibrary::pathIn(toolDir->path() + QLatin1Char('/'))));
    EXPECT_TRUE(library->loaded());
}

// One row of the table: the clip to make, whether mainMediaInfoProc should see video, the number
// of audio streams and the Language/String expected for each audio stream.
struct ClassifyCase {
    const char* name;
    ClipSpec clipSpec;
    bool hasVideo;
    int audioCount;
    QStringList languages;
};

// A default video clip carrying the given audio tracks.
ClipSpec videoWith(QList<AudioTrackSpec> audio) {
    ClipSpec clipSpec;
    clipSpec.audio = std::move(audio);
    return clipSpec;
}

// An audio-only file with one track of the given codec and no language.
ClipSpec audioFile(const char* extension, const char* codec) {
    ClipSpec clipSpec;
    clipSpec.extension = QString::fromLatin1(extension);
    clipSpec.video = false;
    clipSpec.audio = {{QString::fromLatin1(codec), {}}};
    return clipSpec;
}

TEST_F(MediaInfoTest, ClassifiesSourcesAndReadsTheirLanguages) {
    const AudioTrackSpec eng{QStringLiteral("aac"), QStringLiteral("eng")};
    const AudioTrackSpec fre{QStringLiteral("ac3"), QStringLiteral("fre")};
    const AudioTrackSpec ger{QStringLiteral("mp3"), QStringLiteral("ger")};
    const ClassifyCase cases[] = {
        {"video, no audio", videoWith({}), true, 0, {}},
        {"video, one track", videoWith({eng}), true, 1, {QStringLiteral("English")}},
        {"video, three tracks",
         videoWith({eng, fre, ger}),
         true,
         3,
         {QStringLiteral("English"), QStringLiteral("French"), QStringLiteral("German")}},
        {"wav", audioFile("wav", "pcm_s16le"), false, 1, {QString()}},
        {"flac", audioFile("flac", "flac"), false, 1, {QString()}},
        {"mp3", audioFile("mp3", "mp3"), false, 1, {QString()}},
    };
    for (const ClassifyCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestContext t;
        t.ctx.mediaInfo = library;
        t.job.CurrentSource = clip(c.clipSpec);
        // Both flags start opposite to the expected result, so a mainMediaInfoProc that left them
        // untouched would fail the checks below.
        t.job.SourceHasVideo = !c.hasVideo; // must be overwritten
        t.job.SourceIsAudio = c.hasVideo;
        mainMediaInfoProc(t.ctx);
        EXPECT_EQ(t.job.SourceHasVideo, c.hasVideo);
        EXPECT_EQ(t.job.SourceIsAudio, !c.hasVideo);

        const MediaInfoFile file(library, t.job.CurrentSource);
        EXPECT_TRUE(file.opened());
        EXPECT_EQ(file.getInt(MediaStream::General, 0, QStringLiteral("AudioCount")), c.audioCount);
        for (int i = 0; i < c.languages.size(); ++i)
            EXPECT_EQ(file.get(MediaStream::Audio, i, QStringLiteral("Language/String")),
                      c.languages[i]);
        // Past the last stream every answer is empty.
        EXPECT_EQ(file.get(MediaStream::Audio, c.audioCount, QStringLiteral("Format")), QString());
    }
}

// A text file with a video extension holds no streams, so it is classed as audio without video.
TEST_F(MediaInfoTest, TextFileNamedAviHasNoVideo) {
    TestContext t;
    t.ctx.mediaInfo = library;
    t.job.CurrentSource = textFileNamed(t.dir.path(), QStringLiteral("holiday.avi"));
    t.job.SourceHasVideo = true;
    mainMediaInfoProc(t.ctx);
    EXPECT_FALSE(t.job.SourceHasVideo);
    EXPECT_TRUE(t.job.SourceIsAudio);
}

// A missing source is also classed as audio without video, and the library opens nothing.
TEST_F(MediaInfoTest, MissingFileReadsAsEmptyAndAudio) {
    TestContext t;
    t.ctx.mediaInfo = library;
    t.job.CurrentSource = t.path(QStringLiteral("gone.mkv"));
    mainMediaInfoProc(t.ctx);
    EXPECT_FALSE(t.job.SourceHasVideo);
    EXPECT_TRUE(t.job.SourceIsAudio);
    const MediaInfoFile file(library, t.job.CurrentSource);
    EXPECT_FALSE(file.opened());
    EXPECT_EQ(file.get(MediaStream::General, 0, QStringLiteral("FileExtension")), QString());
}

// The name mixes accented Latin letters, an en dash, CJK characters and guillemets, to show the
// path reaches the library intact.
TEST_F(MediaInfoTest, OpensFilesWithNonAsciiNames) {
    TestContext t;
    t.ctx.mediaInfo = library;
    ClipSpec clipSpec;
    clipSpec.audio = {{QStringLiteral("aac"), QStringLiteral("fre")}};
    t.job.CurrentSource =
        copyAs(clip(clipSpec), t.dir.path(), QStringLiteral("Été à Noël – 映画 «x».mkv"));
    ASSERT_FALSE(t.job.CurrentSource.isEmpty());
    mainMediaInfoProc(t.ctx);
    EXPECT_TRUE(t.job.SourceHasVideo);
    EXPECT_EQ(text(t.job.CurrentSource, MediaStream::Audio, 0, "Language/String"),
              QStringLiteral("French"));
    EXPECT_EQ(text(t.job.CurrentSource, MediaStream::General, 0, "FileExtension"),
              QStringLiteral("mkv"));
}

TEST_F(MediaInfoTest, GivesTheOlderDurationAndBitrateTexts) {
    // Running 125 s at one frame per second and 64x48 pushes the duration past two minutes while
    // keeping the file small.
    ClipSpec longClip; // 2 min 5 s at one frame a second stays tiny
    longClip.seconds = 125;
    longClip.width = 64;
    longClip.height = 48;
    longClip.frameRate = QStringLiteral("1");
    longClip.videoCodec = QStringLiteral("mpeg4");
    const QString mkv = clip(longClip);
    // Duration/String1 keeps the milliseconds ("2mn 5s 0ms"); the General Duration/String drops
    // them.
    EXPECT_EQ(text(mkv, MediaStream::Video, 0, "Duration/String1"), QStringLiteral("2mn 5s 0ms"));
    EXPECT_EQ(text(mkv, MediaStream::General, 0, "Duration/String"), QStringLiteral("2mn 5s"));
    EXPECT_EQ(text(mkv, MediaStream::Video, 0, "FrameRate"), QStringLiteral("1.000"));

    ClipSpec rated;
    rated.extension = QStringLiteral("avi");
    rated.videoCodec = QStringLiteral("mpeg4");
    rated.videoKbps = 1500;
    const QString avi = clip(rated);
    // Kbps values group thousands with spaces and may carry one decimal, for example "1 500 Kbps"
    // or "1 498.3 Kbps".
    const QRegularExpression kbps(QStringLiteral("^\\d{1,3}( \\d{3})*(\\.\\d)? Kbps$"));
    const QString bitrate = text(avi, MediaStream::Video, 0, "BitRate/String");
    EXPECT_TRUE(kbps.match(bitrate).hasMatch()) << bitrate.toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+s \\d+ms$"))
                    .match(text(avi, MediaStream::Video, 0, "Duration/String1"))
                    .hasMatch());
    EXPECT_EQ(text(avi, MediaStream::Video, 0, "FrameRate"), QStringLiteral("25.000"));

    ClipSpec big; // well above 10 Mbit/s
    big.extension = QStringLiteral("avi");
    big.videoCodec = QStringLiteral("mpeg4");
    big.videoKbps = 30000;
    // A fixed minimum and maximum rate of 30000k hold the stream near 30 Mbit/s, so the library
    // reports it in Mbps.
    big.extraOutputArgs = {QStringLiteral("-minrate"), QStringLiteral("30000k"),
                           QStringLiteral("-maxrate"), QStringLiteral("30000k"),
                           QStringLiteral("-bufsize"), QStringLiteral("2000k")};
    const QString mbps = text(clip(big), MediaStream::Video, 0, "BitRate/String");
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+(\\.\\d)? Mbps$")).match(mbps).hasMatch())
        << mbps.toStdString();
}

TEST_F(MediaInfoTest, NtscDvdReportsItsStandard) {
    ClipSpec dvd;
    dvd.extension = QStringLiteral("mpg");
    dvd.ntscDvd = true;
    dvd.audio = {{}};
    const QString path = clip(dvd);
    EXPECT_EQ(text(path, MediaStream::Video, 0, "Standard"), QStringLiteral("NTSC"));
    EXPECT_EQ(text(path, MediaStream::Video, 0, "FrameRate"), QStringLiteral("29.970"));
    EXPECT_EQ(text(path, MediaStream::Video, 0, "Width"), QStringLiteral("720"));
}

TEST(MediaInfoInteger, ReadsOnlyWholeNumbers) {
    // Only plain whole numbers are read, and "-2" counts as one. Decimals, space-grouped digits,
    // letters, trailing letters and a value beyond int all read 0, as does the empty string.
    const std::pair<const char*, int> cases[] = {
        {"", 0},     {"0", 0},     {"3", 3},   {"1920", 1920}, {"-2", -2},
        {"12.5", 0}, {"1 500", 0}, {"abc", 0}, {"7a", 0},      {"99999999999", 0},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(mediaInfoInteger(QString::fromLatin1(text)), expected) << text;
}

} // namespace
} // namespace kv::test
