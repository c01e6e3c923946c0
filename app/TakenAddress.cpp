/*
 * Empties the clipboard of the address the window took, then forgets that address.
 */
#include "app/TakenAddress.h"

#include "app/AppContext.h"
#include "app/Desktop.h"
#include "state/WindowSession.h"

namespace kv {

void releaseTakenClipboard(AppContext& ctx) {
    if (!ctx.session || ctx.session->TakenClipboardText.isEmpty())
        return;
    // Without a desktop, the stored address is still cleared.
    if (ctx.desktop)
        ctx.desktop->clearClipboardIfStill(ctx.session->TakenClipboardText);
    ctx.session->TakenClipboardText.clear();
}

} // namespace kv
