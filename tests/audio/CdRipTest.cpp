// The audio CD button end to end on generated disc images: names, log
// lines, lengths, tags and tones of the MP3s that the real lame writes,
// the progress panel, cancelling, and the discs that are refused.

#include "audio/CdRip.h"
#include "app/Language.h"
#include "tests/audio/CdImage.h"
#include "tests/runner/QtTestApp.h"
#include "tests/support/TestContext.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cerrno>

#include <sys/wait.h>

namespace kv {
namespace {

// Item indices of ARippingModeBox, matching the order set in SetUp: "Album" first, "Tracks"
// second.
constexpr int kAlbumMode = 0;
constexpr int kTracksMode = 1;
// One MP3 frame: what lame's gapless length may differ by.
constexpr qint64 kFrameSamples = 1152;

// Tracks of 90, 60 and 75 sectors (1.2, 0.8 and 1.0 s); only the first has its own performer, so
// the others show whether the disc performer is used in its place.
const test::CdImageLayout kThreeTones = [] {
    test::CdImageLayout s;
    s.title = QStringLiteral("Tone Album");
    s.performer = QStringLiteral("Disc Artist");
    s.tracks = {{1.2, 440, QStringLiteral("Low"), QStringLiteral("Track Artist")},
                {0.8, 1000, QStringLiteral("Middle"), {}},
                {1.0, 2500, QStringLiteral("High"), {}}};
    return s;
}();

class CdRipRun : public ::testing::Test {
public:
    void SetUp() override {
        // Links the built lib folder into the test folder, where the logged command line expects
        // to find lame under lib/.
        ASSERT_TRUE(QFile::link(QStringLiteral(KORVALIN_BUILD_APP_DIR "/lib"), t.path("lib")));
        t.job.AudioOutputFolder = t.path(QStringLiteral("downloads")) + QLatin1Char('/');
        t.panel.ARippingModeBox.setItems({QStringLiteral("Album"), QStringLiteral("Tracks")});
        t.panel.AABitrateBox.setItems({QStringLiteral("128"), QStringLiteral("160"),
                                       QStringLiteral("192"), QStringLiteral("256"),
                                       QStringLiteral("320")});
        rip = std::make_unique<CdRip>(t.ctx);
        // No drives are reported, so the source is always the image path handed to
        // convertAudioCDBtnClick.
        rip->listDrives = [] { return QStringList(); };
        // Stores the result and raises `ended`, which ripAndWait polls for.
        QObject::connect(rip.get(), &CdRip::ripFinished, [this](const RipResult& r) {
            result = r;
            ended = true;
        });
        // Records every path in the order fileWritten reports it, so it can be compared with
        // result.written.
        QObject::connect(rip.get(), &CdRip::fileWritten,
                         [this](const QString& f) { reported.append(f); });
        // Records each caption the label shows; the connection is kept as a member so the listener
        // stays registered for the whole test.
        captionsFollowed = t.panel.AProgressLbl.addViewListener(
            [this] { captions.append(t.panel.AProgressLbl.caption()); });
    }

    QString image(const test::CdImageLayout& layout, const QString& name = QStringLiteral("disc")) {
        return test::writeCdImage(t.dir.path(), name, layout);
    }

    // Starts a rip of `source` in `mode` and waits for its end.
    bool ripAndWait(const QString& source, int mode) {
        // The mode is set before enumarateDrives and the click; `ended` is reset so a second call
        // in the same test waits for its own rip. False means the click refused the source.
        t.panel.ARippingModeBox.setItemIndex(mode);
        ended = false;
        rip->enumarateDrives();
        if (!rip->convertAudioCDBtnClick(source))
            return false;
        EXPECT_TRUE(t.panel.AProgressPnl.visible());
        // Captured right after the start, before any progress event has been processed.
        startCaption = t.panel.AProgressLbl.caption();
        EXPECT_TRUE(test::runEventsUntil([this] { return ended; }, 60000));
        return ended;
    }

    QStringList logLines() const { return t.log.lines(); }
    QString logText() const { return t.log.lines().join(QLatin1Char('\n')); }

    QStringList mp3s() const {
        return QDir(t.job.AudioOutputFolder).entryList({QStringLiteral("*.mp3")}, QDir::Files);
    }

    test::TestContext t;
    std::unique_ptr<CdRip> rip;
    RipResult result;
    bool ended = false;
    QStringList reported;
    QStringList captions;
    ListenerConnection captionsFollowed;
    QString startCaption;
};

TEST_F(CdRipRun, MultipleTracksModeWritesOneTaggedMp3PerTrack) {
    const QString cue = image(kThreeTones);
    ASSERT_TRUE(ripAndWait(cue, kTracksMode));
    const QString prefix = t.job.AudioOutputFolder + QStringLiteral("Korvalin_CDRip_");
    const QString lame = t.job.AppFolder + QStringLiteral("lib/lame");

    // In tracks mode the logged command line keeps the {o} placeholder, and one "Add track" line
    // is logged per file.
    EXPECT_EQ(logLines(),
              (QStringList{
                  QStringLiteral(" Convert Full Audio CD"),
                  QStringLiteral(" Audio CD drive: ") + cue,
                  QStringLiteral(" Audio CD mode: Multiple tracks mode"),
                  QStringLiteral(" Saved name modell: ") + prefix,
                  QStringLiteral(" Command line: ") + lame + QStringLiteral(" -b 128 - \"{o}\""),
                  QStringLiteral("12:00:00: Ripping..."),
                  QStringLiteral(" Add track: ") + prefix + QStringLiteral("Track1.mp3"),
                  QStringLiteral(" Add track: ") + prefix + QStringLiteral("Track2.mp3"),
                  QStringLiteral(" Add track: ") + prefix + QStringLiteral("Track3.mp3"),
                  QStringLiteral("12:00:00: CONVERT FINISHED."),
                  QStringLiteral(" ------------------------------"),
                  QStringLiteral(" ------------------------------"),
              }));
    EXPECT_TRUE(result.complete(3)) << result.error.toStdString();
    EXPECT_EQ(mp3s(), (QStringList{QStringLiteral("Korvalin_CDRip_Track1.mp3"),
                                   QStringLiteral("Korvalin_CDRip_Track2.mp3"),
                                   QStringLiteral("Korvalin_CDRip_Track3.mp3")}));
    EXPECT_EQ(reported, result.written);
    // The expected artist is the track's own performer when it has one, otherwise the disc's.
    const char* const artists[] = {"Track Artist", "Disc Artist", "Disc Artist"};
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        const test::ToneTrack& track = kThreeTones.tracks[std::size_t(n - 1)];
        const QString file = prefix + QStringLiteral("Track%1.mp3").arg(n);
        ASSERT_EQ(result.written.value(n - 1), file);
        std::vector<qint16> samples;
        // Decoded length must be within one MP3 frame of the sector-rounded length, e.g. 52920 ±
        // 1152 samples for the first track.
        EXPECT_NEAR(double(test::decodedSamples(file, &samples)), double(test::trackSamples(track)),
                    double(kFrameSamples));
        // Each file must be dominated by its own tone, which shows that tracks were neither mixed
        // nor reordered.
        EXPECT_EQ(test::dominantFrequency(samples, {440, 1000, 2500}), track.frequency);
        const QMap<QString, QString> tags = test::mp3Tags(file);
        EXPECT_EQ(tags.value(QStringLiteral("track")), QString::number(n));
        EXPECT_EQ(tags.value(QStringLiteral("title")), track.title);
        EXPECT_EQ(tags.value(QStringLiteral("artist")), QLatin1String(artists[n - 1]));
        EXPECT_EQ(tags.value(QStringLiteral("album")), kThreeTones.title);
    }
    // The bar shows the whole disc, the caption the track and the disc.
    EXPECT_EQ(t.panel.AProgress.value(), 100);
    // Both percentages are one to three digits; every caption seen must have this form.
    static const QRegularExpression form(QStringLiteral("^\\d{1,3}% - \\d{1,3}%$"));
    ASSERT_FALSE(captions.isEmpty());
    for (const QString& c : captions)
        EXPECT_TRUE(form.match(c).hasMatch()) << c.toStdString();
    EXPECT_EQ(startCaption, QStringLiteral("0% - 0%"));
    EXPECT_TRUE(captions.contains(QStringLiteral("100% - 100%")));
    EXPECT_FALSE(t.panel.AProgressPnl.visible());
    EXPECT_TRUE(t.panel.ConvertAudioCDBtn.enabled());
    EXPECT_TRUE(t.job.AnalyseOnly);
}

TEST_F(CdRipRun, AlbumModeWritesTheWholeDiscIntoOneMp3) {
    ASSERT_TRUE(ripAndWait(image(kThreeTones), kAlbumMode));
    ASSERT_EQ(result.written.size(), 1);
    const QString file = result.written.first();
    // In album mode the saved name and command line carry the real file name instead of a
    // placeholder.
    EXPECT_EQ(logLines().mid(2, 4),
              (QStringList{QStringLiteral(" Audio CD mode: Album mode"),
                           QStringLiteral(" Saved name: ") + file,
                           QStringLiteral(" Command line: ") + t.job.AppFolder +
                               QStringLiteral("lib/lame -b 128 - \"") + file + QLatin1Char('"'),
                           QStringLiteral("12:00:00: Ripping...")}));
    EXPECT_TRUE(file.startsWith(t.job.AudioOutputFolder + QStringLiteral("Korvalin_CDRip_")));
    // The expected length is the sum of all tracks: 52920 + 35280 + 44100 = 132300 samples.
    qint64 disc = 0;
    for (const test::ToneTrack& track : kThreeTones.tracks)
        disc += test::trackSamples(track);
    EXPECT_NEAR(double(test::decodedSamples(file)), double(disc), double(kFrameSamples));
    EXPECT_EQ(test::mp3Tags(file).value(QStringLiteral("album")), kThreeTones.title);
    EXPECT_EQ(mp3s().size(), 1);
}

TEST_F(CdRipRun, TwoRipsWithinTheSameSecondGetDistinctNames) {
    // One 0.3 s track: 13230 samples, rounded up to 23 sectors.
    const QString cue = image({{{0.3, 440, {}, {}}}, {}, {}, false});
    const QDateTime second(QDate(2026, 5, 6), QTime(7, 8, 9));
    // A fixed clock gives both rips the same date text, so the second rip's name must differ in
    // some other way.
    rip->clock = [second] { return second; };
    for (int mode : {kAlbumMode, kTracksMode}) {
        SCOPED_TRACE(mode);
        QStringList files;
        for (int i = 0; i < 2; ++i) {
            ASSERT_TRUE(ripAndWait(cue, mode));
            ASSERT_EQ(result.written.size(), 1);
            files += result.written;
        }
        EXPECT_NE(files[0], files[1]);
        // The second name: the first one's start, three characters and "_".
        static const QRegularExpression renamed(QStringLiteral("/Korvalin_CDRip_[a-z0-9]{3}_"));
        EXPECT_FALSE(renamed.match(files[0]).hasMatch()) << files[0].toStdString();
        EXPECT_TRUE(renamed.match(files[1]).hasMatch()) << files[1].toStdString();
        for (const QString& f : files)
            EXPECT_GT(test::decodedSamples(f), 0) << f.toStdString();
    }
    // Two rips in each of two modes, one file each, with nothing written over.
    EXPECT_EQ(mp3s().size(), 4);
}

TEST_F(CdRipRun, TheAudioBitrateSettingDoesNotChangeTheRip) {
    // Index 4 is "320" in the list set in SetUp.
    t.panel.AABitrateBox.setItemIndex(4); // 320 for audio files
    ASSERT_TRUE(ripAndWait(image({{{1, 440, {}, {}}}, {}, {}, false}), kTracksMode));
    ASSERT_EQ(result.written.size(), 1);
    EXPECT_TRUE(logText().contains(QStringLiteral("lib/lame -b 128 - \"{o}\"")));
    // ffprobe reports bit/s, so 128000 matches lame's -b 128.
    EXPECT_EQ(test::mp3BitRate(result.written.first()), 128000);
}

TEST_F(CdRipRun, CancellingLeavesNoPartialFileAndEndsCleanly) {
    // Long enough that lame is still at work on the first file when the
    // first progress report arrives.
    test::CdImageLayout layout;
    // Three 20 s tracks of 1500 sectors each.
    layout.tracks = {{20, 440, {}, {}}, {20, 1000, {}, {}}, {20, 2500, {}, {}}};
    // Lets two lame processes run at the same time, so the cancel can catch more than one at work.
    rip->maxEncoders = 2;
    t.panel.ARippingModeBox.setItemIndex(kTracksMode);
    rip->enumarateDrives();
    QObject::connect(rip.get(), &CdRip::ripFinished, [] {});
    bool cancelled = false;
    // Cancels once, at the first non-zero bar value; the flag stops further bar updates from
    // calling ripStopBtnClick again.
    const ListenerConnection stopper = t.panel.AProgress.addViewListener([&] {
        if (!cancelled && t.panel.AProgress.value() > 0) {
            cancelled = true;
            rip->ripStopBtnClick();
            // The panel goes at once, before the rip has ended.
            EXPECT_FALSE(t.panel.AProgressPnl.visible());
            EXPECT_FALSE(ended);
        }
    });
    ASSERT_TRUE(rip->convertAudioCDBtnClick(image(layout)));
    ASSERT_TRUE(test::runEventsUntil([this] { return ended; }, 60000));
    EXPECT_TRUE(cancelled);
    EXPECT_TRUE(result.cancelled);
    // Cancelling must lose at least one of the three files.
    EXPECT_LT(result.written.size(), 3);
    // Only whole files stay: those the rip reported as written.
    QStringList kept;
    for (const QString& name : mp3s())
        kept.append(t.job.AudioOutputFolder + name);
    EXPECT_EQ(kept, result.written);
    // Every kept file holds a whole track; all three tracks have the same length, so tracks[0]
    // serves for each.
    for (const QString& f : kept)
        EXPECT_NEAR(double(test::decodedSamples(f)), double(test::trackSamples(layout.tracks[0])),
                    double(kFrameSamples));
    // Every lame this rip started has ended and been reaped.
    errno = 0;
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
    EXPECT_TRUE(logText().contains(QStringLiteral("CONVERT FINISHED.")));
    EXPECT_FALSE(rip->ripping());
}

// One way a rip can be refused: how to make the source, the drives listDrives reports, and the
// message expected from the language table.
struct RefusedCase {
    const char* name;
    std::function<QString(CdRipRun&)> source;
    QStringList drives;
    std::function<QString(const LanguageTable&)> message;
};

// Lets gtest print a case by its name instead of its raw bytes.
void PrintTo(const RefusedCase& c, std::ostream* os) {
    *os << c.name;
}

class RipRefused : public CdRipRun, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RipRefused, ShowsItsMessageAndRipsNothing) {
    const RefusedCase& c = GetParam();
    const QStringList drives = c.drives;
    // The drive list is copied into the lambda that rip keeps.
    rip->listDrives = [drives] { return drives; };
    rip->enumarateDrives();
    EXPECT_FALSE(rip->convertAudioCDBtnClick(c.source(*this)));
    // Exactly one message is shown, and it is the expected text.
    EXPECT_EQ(t.messages.shown, QStringList{c.message(t.lang)});
    EXPECT_FALSE(rip->ripping());
    EXPECT_FALSE(t.panel.AProgressPnl.visible() && ended);
    // Nothing of the rip's log header is written, since every header line contains "Audio CD".
    EXPECT_FALSE(logText().contains(QStringLiteral("Audio CD")));
    EXPECT_TRUE(mp3s().isEmpty());
}

// Three of the four cases expect this same language-table entry.
const auto spanel79 = [](const LanguageTable& lang) { return lang.text(LangSection::SPANEL, 79); };

INSTANTIATE_TEST_SUITE_P(
    Cases, RipRefused,
    ::testing::Values(RefusedCase{"DataOnlyImage",
                                  [](CdRipRun& r) {
                                      // A data-only image opens as a disc but holds no audio
                                      // track.
                                      test::CdImageLayout data;
                                      data.dataOnly = true;
                                      return r.image(data);
                                  },
                                  {},
                                  spanel79},
                      RefusedCase{"MissingImage",
                                  [](CdRipRun&) { return QStringLiteral("/no/such/disc.cue"); },
                                  {},
                                  spanel79},
                      RefusedCase{"EmptyDrive",
                                  [](CdRipRun&) { return QStringLiteral("/dev/null"); },
                                  {QStringLiteral("/dev/null")},
                                  spanel79},
                      RefusedCase{"NoDriveAndNoImage",
                                  [](CdRipRun&) { return QString(); },
                                  {},
                                  [](const LanguageTable&) {
                                      // Only when no drive is listed and the source is empty is
                                      // this fixed text shown instead of the table entry.
                                      return QStringLiteral("No optical drives found!");
                                  }}),
    [](const ::testing::TestParamInfo<RefusedCase>& info) { return info.param.name; });

} // namespace
} // namespace kv
