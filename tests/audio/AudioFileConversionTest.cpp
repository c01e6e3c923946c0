// Audio files to MP3: what lame reads goes to it directly, the rest is
// decoded by ffmpeg into lame's standard input; either way the MP3 holds the
// source's sound, not raw bytes taken as samples.

#include "app/Desktop.h"
#include "audio/AudioConversion.h"
#include "audio/AudioDecoder.h"
#include "jobs/QueueDriver.h"
#include "list/ConversionList.h"
#include "program/Korvalin.h"
#include "state/PanelModel.h"
#include "tests/jobs/ProgramFolder.h"
#include "tests/support/Clips.h"
#include "tests/support/RecordingMessages.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace kv {
namespace {

using test::ClipSpec;

// The frequency of a tone by its zero crossings, from the middle of the
// file (ffmpeg decodes it to mono 16-bit samples at 8 kHz); -1 on failure.
double toneFrequency(const QString& path) {
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {QStringLiteral("-nostdin"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                  QStringLiteral("-i"), path, QStringLiteral("-ac"), QStringLiteral("1"),
                  QStringLiteral("-ar"), QStringLiteral("8000"), QStringLiteral("-f"),
                  QStringLiteral("s16le"), QStringLiteral("-")});
    if (!ffmpeg.waitForFinished(30000) || ffmpeg.exitCode() != 0)
        return -1;
    const QByteArray bytes = ffmpeg.readAllStandardOutput();
    // The output is read as a plain array of 16-bit samples; an odd trailing byte is dropped by
    // the division by 2.
    const auto* samples = reinterpret_cast<const qint16*>(bytes.constData());
    const qsizetype count = bytes.size() / 2;
    // Leave out the encoder's delay and padding at both ends.
    const qsizetype from = count / 5;
    const qsizetype to = count - count / 5;
    // Needs at least 800 middle samples (0.1 s at 8 kHz). A 2 s tone gives 16000 samples, of which
    // 3200 to 12800 are used.
    if (to - from < 800)
        return -1;
    int crossings = 0;
    for (qsizetype i = from + 1; i < to; ++i)
        if ((samples[i - 1] < 0) != (samples[i] < 0))
            ++crossings;
    // Each period crosses zero twice. For example, 1056 crossings over 9600 samples (1.2 s) give
    // 1056 / 2 / 1.2 = 440 Hz.
    return crossings / 2.0 / (double(to - from) / 8000.0);
}

// A two-second audio-only clip with one track in the given codec; extra goes to ffmpeg's output
// arguments, for example "-ac 6" for surround.
ClipSpec tone(const char* extension, const char* codec, QStringList extra = {}) {
    ClipSpec clipSpec;
    clipSpec.extension = QString::fromLatin1(extension);
    clipSpec.video = false;
    clipSpec.seconds = 2;
    clipSpec.audio = {test::AudioTrackSpec{QString::fromLatin1(codec), {}}};
    clipSpec.extraOutputArgs = std::move(extra);
    return clipSpec;
}

class AudioFileConversion : public ::testing::Test {
protected:
    // The suite needs one QCoreApplication for its event loops and timers. argc and argv are
    // static because the application keeps referring to them, and the object is never deleted.
    static void SetUpTestSuite() {
        if (!QCoreApplication::instance()) {
            static int argc = 1;
            static char name[] = "audio_conversion_test";
            static char* argv[] = {name, nullptr};
            new QCoreApplication(argc, argv);
        }
    }

    // Starts Korvalin over the test program folder, showing any messages if startup fails. Every
    // job outcome is collected, and the output folder is chosen before any conversion.
    void SetUp() override {
        ASSERT_TRUE(folder.dir.isValid());
        core = std::make_unique<Korvalin>(folder.app, messages, desktop);
        ASSERT_TRUE(core->startUp({})) << messages.shown.join(u'\n').toStdString();
        core->setOutcomeSink([this](const JobOutcome& o) { outcomes.append(o); });
        QDir().mkpath(folder.out);
        core->outputFolderChosen(true, folder.out);
    }

    void TearDown() override {
        // core stays null when SetUp stopped at its first assertion, so shutDown runs only for a
        // started core.
        if (core)
            core->shutDown();
    }

    // The audio job of the queue on one source, as a pass runs it, until
    // its end has been handled.
    void convertAudio(const QString& source) {
        // Fills the job fields a pass would set, then starts the analysis. The loop checks every
        // 20 ms for the first outcome and gives up after 60 s, so callers must check the outcome
        // count themselves.
        JobState& job = core->job();
        job.CurrentSource = source;
        job.AnalyseOnly = false;
        job.JobFailed = false;
        job.LogDetails = true;
        analyseAudioFile(core->context());
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (!outcomes.isEmpty())
                loop.quit();
        });
        poll.start(20);
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        loop.exec();
    }

    test::ProgramFolder folder;
    test::RecordingMessages messages;
    QuietDesktop desktop;
    std::unique_ptr<Korvalin> core;
    QList<JobOutcome> outcomes;
};

struct ToneCase {
    const char* name;
    const char* extension;
    const char* codec;
    bool decoded; // lame cannot read it
    QStringList extra;
    friend void PrintTo(const ToneCase& c, std::ostream* os) { *os << c.name; }
};

class ToneToMp3 : public AudioFileConversion, public ::testing::WithParamInterface<ToneCase> {};

TEST_P(ToneToMp3, KeepsTheLengthAndThePitch) {
    const ToneCase& c = GetParam();
    // ffmpeg lists its MP3 encoder as libmp3lame, and a codec without an encoder in this ffmpeg
    // skips the case.
    const QString encoder = QString::fromLatin1(c.codec) == QLatin1String("mp3")
                                ? QStringLiteral("libmp3lame")
                                : QString::fromLatin1(c.codec);
    if (!test::ffmpegHasEncoder(encoder))
        GTEST_SKIP() << "ffmpeg has no encoder " << c.codec;
    const QString source =
        folder.source(test::clip(tone(c.extension, c.codec, c.extra)),
                      QStringLiteral("tone.") + QString::fromLatin1(c.extension));
    ASSERT_FALSE(source.isEmpty());
    convertAudio(source);

    ASSERT_EQ(outcomes.size(), 1);
    ASSERT_TRUE(outcomes[0].produced) << outcomes[0].reason.toStdString();
    const QString mp3 = folder.out + QStringLiteral("tone.mp3");
    EXPECT_EQ(outcomes[0].output, mp3);
    EXPECT_EQ(outcomes[0].toolExitCode, 0);
    // Length within 0.15 s of the source and pitch within 5 Hz of 440 show that real sound was
    // encoded.
    EXPECT_NEAR(test::probeDuration(mp3), test::probeDuration(source), 0.15);
    EXPECT_NEAR(toneFrequency(mp3), 440, 5);

    const QString log = folder.logText();
    // Decoded sources show ffmpeg writing WAV to a pipe into lame reading "-" at 192 kbit/s.
    // Direct sources show lame alone, given the source path, and no ffmpeg command at all. Logged
    // lines end in CRLF.
    const QString decoder = QStringLiteral(" \"") + folder.app + QStringLiteral("lib/ffmpeg\" ");
    const QString direct =
        QStringLiteral("\r\n \"") + folder.app + QStringLiteral("lib/lame\" -b ");
    if (c.decoded) {
        EXPECT_TRUE(log.contains(decoder + QStringLiteral("-nostdin -loglevel error -i \"") +
                                 source + QStringLiteral("\" -map 0:a:0 ")))
            << log.toStdString();
        EXPECT_TRUE(log.contains(QStringLiteral("-f wav - | \"") + folder.app +
                                 QStringLiteral("lib/lame\" -b 192 - \"") + mp3 +
                                 QStringLiteral("\"\r\n")))
            << log.toStdString();
    } else {
        EXPECT_FALSE(log.contains(decoder)) << log.toStdString();
        EXPECT_TRUE(log.contains(direct + QStringLiteral("192 \"") + source +
                                 QStringLiteral("\" \"") + mp3 + QStringLiteral("\"\r\n")))
            << log.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Sources, ToneToMp3,
                         ::testing::Values(ToneCase{"AacInM4a", "m4a", "aac", true, {}},
                                           ToneCase{"Opus", "opus", "libopus", true, {}},
                                           ToneCase{"Wma", "wma", "wmav2", true, {}},
                                           ToneCase{
                                               "SurroundAc3", "ac3", "ac3", true, {"-ac", "6"}},
                                           ToneCase{"OpusInOgg", "ogg", "libopus", true, {}},
                                           ToneCase{"Wav", "wav", "pcm_s16le", false, {}},
                                           ToneCase{"Flac", "flac", "flac", false, {}},
                                           ToneCase{"Mp3", "mp3", "mp3", false, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The same m4a goes through the list and the convert button, waiting for passFinished (or 60 s)
// instead of polling outcomes.
TEST_F(AudioFileConversion, AnM4aInTheListConvertsToTheTone) {
    const QString source =
        folder.source(test::clip(tone("m4a", "aac")), QStringLiteral("listed.m4a"));
    core->addFilesChosen({source});
    ASSERT_EQ(core->list().count(), 1);
    ASSERT_TRUE(core->convertBtnClick());
    QEventLoop loop;
    QObject::connect(core.get(), &Korvalin::passFinished, &loop, &QEventLoop::quit);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    loop.exec();

    ASSERT_EQ(outcomes.size(), 1);
    ASSERT_TRUE(outcomes[0].produced) << outcomes[0].reason.toStdString();
    EXPECT_NEAR(toneFrequency(outcomes[0].output), 440, 5);
}

TEST(AudioDecoder, LameReadsOnlyWhatItKnows) {
    struct Case {
        const char* container;
        const char* audio;
        int channels;
        bool direct;
    };
    // The table shows PCM in Wave read directly only with 2 channels, Vorbis in Ogg read directly
    // but Opus not, and an empty description never read directly.
    const Case cases[] = {
        {"Wave", "PCM", 2, true},
        {"Wave", "PCM", 6, false},
        {"Wave", "MPEG Audio", 2, false},
        {"AIFF", "PCM", 1, true},
        {"AU", "PCM", 1, true},
        {"Wave64", "PCM", 2, true},
        {"FLAC", "FLAC", 2, true},
        {"Ogg", "Vorbis", 2, true},
        {"Ogg", "Opus", 2, false},
        {"MPEG Audio", "MPEG Audio", 2, true},
        {"MPEG-4", "AAC", 2, false},
        {"Windows Media", "WMA", 2, false},
        {"AC-3", "AC-3", 6, false},
        {"Matroska", "MPEG Audio", 2, false},
        {"", "", 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lameReadsDirectly(QString::fromLatin1(c.container), QString::fromLatin1(c.audio),
                                    c.channels),
                  c.direct)
            << c.container << " / " << c.audio << " / " << c.channels;
}

} // namespace
} // namespace kv
