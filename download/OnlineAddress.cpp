/*
 * Decides whether a text is a web address and adds it to the conversion list. addressKind tests
 * the music sites first, then the supported list; addOnlineAddress runs the ordinary add step with
 * OnlinePending set, restores the session state afterwards and marks the new entry as online. The
 * clipboard button and the command line both go through these two.
 */
#include "download/OnlineAddress.h"

#include "app/AppContext.h"
#include "app/Desktop.h"
#include "download/SiteLists.h"
#include "list/ConversionList.h"
#include "list/ListOperations.h"
#include "state/JobState.h"
#include "state/WindowSession.h"

#include <QFileInfo>

namespace kv {

AddressKind addressKind(const AppContext& ctx, const QString& text) {
    // Music sites win over the supported list, which may name some of them too.
    if (itsAnOnlineAudioFile(text))
        return AddressKind::Audio;
    // Without loaded site lists only a music-site address counts.
    if (ctx.sites && itsAnOnlineVideoFile(*ctx.sites, text))
        return AddressKind::Video;
    return AddressKind::None;
}

bool addOnlineAddress(AppContext& ctx, const QString& address, bool audioSite) {
    if (!ctx.list || !ctx.session || address.isEmpty())
        return false;
    JobState& job = ctx.job;
    // The add step takes an address without the file checks and the
    // analysis while OnlinePending is set.
    WindowSession& session = *ctx.session;
    // Both values are saved so the flag is restored after the add and never carries over into
    // later adds.
    const bool wasPending = session.OnlinePending;
    const QString wasSource = job.CurrentSource;
    session.OnlinePending = true;
    job.CurrentSource = address;
    const bool added = addVideoFile(ctx, address);
    session.OnlinePending = wasPending;
    // With no job running (entry id 0) CurrentSource keeps the newly added address.
    if (job.CurrentEntryId != 0)
        job.CurrentSource = wasSource; // a running job keeps its source
    if (!added)
        return false;
    // Marks the list's last entry as online and records whether it is a music site.
    ctx.list->markOnline(ctx.list->count() - 1, audioSite);
    updateListButtons(ctx);
    return true;
}

bool downloadBtnClick(AppContext& ctx) {
    if (!ctx.desktop)
        return false;
    const QString text = ctx.desktop->clipboardText();
    if (text.isEmpty())
        return false;
    const AddressKind kind = addressKind(ctx, text);
    if (kind == AddressKind::None)
        return false;
    const bool added = addOnlineAddress(ctx, text, kind == AddressKind::Audio);
    if (added)
        ctx.session->TakenClipboardText = text;
    return added;
}

int addCommandLineSources(AppContext& ctx, const QStringList& sources) {
    int added = 0;
    for (const QString& source : sources) {
        // A file that exists is a file, whatever its path happens to hold.
        const AddressKind kind =
            QFileInfo::exists(source) ? AddressKind::None : addressKind(ctx, source);
        if (kind != AddressKind::None)
            added += addOnlineAddress(ctx, source, kind == AddressKind::Audio) ? 1 : 0;
        else
            added += addVideoFile(ctx, source) ? 1 : 0;
    }
    // Refreshes the list buttons once more after the whole batch, also when every source was added
    // as a file.
    updateListButtons(ctx);
    return added;
}

} // namespace kv
