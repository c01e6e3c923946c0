/*
 * Handles adding, removing, reordering and opening lines of the conversion list, and wires these
 * steps to the panel's list controls. addVideoFile is the common path for the add button, the
 * command line and drops: it normalises and checks the entry, runs the analysis hooks on the new
 * source while shielding any running job's state and the selected record, then appends the line
 * through addListLine and captures the panel into the new record. Hooks left empty are skipped,
 * and every entry point does nothing when the context has no list.
 */
#include "list/ListOperations.h"

#include "app/AppContext.h"
#include "app/EntryPath.h"
#include "app/Language.h"
#include "app/LanguageTextNumbers.h"
#include "app/MessageSink.h"
#include "jobs/runner/ToolRunner.h"
#include "list/ConversionList.h"
#include "list/SupportedFiles.h"
#include "list/TData.h"
#include "list/VideoParam.h"
#include "state/JobState.h"
#include "state/PanelModel.h"
#include "state/WindowSession.h"

#include <QFileInfo>

namespace kv {

namespace {

// An empty hook is skipped instead of throwing std::bad_function_call.
void call(const std::function<void()>& hook) {
    if (hook)
        hook();
}

void setBusy(ConversionList& list, bool busy) {
    if (list.hooks.setBusyCursor)
        list.hooks.setBusyCursor(busy);
}

// Without a width hook a line of 20 characters is taken as 140 pixels.
int lineWidth(ConversionList& list, const QString& text) {
    if (list.hooks.lineTextWidth)
        return list.hooks.lineTextWidth(text);
    return int(text.size()) * 7; // about one character of the list's font
}

} // namespace

// Example: "/videos/a.mkv" gives "a.mkv"; text with "://" is shown whole; a path with no file
// name, such as one ending in "/", also falls back to the whole line.
QString alreadyInListNotice(const QString& line) {
    // A file by its name, an address whole.
    const QString name = line.contains(QLatin1String("://")) ? line : QFileInfo(line).fileName();
    return QStringLiteral("Already in the list: ") + (name.isEmpty() ? line : name);
}

// A pending web address is stored as given and skips the file checks; a file path is made absolute
// first, so the duplicate check runs on the form that will be stored. A duplicate shows a notice;
// a missing file or unsupported extension returns false silently.
bool addVideoFile(AppContext& ctx, const QString& givenPath) {
    ConversionList* list = ctx.list;
    if (!list)
        return false;
    const bool online = ctx.session && ctx.session->OnlinePending;
    const QString path = online ? givenPath : absoluteEntryPath(givenPath);
    if (list->containsLine(path)) {
        if (ctx.notice)
            ctx.notice(alreadyInListNotice(path));
        return false;
    }
    if (!online) {
        if (!QFileInfo(path).isFile())
            return false;
        if (!hasSupportedExtension(path))
            return false;
    }

    TData record = newRecord(path);
    if (!online) {
        // A file added while a job runs (or a pass is between two jobs) must
        // not disturb that job: its end still needs its own source, output
        // name and flags, which the analysis below rewrites.
        const bool jobInProgress = ctx.job.CurrentEntryId != 0 ||
                                   (ctx.videoRunner && ctx.videoRunner->running()) ||
                                   (ctx.audioRunner && ctx.audioRunner->running());
        // A copy of the job state is kept only when a job is in progress; otherwise the analysis
        // values stay in ctx.job afterwards.
        const JobState runningJob = jobInProgress ? ctx.job : JobState{};
        ctx.job.CurrentSource = path;
        ctx.job.AnalyseOnly = true;
        ctx.job.JobFailed = false;
        setBusy(*list, true);
        {
            // The analysis refreshes source-dependent controls; those changes
            // belong to the new entry, not to the one still selected.
            ConversionList::RecaptureGuard guard(list);
            call(list->hooks.mainMediaInfoProc);
            // SourceHasVideo is the value the media-info hook left for CurrentSource, so it picks
            // between the video and the audio analysis.
            if (ctx.job.SourceHasVideo)
                call(list->hooks.analyseVideoFile);
            else
                call(list->hooks.analyseAudioFile);
        }
        setBusy(*list, false);
        if (jobInProgress)
            ctx.job = runningJob;
    }

    // The record is captured from the panel after addListLine has selected the new line, so the
    // panel values the analysis just set are the ones stored.
    const int index = addListLine(ctx, path, std::move(record));
    TData& added = list->record(index);
    getVideoParam(ctx, added);
    // The capture names CurrentSource, which a pending address keeps while a
    // dropped file joins: the record must name its own line.
    added.FileName = path;
    return true;
}

// The scroll width only grows, to the line width plus a 10-pixel margin: a 140-pixel line raises a
// width below 150 to 150. The new line becomes the only selection.
int addListLine(AppContext& ctx, const QString& text, TData record) {
    ConversionList& list = *ctx.list;
    const int index = list.append(text, std::move(record));
    const int wanted = lineWidth(list, text) + 10;
    if (list.scrollWidth() < wanted)
        list.setScrollWidth(wanted);
    list.selectOnly(index);
    return index;
}

// Deleting one line needs at least one entry, deleting all needs at least two; without a list both
// buttons are disabled.
void updateListButtons(AppContext& ctx) {
    const int n = ctx.list ? ctx.list->count() : 0;
    ctx.panel.DeleteFileFromTheListBtn.setEnabled(n >= 1);
    ctx.panel.DeleteAllFileFromTheListBtn.setEnabled(n >= 2);
}

// Only sets flags for adding through the add button: analysis only, no pending address, and the
// resize choice cleared.
void addFileBtnClick(AppContext& ctx) {
    ctx.job.AnalyseOnly = true;
    if (ctx.session)
        ctx.session->OnlinePending = false;
    ctx.job.AddButtonUsed = true;
    if (ctx.session)
        ctx.session->ResizeChosen = false;
}

// With a pending address only CurrentSource is added and the chosen files are ignored; settings
// and buttons are refreshed even when nothing was added.
int openAndAddFiles(AppContext& ctx, const QStringList& chosenFiles) {
    int added = 0;
    if (ctx.session && ctx.session->OnlinePending) {
        added += addVideoFile(ctx, ctx.job.CurrentSource) ? 1 : 0;
    } else {
        for (const QString& file : chosenFiles)
            added += addVideoFile(ctx, file) ? 1 : 0;
    }
    generalUpdateVideoSettings(ctx);
    updateListButtons(ctx);
    return added;
}

int addCommandLineFiles(AppContext& ctx, const QStringList& paths) {
    int added = 0;
    for (const QString& path : paths)
        added += addVideoFile(ctx, path) ? 1 : 0;
    updateListButtons(ctx);
    return added;
}

// startQueue is set only when at least one file was added and the drop did not land on the list.
DropResult dropFiles(AppContext& ctx, const QStringList& paths, bool overList) {
    DropResult result;
    for (const QString& path : paths)
        result.added += addVideoFile(ctx, path) ? 1 : 0;
    if (result.added > 0) {
        updateListButtons(ctx);
        result.startQueue = !overList;
    }
    return result;
}

void deleteFileFromTheListBtnClick(AppContext& ctx) {
    if (ctx.list)
        ctx.list->removeSelected();
    updateListButtons(ctx);
}

void deleteAllFileFromTheListBtnClick(AppContext& ctx) {
    clearConversionList(ctx);
}

// The scroll width goes back to its minimum only after the buttons are updated; both steps run
// even when there is no list.
void clearConversionList(AppContext& ctx) {
    if (ctx.list)
        ctx.list->clear();
    updateListButtons(ctx);
    if (ctx.list)
        ctx.list->setScrollWidth(ConversionList::kMinScrollWidth);
}

void btUpClick(AppContext& ctx) {
    if (ctx.list)
        ctx.list->moveSelectedUp();
}

void btDownClick(AppContext& ctx) {
    if (ctx.list)
        ctx.list->moveSelectedDown();
}

void btFirstClick(AppContext& ctx) {
    if (ctx.list)
        ctx.list->moveSelectedToTop();
}

void btLastClick(AppContext& ctx) {
    if (ctx.list)
        ctx.list->moveSelectedToBottom();
}

// The view's index becomes the only selection before generalSetVideoSettings runs, so it works on
// the clicked entry.
void lbVideoFilesClick(AppContext& ctx) {
    if (!ctx.list)
        return;
    ctx.list->selectOnly(ctx.panel.lbVideoFiles.itemIndex());
    generalSetVideoSettings(ctx);
}

namespace {

// ItsAnOnlineVideoFile, or any http(s) address: an entry that names no file.
bool isWebAddressEntry(const ConversionList& list, const QString& text) {
    if (list.hooks.isOnlineVideoAddress && list.hooks.isOnlineVideoAddress(text))
        return true;
    return text.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
           text.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

} // namespace

void lbVideoFilesDblClick(AppContext& ctx) {
    ConversionList* list = ctx.list;
    if (!list)
        return;
    const int selected = list->selectedIndex();
    if (selected < 0)
        return;
    const QString text = list->line(selected);
    // A web address is left alone without a message, and before MediaInfo
    // is asked about it: the file is not here yet.
    if (isWebAddressEntry(*list, text))
        return;
    ctx.job.CurrentSource = text;
    call(list->hooks.mainMediaInfoProc);
    // A source without video cannot be cut: a message is shown and the cut panel is not opened.
    if (!ctx.job.SourceHasVideo) {
        ctx.messages.show(ctx.lang.text(LangSection::SPANEL, spanel_text::kCannotCut));
        return;
    }
    ctx.job.AnalyseOnly = true;
    setBusy(*list, true);
    // JobFailed is reset just before the analysis, so the flag passed to the cut panel reflects
    // only this analysis: on failure the panel still gets the file but is not shown modally.
    ctx.job.JobFailed = false;
    call(list->hooks.analyseVideoFile);
    setBusy(*list, false);
    if (list->hooks.openCutPanel)
        list->hooks.openCutPanel(text, !ctx.job.JobFailed);
}

// Each handler captures ctx by reference, so ctx must outlive the panel's controls.
void wireListControls(AppContext& ctx) {
    PanelModel& p = ctx.panel;
    p.lbVideoFiles.setHandler([&ctx] { lbVideoFilesClick(ctx); });
    p.DeleteFileFromTheListBtn.setHandler([&ctx] { deleteFileFromTheListBtnClick(ctx); });
    p.DeleteAllFileFromTheListBtn.setHandler([&ctx] { deleteAllFileFromTheListBtnClick(ctx); });
    p.btUp.setHandler([&ctx] { btUpClick(ctx); });
    p.btDown.setHandler([&ctx] { btDownClick(ctx); });
    p.btFirst.setHandler([&ctx] { btFirstClick(ctx); });
    p.btLast.setHandler([&ctx] { btLastClick(ctx); });
}

} // namespace kv
