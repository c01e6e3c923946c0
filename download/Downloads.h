#pragma once

#include "download/DownloadJob.h"
#include "jobs/JobOutcome.h"

#include <QObject>

#include <memory>

namespace kv {

struct AppContext;
class ProcessRunner;

// The online side of the program: the downloader's runner (`cpD`), the
// download job on it, and the online case of the queue.
class Downloads : public QObject {
    Q_OBJECT
public:
    explicit Downloads(AppContext& ctx, QObject* parent = nullptr);
    ~Downloads() override;

    using Done = std::function<void(const JobOutcome&, bool convert)>;

    // The online case of list entry `index`, whose settings are on the
    // panel: a music-site address unticks "Don't convert online videos",
    // then the address is downloaded. `done` reports the entry's outcome;
    // with conversion on and the download done it asks for the conversion.
    void onlineCase(int index, Done done);
    // Stops a running download; false when none runs.
    bool stop();

    DownloadJob& job() { return *job_; }
    ToolRunner& runner();

Q_SIGNALS:
    // The download of `address` has ended; `files` are where it put them
    // (empty when it failed, then `error` says why).
    // `convert`: the entry's own choice says the files are converted next.
    void downloadEnded(const QString& address, const QStringList& files, const QString& error,
                       bool convert);
    void progress(const QString& text);

private:
    void handleEnd(const DownloadResult& result, Done done);

    AppContext& ctx_;
    std::unique_ptr<ProcessRunner> runner_;
    std::unique_ptr<DownloadJob> job_;
};

} // namespace kv
