/*
 * Handles a press of the download button: the clipboard's text is checked in turn for being empty,
 * not an address, an unsupported site, already listed, refused by downloadBtnClick, or a site
 * known not to work now. The first matching check chooses the notice, which is handed to
 * ctx.notice when set and returned.
 */
#include "download/DownloadButton.h"

#include "app/AppContext.h"
#include "app/Desktop.h"
#include "app/Language.h"
#include "app/LanguageTextNumbers.h"
#include "download/OnlineAddress.h"
#include "download/SiteLists.h"
#include "list/ConversionList.h"
#include "list/ListOperations.h"

namespace kv {

namespace {

QString notSupported(const AppContext& ctx, const QString& address) {
    return ctx.lang.text(LangSection::SPANEL, spanel_text::kSiteNotSupported) +
           QStringLiteral(": ") + extractSiteName(address);
}

QString noticeFor(AppContext& ctx, const QString& text) {
    if (text.trimmed().isEmpty())
        return QStringLiteral("No video address on the clipboard");
    const AddressKind kind = addressKind(ctx, text);
    if (kind == AddressKind::None) {
        // Copied text that is no address at all, or one of a site the
        // downloader is not given.
        if (extractSiteName(text).isEmpty() && !text.contains(QLatin1String("://")))
            return QStringLiteral("No video address on the clipboard");
        return notSupported(ctx, text);
    }
    // Checked before adding, so an address already listed is not added twice.
    if (ctx.list && ctx.list->containsLine(text))
        return alreadyInListNotice(text);
    if (!downloadBtnClick(ctx))
        return QStringLiteral("No video address on the clipboard");
    // Listed like the others, but refused when its download starts.
    if (ctx.sites && itsABrokenOnline(*ctx.sites, text))
        return notSupported(ctx, text);
    return QStringLiteral("Added: press Convert to download");
}

} // namespace

QString downloadBtnPressed(AppContext& ctx) {
    // Without a desktop the text is empty and the notice reads "No video address on the
    // clipboard".
    const QString text = ctx.desktop ? ctx.desktop->clipboardText() : QString();
    const QString notice = noticeFor(ctx, text);
    if (ctx.notice)
        ctx.notice(notice);
    return notice;
}

} // namespace kv
