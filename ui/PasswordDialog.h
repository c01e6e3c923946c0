#pragma once

class QWidget;

namespace kv {

struct AppContext;

// PasswordBtnClick: shows the archive protection window modally.
void showPasswordDialog(AppContext& ctx, QWidget* parent);

} // namespace kv
