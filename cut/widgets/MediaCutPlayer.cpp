/*
 * Drives a QMediaPlayer for the cut window through the CutPlayer calls, mostly passing each one
 * straight on. Trouble is noticed through the player's signals and turned into problem reports: an
 * error signal, or a file that loads and plays but has no video. pictureChecked_ is cleared on
 * each open and set once that picture check has run; only after it can a late video signal clear
 * the notice again.
 */
#include "cut/widgets/MediaCutPlayer.h"

#include <QAudioOutput>
#include <QUrl>

namespace kv {

MediaCutPlayer::MediaCutPlayer(QObject* parent) : QObject(parent) {
    // Qt 6.4's other back end crashes with a sound output set.
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "gstreamer");
    player_ = new QMediaPlayer(this);
    // One pass, no looping.
    player_->setLoops(1);
    connect(player_, &QMediaPlayer::errorOccurred, this,
            [this](QMediaPlayer::Error error, const QString& text) {
                // NoError arrives when an error clears and reports nothing.
                if (error == QMediaPlayer::NoError)
                    return;
                QString reason = text.trimmed();
                // Trailing dots go so the sentence ends with one: "Resource error." becomes
                // "(Resource error)".
                while (reason.endsWith(QLatin1Char('.')))
                    reason.chop(1);
                reportProblem(QStringLiteral("This file cannot be played here (%1).").arg(reason));
            });
    connect(player_, &QMediaPlayer::mediaStatusChanged, this, &MediaCutPlayer::statusChanged);
    connect(player_, &QMediaPlayer::hasVideoChanged, this, [this](bool video) {
        // An empty report withdraws a "no picture" notice when video turns up after the check.
        if (video && pictureChecked_)
            reportProblem(QString());
    });
}

MediaCutPlayer::~MediaCutPlayer() {
    player_->stop();
}

void MediaCutPlayer::setVideoOutput(QObject* output) {
    player_->setVideoOutput(output);
}

void MediaCutPlayer::open(const QString& file) {
    if (!audio_) {
        audio_ = new QAudioOutput(this);
        player_->setAudioOutput(audio_);
    }
    pictureChecked_ = false;
    const QUrl url = QUrl::fromLocalFile(file);
    // Reopening the file already set only stops it, which returns it to the start.
    if (player_->source() == url)
        player_->stop();
    else
        player_->setSource(url);
}

void MediaCutPlayer::play() {
    player_->play();
}

void MediaCutPlayer::pause() {
    player_->pause();
}

void MediaCutPlayer::resume() {
    if (!player_->source().isEmpty())
        player_->play();
}

void MediaCutPlayer::stop() {
    player_->stop();
}

bool MediaCutPlayer::isPlaying() const {
    return player_->playbackState() == QMediaPlayer::PlayingState;
}

qint64 MediaCutPlayer::positionMs() const {
    return player_->position();
}

qint64 MediaCutPlayer::durationMs() const {
    return player_->duration();
}

void MediaCutPlayer::setPositionMs(qint64 ms) {
    player_->setPosition(ms);
}

void MediaCutPlayer::statusChanged(QMediaPlayer::MediaStatus status) {
    // A missing video decoder raises no error: the sound plays and no
    // picture comes.
    if ((status == QMediaPlayer::BufferedMedia || status == QMediaPlayer::LoadedMedia) &&
        !pictureChecked_ && player_->playbackState() == QMediaPlayer::PlayingState) {
        pictureChecked_ = true;
        if (!player_->hasVideo())
            reportProblem(QStringLiteral("The picture of this file cannot be shown here (no "
                                         "decoder for it)."));
    }
}

} // namespace kv
