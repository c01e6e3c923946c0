#pragma once

#include <QString>

#include <functional>

namespace kv {

// What the cut window asks of its media player: a local file played with
// sound on the default output, no looping, play, pause, resume, stop, the
// position and duration in milliseconds, and seeking. The window's rules are
// written against this, so they run with a fake player in tests.
class CutPlayer {
public:
    virtual ~CutPlayer() = default;

    // The file to play from the next `play` on.
    virtual void open(const QString& file) = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    // Goes on from where `pause` held; does nothing when nothing was opened.
    virtual void resume() = 0;
    virtual void stop() = 0;
    virtual bool isPlaying() const = 0;

    virtual qint64 positionMs() const = 0;
    virtual qint64 durationMs() const = 0;
    virtual void setPositionMs(qint64 ms) = 0;

    // Called with a one-line description when the opened file cannot be
    // shown (no decoder, not a media file), with an empty text when it can
    // after all.
    void setProblemListener(std::function<void(const QString&)> listener) {
        problemListener_ = std::move(listener);
    }

protected:
    void reportProblem(const QString& text) {
        if (problemListener_)
            problemListener_(text);
    }

private:
    std::function<void(const QString&)> problemListener_;
};

} // namespace kv
