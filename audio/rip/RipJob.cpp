/*
 * Runs a rip on a worker thread: one reader loop goes through the files in order, reads each
 * file's tracks in chunks and queues them on that file's Unit, while a feeder thread per file
 * writes a WAV header and then the queued chunks into that file's encoder. The feeder then either
 * settles the output under its final name or drops it. Shared holds the cancel flag, the count of
 * running encoders that the reader waits on before starting the next one, the first error, and the
 * order of reports. Every report is queued back to the job's thread.
 */
#include "audio/rip/RipJob.h"

#include "audio/rip/CdAudioReader.h"
#include "audio/rip/PipeChild.h"
#include "audio/rip/RipOutput.h"
#include "audio/rip/WavHeader.h"

#include <QFile>
#include <QFileInfo>
#include <QMetaObject>

#include <condition_variable>
#include <deque>
#include <mutex>

namespace kv {

namespace {

// One second of audio per read: a cancel waits for at most that much.
constexpr int kSectorsPerChunk = 75;
// Chunks the reader may be ahead of the encoder of the last file: reading
// further ahead would only fill memory, as nothing else waits to be read.
constexpr std::size_t kLastFileChunks = 32;

// Only an argument equal to the whole mark is replaced by the partial path; a mark inside a longer
// argument stays as it is.
const QString kOutputMark = QStringLiteral("{o}");

// The qint64 cast keeps the product from overflowing int on long tracks.
qint64 audioBytes(const RipFile& file) {
    qint64 bytes = 0;
    for (const CdTrack& t : file.tracks)
        bytes += qint64(t.sectorCount) * CdDisc::kSectorBytes;
    return bytes;
}

// Waiting until the reader starts the file's encoder, Encoding while it is fed; the feeder alone
// sets Written or Failed.
enum class FileState { Waiting, Encoding, Written, Failed };

// One file of the rip: its encoder and the audio waiting for it.
struct Unit {
    // Points into plan_.files, which nothing here resizes after start.
    const RipFile* file = nullptr;
    // Total audio of the file's tracks: written into the WAV header and checked against the
    // encoder's output length.
    qint64 bytes = 0;
    // Only sample bytes are counted, not the header; it is atomic because the progress lambda
    // reads every unit's count from other threads.
    std::atomic<qint64> fed{0};
    PipeChild encoder;
    // Set and read under Shared::mutex, so cancel stops only encoders that were actually started.
    bool started = false;
    std::thread feeder;

    // Guards chunks, closed and complete; `changed` wakes the feeder when audio arrives and wakes
    // the reader when room frees up or the feeder fails.
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<QByteArray> chunks;
    // Set once the reader is done with this file; the feeder still drains what is queued before it
    // ends.
    bool closed = false;
    bool complete = false; // every sector of its tracks was read
    std::size_t bound = 0; // 0: no bound

    std::atomic<FileState> state{FileState::Waiting};
    QString placed; // the name the written file took
};

} // namespace

// State shared by the worker, the feeders and cancel(), which may run on the job's own thread.
struct RipJob::Shared {
    std::atomic<bool> cancelled{false};
    std::mutex mutex; // encoders starting and stopping, `active`, `error`
    // Notified when a feeder ends or on cancel; the reader waits on it for a free encoder slot.
    std::condition_variable encoderEnded;
    int active = 0;
    QString error;
    std::vector<std::unique_ptr<Unit>> units;

    std::mutex postMutex; // keeps posted reports in order
    // The last posted percentages, so an unchanged pair is not posted again.
    int lastTrack = -1;
    int lastDisc = -1;
    // Index of the first unit not yet reported; fileWritten is posted only up to here, in disc
    // order.
    std::size_t nextReport = 0;
    qint64 totalBytes = 0;

    // Keeps only the first error; callers that already hold `mutex` set `error` themselves,
    // because this would lock it again.
    void fail(const QString& why) {
        std::lock_guard lock(mutex);
        if (error.isEmpty())
            error = why;
    }
};

RipJob::RipJob(RipPlan plan, QObject* parent)
    : QObject(parent), plan_(std::move(plan)), shared_(std::make_shared<Shared>()) {}

RipJob::~RipJob() {
    cancel();
    if (worker_.joinable())
        worker_.join();
}

// worker_ is joined only in the destructor, so a second start on the same job returns here even
// after finished.
void RipJob::start() {
    if (running_ || worker_.joinable())
        return;
    running_ = true;
    for (const RipFile& f : plan_.files) {
        auto unit = std::make_unique<Unit>();
        unit->file = &f;
        unit->bytes = audioBytes(f);
        // Summed before the worker exists, so the worker reads it without a lock.
        shared_->totalBytes += unit->bytes;
        shared_->units.push_back(std::move(unit));
    }
    worker_ = std::thread([this] { run(); });
}

// The flag is set first so that every wait predicate sees it. Each unit's mutex is taken before
// notifying, so a waiter that tested its predicate just before the flag changed is already asleep
// and gets woken.
void RipJob::cancel() {
    Shared& s = *shared_;
    s.cancelled = true;
    std::lock_guard lock(s.mutex);
    for (auto& unit : s.units) {
        if (unit->started)
            unit->encoder.stop();
        std::lock_guard unitLock(unit->mutex);
        unit->changed.notify_all();
    }
    // Wakes a reader blocked waiting for an encoder slot.
    s.encoderEnded.notify_all();
}

void RipJob::run() {
    Shared& s = *shared_;
    // Called from several feeder threads; postMutex keeps lastTrack/lastDisc consistent and the
    // posts in order.
    const auto postProgress = [this, &s] {
        std::lock_guard lock(s.postMutex);
        qint64 fed = 0;
        for (const auto& u : s.units)
            fed += u->fed;
        // E.g. 50 of 200 bytes fed gives 25; an empty plan reports 0.
        const int disc = s.totalBytes > 0 ? int(fed * 100 / s.totalBytes) : 0;
        // The track being encoded: the first file not yet done, and in a
        // file of several tracks the track its encoder has reached.
        int track = 100;
        for (const auto& u : s.units) {
            const FileState st = u->state;
            if (st == FileState::Written || st == FileState::Failed)
                continue;
            qint64 pos = u->fed;
            for (const CdTrack& t : u->file->tracks) {
                const qint64 size = qint64(t.sectorCount) * CdDisc::kSectorBytes;
                // Walks the tracks, subtracting each size until pos falls inside one; the last
                // track also catches pos equal to the whole. E.g. sizes 100 and 300 with 250 fed:
                // pos becomes 150 in the second track, which is 50%.
                if (pos < size || &t == &u->file->tracks.back()) {
                    track = size > 0 ? int(qMin(pos, size) * 100 / size) : 100;
                    break;
                }
                pos -= size;
            }
            // Only the first unfinished file counts; track stays 100 once every file is done.
            break;
        }
        if (track == s.lastTrack && disc == s.lastDisc)
            return;
        s.lastTrack = track;
        s.lastDisc = disc;
        QMetaObject::invokeMethod(
            this, [this, track, disc] { Q_EMIT progress(track, disc); }, Qt::QueuedConnection);
    };
    // Skips Failed units and reports Written ones, stopping at the first unit still Waiting or
    // Encoding. E.g. with unit 0 Encoding and unit 1 Written nothing is posted; once unit 0 is
    // written, both are posted, 0 then 1.
    const auto postWritten = [this, &s] {
        std::lock_guard lock(s.postMutex);
        while (s.nextReport < s.units.size()) {
            const Unit& u = *s.units[s.nextReport];
            if (u.state == FileState::Written) {
                const QString path = u.placed;
                QMetaObject::invokeMethod(
                    this, [this, path] { Q_EMIT fileWritten(path); }, Qt::QueuedConnection);
            } else if (u.state != FileState::Failed) {
                break;
            }
            ++s.nextReport;
        }
    };
    // Runs on the unit's feeder thread.
    const auto feed = [&s, postProgress, postWritten](Unit& u) {
        const QByteArray header = cdAudioWavHeader(quint32(u.bytes));
        // If the header cannot be written, the loop is skipped and the file fails below.
        bool ok = u.encoder.write(header.constData(), header.size());
        while (ok) {
            QByteArray chunk;
            {
                std::unique_lock lock(u.mutex);
                u.changed.wait(lock, [&] { return !u.chunks.empty() || u.closed || s.cancelled; });
                // Ends on cancel, or once the reader has closed the file and the queue is empty;
                // chunks still queued are written first.
                if (s.cancelled || u.chunks.empty())
                    break;
                chunk = std::move(u.chunks.front());
                u.chunks.pop_front();
            }
            // Wakes the reader if it waits for room in a bounded queue.
            u.changed.notify_all();
            ok = u.encoder.write(chunk.constData(), chunk.size());
            u.fed += chunk.size();
            postProgress();
        }
        // On a failed write or cancel the encoder is stopped; the input is then closed so the
        // encoder sees its end, and wait() collects its exit code.
        if (!ok || s.cancelled)
            u.encoder.stop();
        u.encoder.closeInput();
        const int exitCode = u.encoder.wait();
        bool complete = false;
        {
            std::lock_guard lock(u.mutex);
            // Read under the unit's lock because the reader sets it.
            complete = u.complete;
        }
        const QString& path = u.file->path;
        // Lame writes the partial file; it takes the final name only whole.
        QString why;
        // Settled only when every write succeeded, every sector was read and nothing was
        // cancelled; otherwise placed stays empty and the partial file is dropped.
        if (!s.cancelled && ok && complete)
            u.placed = settleRipFile(path, u.bytes, exitCode, u.file->tags, &why);
        if (!u.placed.isEmpty()) {
            u.state = FileState::Written;
        } else {
            dropRipPartial(path);
            // A file the reader did not finish adds no error here; the read failure records its
            // own.
            if (!s.cancelled && !ok)
                s.fail(QStringLiteral("the MP3 encoder stopped taking audio for ") + path);
            else if (!s.cancelled && complete)
                s.fail(why.isEmpty() ? QStringLiteral("the MP3 encoder did not write ") + path
                                     : why);
            u.state = FileState::Failed;
            // The reader's wait predicate checks for Failed, so it stops queuing audio for this
            // file.
            u.changed.notify_all(); // the reader stops waiting for it
        }
        {
            // The slot is freed under the lock the reader waits with, then the reader is woken.
            std::lock_guard lock(s.mutex);
            --s.active;
        }
        s.encoderEnded.notify_all();
        postProgress();
        postWritten();
    };

    // When the disc or the reader cannot be opened, the error is recorded and the loop never runs.
    std::unique_ptr<CdDisc> disc = CdDisc::open(plan_.source);
    std::unique_ptr<CdAudioReader> reader;
    if (disc) {
        reader = std::make_unique<CdAudioReader>(*disc);
        if (!reader->isOpen())
            s.fail(reader->error());
    } else {
        s.fail(QStringLiteral("no disc can be read from ") + plan_.source);
    }

    for (std::size_t i = 0; reader && reader->isOpen() && i < s.units.size(); ++i) {
        Unit& u = *s.units[i];
        {
            std::unique_lock lock(s.mutex);
            // A maxEncoders below 1 counts as 1; e.g. 0 still allows one encoder.
            s.encoderEnded.wait(
                lock, [&] { return s.active < qMax(1, plan_.maxEncoders) || s.cancelled; });
            if (s.cancelled)
                break;
            QString claimError;
            const QString partial = claimRipPartial(u.file->path, &claimError);
            if (partial.isEmpty()) {
                // Set directly because s.mutex is held here.
                if (s.error.isEmpty())
                    s.error = QStringLiteral("the MP3 file cannot be written: ") + claimError;
                break;
            }
            QStringList arguments = plan_.encoderArguments;
            for (QString& a : arguments)
                if (a == kOutputMark)
                    a = partial;
            // The start happens under s.mutex so cancel sees `started` and the encoder together;
            // on failure the claimed partial file is removed.
            if (!u.encoder.start(plan_.encoder, arguments)) {
                dropRipPartial(u.file->path);
                if (s.error.isEmpty())
                    s.error = QStringLiteral("the MP3 encoder cannot be started: ") + plan_.encoder;
                break;
            }
            u.started = true;
            u.state = FileState::Encoding;
            ++s.active;
        }
        // Only the last file's queue is bounded; earlier files may queue without limit so the
        // reader can move on to the next file.
        if (i + 1 == s.units.size())
            u.bound = kLastFileChunks;
        // Takes the unit by reference; every feeder is joined below, before the units are used
        // again.
        u.feeder = std::thread([&u, feed] { feed(u); });

        bool readAll = true;
        for (const CdTrack& track : u.file->tracks) {
            reader->seek(track.firstSector);
            // Reads up to 75 sectors at a time; e.g. a 200-sector track gives chunks of 75, 75 and
            // 50.
            for (int left = track.sectorCount; left > 0 && readAll && !s.cancelled;) {
                const int count = qMin(left, kSectorsPerChunk);
                QByteArray chunk;
                chunk.reserve(count * CdDisc::kSectorBytes);
                if (!reader->read(count, chunk)) {
                    s.fail(reader->error() + QStringLiteral(" (track ") +
                           QString::number(track.number) + QLatin1Char(')'));
                    readAll = false;
                    break;
                }
                left -= count;
                std::unique_lock lock(u.mutex);
                // Waits only when the queue is bounded and full.
                u.changed.wait(lock, [&] {
                    return u.bound == 0 || u.chunks.size() < u.bound || s.cancelled ||
                           u.state == FileState::Failed;
                });
                if (u.state == FileState::Failed) {
                    readAll = false; // its encoder is gone: nothing more to read for it
                    break;
                }
                u.chunks.push_back(std::move(chunk));
                u.changed.notify_all();
            }
            if (!readAll || s.cancelled)
                break;
        }
        {
            std::lock_guard lock(u.mutex);
            // Both flags are set under one lock, so the feeder never sees closed without the final
            // value of complete.
            u.complete = readAll && !s.cancelled;
            u.closed = true;
        }
        u.changed.notify_all();
    }

    // Units that never started have no thread to join.
    for (auto& u : s.units)
        if (u->feeder.joinable())
            u->feeder.join();

    RipResult result;
    result.cancelled = s.cancelled;
    // Units are kept in disc order, so written is too.
    for (const auto& u : s.units)
        if (u->state == FileState::Written)
            result.written.append(u->placed);
    {
        std::lock_guard lock(s.mutex);
        result.error = s.error;
    }
    // Even with no error recorded, a rip that was not cancelled still fails if any file is
    // missing.
    if (!result.cancelled && result.error.isEmpty() &&
        std::size_t(result.written.size()) != s.units.size())
        result.error = QStringLiteral("not every file was written");
    QMetaObject::invokeMethod(
        this,
        [this, result] {
            // Cleared on the job's thread, just before finished is emitted.
            running_ = false;
            Q_EMIT finished(result);
        },
        Qt::QueuedConnection);
}

} // namespace kv
