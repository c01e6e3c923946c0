// `korvalin --batch --rip IMAGE`: its lines, its files and its exit status.

#include "tests/audio/CdImage.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kv {
namespace {

// status stays -1 when the program was killed for running too long or did not end normally.
struct RipRun {
    int status = -1;
    QString out;
    QString err;
};

class BatchRip : public ::testing::Test {
protected:
    // The lib and languages links are not checked; a failed link shows up later as a failing rip.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        app = dir.path() + QStringLiteral("/app/");
        QDir().mkpath(app);
        // A copy, not a link: kv.ini, log.txt and downloads/ go beside it.
        ASSERT_TRUE(
            QFile::copy(QStringLiteral(KORVALIN_PROGRAM), app + QStringLiteral("korvalin")));
        QFile::link(QStringLiteral(KORVALIN_BUILD_APP_DIR "/lib"), app + QStringLiteral("lib"));
        QFile::link(QStringLiteral(KORVALIN_BUILD_APP_DIR "/languages"),
                    app + QStringLiteral("languages"));
    }

    // Writes a kv.ini with CRLF line ends. The tests store 1 for multiple-tracks mode and 0 for
    // album mode.
    void storeMode(int mode) {
        QFile ini(app + QStringLiteral("kv.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Korvalin]\r\nARippingMode=" + QByteArray::number(mode) + "\r\n");
    }

    // Waits up to 120 s before killing the program. Standard output and error are read only after
    // it exits.
    RipRun rip(const QString& source) {
        QProcess korvalin;
        korvalin.start(app + QStringLiteral("korvalin"),
                       {QStringLiteral("--batch"), QStringLiteral("--rip"), source});
        RipRun r;
        if (!korvalin.waitForFinished(120000)) {
            korvalin.kill();
            korvalin.waitForFinished();
            ADD_FAILURE() << "korvalin --batch --rip did not end";
            return r;
        }
        r.status = korvalin.exitStatus() == QProcess::NormalExit ? korvalin.exitCode() : -1;
        r.out = QString::fromUtf8(korvalin.readAllStandardOutput());
        r.err = QString::fromUtf8(korvalin.readAllStandardError());
        return r;
    }

    QString logText() const {
        QFile log(app + QStringLiteral("log.txt"));
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    }

    QTemporaryDir dir;
    QString app;
};

TEST_F(BatchRip, MultipleTracksModeWritesEveryTrackIntoDownloads) {
    test::CdImageLayout layout;
    // Two tracks, 0.5 s at 440 Hz and 0.7 s at 1000 Hz, each ripped to its own TrackN.mp3 under
    // downloads.
    layout.tracks = {{0.5, 440, {}, {}}, {0.7, 1000, {}, {}}};
    const QString cue = test::writeCdImage(dir.path(), QStringLiteral("disc"), layout);
    storeMode(1);
    const RipRun r = rip(cue);
    EXPECT_EQ(r.status, 0) << r.out.toStdString() << r.err.toStdString();
    const QString prefix = app + QStringLiteral("downloads/Korvalin_CDRip_");
    EXPECT_EQ(r.out, QStringLiteral("Ripping: ") + cue + QStringLiteral("\nDone: ") + cue +
                         QStringLiteral(" -> ") + prefix + QStringLiteral("Track1.mp3\nDone: ") +
                         cue + QStringLiteral(" -> ") + prefix + QStringLiteral("Track2.mp3\n"));
    // Decoded length may differ from the track's samples by up to 1152, one MP3 frame.
    for (int n = 1; n <= 2; ++n)
        EXPECT_NEAR(double(test::decodedSamples(prefix + QStringLiteral("Track%1.mp3").arg(n))),
                    double(test::trackSamples(layout.tracks[std::size_t(n - 1)])), 1152.0);
    const QString log = logText();
    for (const QString& line :
         {QStringLiteral(" Convert Full Audio CD\r\n Audio CD drive: ") + cue,
          QStringLiteral(" Audio CD mode: Multiple tracks mode\r\n Saved name modell: ") + prefix,
          QStringLiteral(" Add track: ") + prefix + QStringLiteral("Track1.mp3\r\n Add track: ") +
              prefix + QStringLiteral("Track2.mp3\r\n")})
        EXPECT_TRUE(log.contains(line)) << line.toStdString() << "\n" << log.toStdString();
}

TEST_F(BatchRip, AlbumModeWritesOneFile) {
    test::CdImageLayout layout;
    layout.tracks = {{0.5, 440, {}, {}}, {0.5, 1000, {}, {}}};
    const QString cue = test::writeCdImage(dir.path(), QStringLiteral("disc"), layout);
    storeMode(0);
    const RipRun r = rip(cue);
    EXPECT_EQ(r.status, 0) << r.out.toStdString() << r.err.toStdString();
    // Album mode must report one Done line and leave exactly one MP3 in downloads.
    EXPECT_EQ(r.out.count(QStringLiteral("Done: ")), 1) << r.out.toStdString();
    EXPECT_EQ(QDir(app + QStringLiteral("downloads")).entryList({QStringLiteral("*.mp3")}).size(),
              1);
}

TEST_F(BatchRip, ADiscWithoutAudioFails) {
    test::CdImageLayout layout;
    layout.dataOnly = true;
    const QString cue = test::writeCdImage(dir.path(), QStringLiteral("data"), layout);
    // A data-only image and a missing cue file must both exit with status 1, print the same
    // message on standard error and report no Done line.
    for (const QString& source : {cue, dir.path() + QStringLiteral("/missing.cue")}) {
        const RipRun r = rip(source);
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(r.err.contains(QStringLiteral("Not an Audio CD in the drive.")))
            << r.err.toStdString();
        EXPECT_FALSE(r.out.contains(QStringLiteral("Done: ")));
    }
}

} // namespace
} // namespace kv
