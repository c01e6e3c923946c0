#pragma once

#include "audio/rip/CdDisc.h"
#include "audio/rip/Mp3Tags.h"

#include <QObject>
#include <QStringList>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace kv {

// One MP3 file of a rip and the audio tracks that go into it, in order.
struct RipFile {
    QString path;
    std::vector<CdTrack> tracks;
    Mp3Tags tags;
};

// What a rip reads and writes: the disc (a drive or an image), the MP3
// encoder's program and arguments, in which "{o}" stands for the file being
// written ("-" makes lame read the audio from its standard input), the files
// in disc order, and how many encoders may run at once.
struct RipPlan {
    QString source;
    QString encoder;
    QStringList encoderArguments;
    std::vector<RipFile> files;
    int maxEncoders = 1;
};

// How a rip ended: the files fully written (and tagged), in disc order.
struct RipResult {
    QStringList written;
    bool cancelled = false;
    QString error; // why a file was not written, empty when all were
    bool complete(std::size_t fileCount) const {
        return !cancelled && error.isEmpty() && std::size_t(written.size()) == fileCount;
    }
};

// Rips off the UI thread: one reader takes the tracks off the disc with
// paranoia's error correction and hands each file's audio, as a WAV stream,
// to an encoder of its own through its standard input. While one file is
// encoded the next is read, and up to maxEncoders encoders run at once.
// Every signal is delivered on the thread that created the job.
class RipJob : public QObject {
    Q_OBJECT
public:
    explicit RipJob(RipPlan plan, QObject* parent = nullptr);
    // Cancels a running rip and waits for its reader and encoders.
    ~RipJob() override;

    void start();
    // Stops reading, ends the encoders and removes the files not fully
    // written; the files already written stay. `finished` follows.
    void cancel();
    bool running() const { return running_; }
    const RipPlan& plan() const { return plan_; }

Q_SIGNALS:
    // The share of the file (album mode: of the track) being encoded and
    // the share of the whole disc, in percent.
    void progress(int trackPercent, int discPercent);
    // A file is fully written and tagged; reported in disc order.
    void fileWritten(const QString& path);
    void finished(const kv::RipResult& result);

private:
    struct Shared;
    void run();

    RipPlan plan_;
    std::shared_ptr<Shared> shared_;
    std::thread worker_;
    bool running_ = false;
};

} // namespace kv
