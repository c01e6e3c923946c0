#pragma once

#include "cut/CutPlayer.h"

#include <QMediaPlayer>
#include <QObject>

class QAudioOutput;

namespace kv {

// The cut window's player: Qt Multimedia over GStreamer. The sound output
// is made when a file is first opened, so a window that never plays touches
// no audio device.
class MediaCutPlayer : public QObject, public CutPlayer {
    Q_OBJECT
public:
    explicit MediaCutPlayer(QObject* parent = nullptr);
    ~MediaCutPlayer() override;

    // Where the picture goes (a QVideoWidget or a QVideoSink).
    void setVideoOutput(QObject* output);

    void open(const QString& file) override;
    void play() override;
    void pause() override;
    void resume() override;
    void stop() override;
    bool isPlaying() const override;
    qint64 positionMs() const override;
    qint64 durationMs() const override;
    void setPositionMs(qint64 ms) override;

    QMediaPlayer& mediaPlayer() { return *player_; }

private:
    void statusChanged(QMediaPlayer::MediaStatus status);

    QMediaPlayer* player_ = nullptr;
    QAudioOutput* audio_ = nullptr;
    bool pictureChecked_ = false;
};

} // namespace kv
