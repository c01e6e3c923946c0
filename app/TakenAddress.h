#pragma once

namespace kv {

struct AppContext;

// The window lets go of the web address it took from the clipboard once that
// address has been worked: the clipboard is emptied, but only while it still
// holds the address, so text the user copied since then stays. Nothing
// happens on a view without the window's session (a job's).
void releaseTakenClipboard(AppContext& ctx);

} // namespace kv
