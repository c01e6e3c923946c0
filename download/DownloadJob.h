#pragma once

#include "download/DownloadOutput.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace kv {

struct AppContext;
class ToolRunner;

// How one download ended.
struct DownloadResult {
    QString address;
    bool failed = true;
    bool refused = false;       // a broken site: no downloader was started
    bool stopped = false;       // the user stopped it
    QString errorText;          // the downloader's error line, or why it failed
    QString folder;             // the download folder the files went to
    QStringList files;          // the downloaded files at their final place, in order
    bool entryReplaced = false; // the list entry names the first file now
    // The entry's own "Don't convert online videos" as it stood when the
    // download ended (as it stood at the start when the entry is gone).
    bool downloadOnly = true;
};

// The download job (DownloadVideoBlock with cpDRead and cpDTerminate): runs
// lib/youtube-dl in the tool folder on one address inside a private folder
// of ours, follows its output for the progress, and at its end moves the
// files it left there to the download folder (never over a file that is
// there) and, unless "Don't convert online videos" is ticked,
// puts them in place of the address in the conversion list.
//
// Nothing waits: start() returns at once and `finished` is called when the
// downloader's end has been handled (at once for a refused address).
class DownloadJob {
public:
    using Finished = std::function<void(const DownloadResult&)>;

    DownloadJob(AppContext& ctx, ToolRunner& runner);

    // The downloader's command line for `address`: the address is one
    // argument after "--", so it can never be read as an option.
    static QStringList downloaderArguments(const QString& address);

    // DownloadVideoBlock on `address` for the list entry `entryId` (0 for
    // none). False when nothing was started; `finished` has run then.
    bool start(const QString& address, quint64 entryId, Finished finished);
    bool running() const;
    // Stops a running download: it counts as failed, nothing is moved and
    // its partial file is removed. False when no download runs.
    bool stop();

    // cpDRead and cpDTerminate: the runner's events.
    void read(const QString& line, bool startsOnNewLine);
    void terminate(int exitCode);

    // Called with each progress text the downloader's lines give.
    std::function<void(const QString& text)> onProgress;

    // DownloadedName: the last file name the downloader reported.
    const QString& downloadedName() const { return downloadedName_; }
    const QStringList& downloadedFiles() const { return downloadedFiles_; }

private:
    void takeName(const QString& name);
    void showProgress(const QString& text);
    QString chooseDownloadFolder();
    void moveFiles(DownloadResult& result);
    void replaceEntry(DownloadResult& result);
    void removePartialFiles() const;
    // The entry's own choice; the panel may show another entry by now.
    bool entryWantsDownloadOnly() const;
    void endInEveryCase();
    void finish(const DownloadResult& result);

    AppContext& ctx_;
    ToolRunner& runner_;
    Finished finished_;
    QString address_;
    quint64 entryId_ = 0;
    bool downloadOnlyAtStart_ = true;
    bool downloadFailed_ = false;
    bool stopRequested_ = false;
    QString errorText_;
    QStringList downloadedFiles_;
    QString downloadedName_;
    int destinationLine_ = 0;
    QString downloadFolder_; // where the finished files go
    QString privateFolder_;  // where the downloader writes them meanwhile
    DestinationNames names_;
};

} // namespace kv
