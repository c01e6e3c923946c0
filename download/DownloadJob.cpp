#include "download/DownloadJob.h"

#include "app/AppContext.h"
#include "app/Desktop.h"
#include "app/EntryPath.h"
#include "app/Language.h"
#include "app/LanguageTextNumbers.h"
#include "app/MessageSink.h"
#include "app/ProgramHome.h"
#include "app/RunLog.h"
#include "app/TakenAddress.h"
#include "download/DownloadFolder.h"
#include "download/SiteLists.h"
#include "jobs/runner/EncoderProgress.h"
#include "jobs/runner/ToolRunner.h"
#include "list/ConversionList.h"
#include "list/ListOperations.h"
#include "state/JobState.h"
#include "state/PanelModel.h"
#include "state/WindowSession.h"

#include <QDir>
#include <QFile>

namespace kv {

DownloadJob::DownloadJob(AppContext& ctx, ToolRunner& runner) : ctx_(ctx), runner_(runner) {}

QStringList DownloadJob::downloaderArguments(const QString& address) {
    return {QStringLiteral("--restrict-filenames"), QStringLiteral("--max-quality"),
            QStringLiteral("url"), QStringLiteral("--"), address};
}

bool DownloadJob::running() const {
    return runner_.running();
}

bool DownloadJob::start(const QString& address, quint64 entryId, Finished finished) {
    finished_ = std::move(finished);
    address_ = address;
    entryId_ = entryId;
    downloadOnlyAtStart_ = true;
    if (ctx_.list)
        if (const int index = entryId != 0 ? ctx_.list->indexOfId(entryId) : -1; index >= 0)
            downloadOnlyAtStart_ = ctx_.list->record(index).DontConvertOnlineV;
    JobState& job = ctx_.job;
    PanelModel& panel = ctx_.panel;
    job.CurrentSource = address;

    if (ctx_.sites && itsABrokenOnline(*ctx_.sites, address)) {
        const QString host = extractSiteName(address);
        ctx_.log.add(QStringLiteral(" This site currently not supported by Korvalin: ") + host);
        ctx_.log.writeFile();
        DownloadResult result;
        result.address = address;
        result.refused = true;
        result.downloadOnly = entryWantsDownloadOnly();
        result.errorText = ctx_.lang.text(LangSection::SPANEL, spanel_text::kSiteNotSupported) +
                           QStringLiteral(": ") + host;
        ctx_.messages.show(result.errorText, MessageSink::Icon::Error);
        finish(result);
        return false;
    }

    const QString repaired = repairAddress(address);
    job.CurrentSource = repaired;
    downloadedFiles_.clear();
    downloadedName_.clear();
    errorText_.clear();
    names_ = DestinationNames();
    downloadFailed_ = false;
    stopRequested_ = false;
    destinationLine_ = 0;

    ctx_.log.event(QStringLiteral("Download Video..."));
    ctx_.log.add(QStringLiteral(" URL: ") + repaired);
    ctx_.log.writeFile();

    // While the download runs the stop button shows: it stops the download.
    panel.ProcessListBox.clearItems();
    panel.ConvertProgressLbl.setCaption(
        ctx_.lang.text(LangSection::SPANEL, spanel_text::kDownloading));
    panel.CPanel.setVisible(true);
    panel.GlobePic.setVisible(true);
    panel.ConvertBtn.setVisible(false);
    panel.ConvertStopBtn.setVisible(true);

    const QString lib = job.AppFolder + QStringLiteral("lib/");
    // The downloader works in a private folder of ours: the files it leaves
    // there are the download, whatever its console says.
    QString folderError;
    downloadFolder_ = chooseDownloadFolder();
    privateFolder_ = makePrivateDownloadFolder(downloadFolder_, &folderError);
    if (privateFolder_.isEmpty() || !runner_.start(lib + QStringLiteral("youtube-dl"),
                                                   downloaderArguments(repaired), privateFolder_)) {
        dropPrivateDownloadFolder(privateFolder_);
        privateFolder_.clear();
        DownloadResult result;
        result.address = address;
        result.errorText =
            !folderError.isEmpty()
                ? QStringLiteral("ERROR: no download folder: ") + folderError
                : QStringLiteral("ERROR: the downloader lib/youtube-dl could not start");
        result.downloadOnly = entryWantsDownloadOnly();
        ctx_.log.add(QStringLiteral(" ") + result.errorText);
        endInEveryCase();
        finish(result);
        return false;
    }
    return true;
}

bool DownloadJob::stop() {
    if (!runner_.running())
        return false;
    stopRequested_ = true;
    runner_.stop();
    return true;
}

void DownloadJob::read(const QString& line, bool startsOnNewLine) {
    Control& rows = ctx_.panel.ProcessListBox;
    if (line == QLatin1String("\f")) {
        rows.clearItems();
        return;
    }
    if (!startsOnNewLine) {
        if (rows.count() == 0)
            rows.addItem(line);
        else
            rows.setItem(rows.count() - 1, line);
    }
    // Every line counts for errors and destinations, also those that came
    // behind another in one piece of output: the downloader's error goes to
    // another channel and often arrives together with the line before it.
    if (isErrorLine(line))
        errorText_ = line;
    if (const std::optional<QString> name = names_.report(line))
        takeName(*name);
    if (destinationLine_ == 0 && destinationName(line))
        destinationLine_ = std::max(1, rows.count());
    if (destinationLine_ >= 1 && line.contains(QLatin1Char('%')))
        showProgress(downloadProgressText(line));
}

void DownloadJob::takeName(const QString& name) {
    if (!name.isEmpty())
        downloadedFiles_.append(name);
    downloadedName_ = name;
    ctx_.log.writeFile();
}

void DownloadJob::showProgress(const QString& text) {
    if (onProgress)
        onProgress(text);
    PanelModel& panel = ctx_.panel;
    panel.ConvertProgressLbl.setCaption(text);
    panel.CPanel.setVisible(true);
    panel.GlobePic.setVisible(true);
}

void DownloadJob::terminate(int) {
    if (const std::optional<QString> name = names_.finish())
        takeName(*name);
    DownloadResult result;
    result.address = address_;
    const bool anyFile = !finishedDownloads(privateFolder_, downloadedFiles_).isEmpty();

    // The exit code says nothing: the outcome is read from the lines and the
    // files. A stopped download, or one that left no file, failed too.
    if (stopRequested_) {
        result.stopped = true;
        result.errorText = QStringLiteral("The download was stopped.");
    } else if (!errorText_.isEmpty()) {
        result.errorText = errorText_;
    } else if (!anyFile) {
        result.errorText = QStringLiteral("The downloader wrote no file.");
    }
    downloadFailed_ = !result.errorText.isEmpty();
    result.failed = downloadFailed_;
    result.downloadOnly = entryWantsDownloadOnly();

    if (downloadFailed_) {
        // The downloader's own line goes to the log as it came.
        ctx_.log.add(result.errorText == errorText_ ? result.errorText
                                                    : QStringLiteral(" ") + result.errorText);
        removePartialFiles();
        if (!result.stopped)
            ctx_.messages.show(result.errorText, MessageSink::Icon::Error);
    } else {
        moveFiles(result);
        dropPrivateDownloadFolder(privateFolder_);
        if (result.files.isEmpty()) {
            downloadFailed_ = result.failed = true;
            result.errorText = QStringLiteral("The download could not be moved to ") +
                               result.folder + QStringLiteral(": ") + errorText_;
            ctx_.log.add(QStringLiteral(" ") + result.errorText);
        } else if (!result.downloadOnly) {
            replaceEntry(result);
        }
    }
    privateFolder_.clear();
    endInEveryCase();
    finish(result);
}

bool DownloadJob::entryWantsDownloadOnly() const {
    // The entry's record follows every change the user made to it while it
    // was shown; whatever the panel shows now may be another entry's.
    const int index = ctx_.list && entryId_ != 0 ? ctx_.list->indexOfId(entryId_) : -1;
    return index >= 0 ? ctx_.list->record(index).DontConvertOnlineV : downloadOnlyAtStart_;
}

QString DownloadJob::chooseDownloadFolder() {
    JobState& job = ctx_.job;
    const QString chosen = folderWithSlash(job.VideoOutputFolder);
    const QString folder = chosen.isEmpty() ? programHomeFor(job.AppFolder).filmFolder : chosen;
    QDir().mkpath(folder);
    return folder;
}

void DownloadJob::moveFiles(DownloadResult& result) {
    JobState& job = ctx_.job;
    const bool noOutputFolder = job.VideoOutputFolder.isEmpty();
    result.folder = downloadFolder_;
    errorText_.clear();
    for (const QString& name : finishedDownloads(privateFolder_, downloadedFiles_)) {
        // Never over a file that is there: a taken name gets a free one.
        const QString to = moveDownloadOut(privateFolder_, name, downloadFolder_, &errorText_);
        if (to.isEmpty()) {
            ctx_.log.add(QStringLiteral(" Cannot move ") + privateFolder_ + name +
                         QStringLiteral(": ") + errorText_);
            continue;
        }
        ctx_.log.add(QStringLiteral(" Downloaded file: ") + to.mid(downloadFolder_.size()));
        if (!result.files.contains(to))
            result.files.append(to);
    }
    // Later conversions of this run write where the download went.
    if (noOutputFolder)
        job.VideoOutputFolder = result.folder;
}

void DownloadJob::replaceEntry(DownloadResult& result) {
    ConversionList* list = ctx_.list;
    if (!list || result.files.isEmpty())
        return;
    const int index = entryId_ != 0 ? list->indexOfId(entryId_) : -1;
    if (index < 0)
        return; // the user deleted the entry during its download
    list->replaceSource(index, result.files.first());
    // Further files of the same download follow it with the same settings.
    for (qsizetype k = 1; k < result.files.size(); ++k) {
        if (list->containsLine(result.files[k]))
            continue;
        const int added = list->append(result.files[k], list->record(index));
        list->replaceSource(added, result.files[k]);
        list->move(added, index + int(k));
    }
    // The entry keeps its own settings; it names the downloaded file now.
    list->record(index).FileName = result.files.first();
    result.entryReplaced = true;
    updateListButtons(ctx_);
}

void DownloadJob::removePartialFiles() const {
    dropPrivateDownloadFolder(privateFolder_);
}

void DownloadJob::endInEveryCase() {
    ctx_.log.event(QStringLiteral("DOWNLOAD FINISHED."));
    ctx_.log.add(RunLog::separator());
    ctx_.log.writeFile();
    PanelModel& panel = ctx_.panel;
    panel.GlobePic.setVisible(false);
    panel.CPanel.setVisible(false);
    panel.ConvertBtn.setVisible(true);
    panel.ConvertStopBtn.setVisible(false);
    // The same address must not be taken again by the next click; text the
    // user copied since then stays.
    if (ctx_.session && ctx_.session->TakenClipboardText == address_)
        releaseTakenClipboard(ctx_);
}

void DownloadJob::finish(const DownloadResult& result) {
    if (finished_) {
        const Finished finished = std::move(finished_);
        finished_ = nullptr;
        finished(result);
    }
}

} // namespace kv
