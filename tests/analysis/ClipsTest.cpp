/*
 * Tests for the clip helper that the analysis tests depend on. clip() builds a media file from a
 * ClipSpec and returns its path. An unchanged spec returns the cached file and a changed spec
 * gives a different one. Threads that ask for the same new spec at once must all get one complete
 * file. Every container kind the other tests use must be producible. textFileNamed and copyAs must
 * keep the exact names they are given, including non-ASCII ones.
 */
#include "tests/support/Clips.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <thread>
#include <vector>

namespace kv::test {
namespace {

TEST(Clips, SameSpecGivesTheSameCachedFile) {
    ClipSpec clipSpec;
    clipSpec.audio = {{QStringLiteral("aac"), QStringLiteral("eng")}};
    const QString first = clip(clipSpec);
    ASSERT_FALSE(first.isEmpty());
    EXPECT_GT(QFileInfo(first).size(), 0);
    // A second request with the unchanged spec must return the first file's path, not build a new
    // one.
    EXPECT_EQ(clip(clipSpec), first);

    clipSpec.audio.append({QStringLiteral("ac3"), QStringLiteral("fre")});
    // Adding an AC-3 French track makes the spec different, so a different file is expected.
    EXPECT_NE(clip(clipSpec), first);
}

TEST(Clips, RacingThreadsAllGetOneCompleteFile) {
    ClipSpec clipSpec;
    clipSpec.seconds = 1.5; // a clipSpec no other test uses, so it is made here
    clipSpec.width = 176;
    clipSpec.height = 144;
    // The millisecond time in the title metadata makes the spec new on every run, so the four
    // threads really race to build it instead of finding a finished file.
    clipSpec.extraOutputArgs = {
        QStringLiteral("-metadata"),
        QStringLiteral("title=race-%1").arg(QDateTime::currentMSecsSinceEpoch())};
    std::vector<QString> paths(4);
    std::vector<std::thread> threads;
    for (auto& path : paths)
        threads.emplace_back([&path, clipSpec] { path = clip(clipSpec); });
    for (auto& thread : threads)
        thread.join();
    for (const auto& path : paths) {
        EXPECT_EQ(path, paths.front());
        EXPECT_GT(QFileInfo(path).size(), 0);
    }
    // Removes the run-specific clip so it does not stay behind after the test.
    QFile::remove(paths.front());
}

TEST(Clips, EveryKindIsMade) {
    const std::vector<ClipSpec> clipSpecs = [] {
        std::vector<ClipSpec> list;
        ClipSpec dvd;
        dvd.extension = QStringLiteral("mpg");
        dvd.ntscDvd = true;
        // One audio track given by a default AudioTrackSpec, with no codec or language set.
        dvd.audio = {{}};
        list.push_back(dvd);
        ClipSpec subtitles;
        subtitles.subtitles = {{QStringLiteral("srt"), QStringLiteral("eng")},
                               {QStringLiteral("ass"), QStringLiteral("fre")}};
        list.push_back(subtitles);
        for (const char* extension : {"wav", "flac", "mp3"}) {
            ClipSpec audio;
            audio.extension = QString::fromLatin1(extension);
            audio.video = false;
            // WAV uses the pcm_s16le codec; the flac and mp3 files take the codec named after
            // their extension.
            audio.audio = {{extension == QLatin1String("wav") ? QStringLiteral("pcm_s16le")
                                                              : QString::fromLatin1(extension),
                            {}}};
            list.push_back(audio);
        }
        ClipSpec avi;
        avi.extension = QStringLiteral("avi");
        avi.videoCodec = QStringLiteral("mpeg4");
        avi.audio = {{QStringLiteral("mp3"), {}}};
        list.push_back(avi);
        return list;
    }();
    for (const ClipSpec& clipSpec : clipSpecs) {
        SCOPED_TRACE(clipSpec.extension.toStdString());
        const QString path = clip(clipSpec);
        ASSERT_FALSE(path.isEmpty());
        EXPECT_TRUE(path.endsWith(QLatin1Char('.') + clipSpec.extension));
        EXPECT_GT(QFileInfo(path).size(), 0);
    }
}

TEST(Clips, TextFileAndCopyKeepTheGivenNames) {
    QTemporaryDir dir;
    const QString text = textFileNamed(dir.path(), QStringLiteral("not a video.avi"));
    EXPECT_TRUE(QFileInfo(text).isFile());
    // The copy's name mixes German letters and CJK characters, so the test covers non-ASCII names.
    const QString copy = copyAs(text, dir.path(), QStringLiteral("Grüße ß 映画.avi"));
    EXPECT_TRUE(copy.endsWith(QStringLiteral("Grüße ß 映画.avi")));
    EXPECT_TRUE(QFileInfo::exists(copy));
}

} // namespace
} // namespace kv::test
