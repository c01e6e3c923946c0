#pragma once

#include <QString>

namespace kv {

struct AppContext;

// The download button pressed: the copied address joins the list
// (downloadBtnClick), and the window's hint line says what happened: no
// address on the clipboard, a site that is not supported (or known not to
// work at present), one already in the list, or that Convert downloads it.
// Returns that notice (also given to ctx.notice).
QString downloadBtnPressed(AppContext& ctx);

} // namespace kv
