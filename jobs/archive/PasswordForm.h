#pragma once

#include <QString>

namespace kv {

struct AppContext;
class LanguageTable;

// The archive protection window (TPasswordForm) on the panel model:
// EncryptionBox, DeleteFileBox, PasswordEdit and OKPassBtn.

// The window's caption, SPANEL 56.
QString passwordFormCaption(const LanguageTable& lang);
// FormCreate: language texts, the key list, the stored choices (Encryption,
// DeleteAfter, Password deciphered into PasswordEdit), then the handlers of
// the three controls.
void passwordFormCreate(AppContext& ctx);
// The stored password does not decipher under the current PasswordKey: the
// log and a message say so (at start-up; the archive step refuses to work
// without a password then).
void reportUnreadablePassword(AppContext& ctx);
// EncryptionBoxChange: Encryption := "0", "1" or "2".
void encryptionBoxChange(AppContext& ctx);
// DeleteFileBoxClick: DeleteAfter := "1" or "0".
void deleteFileBoxClick(AppContext& ctx);
// OKPassBtnClick: stores the enciphered password unless the field is empty
// (the window then closes; that is the view's part).
void okPassBtnClick(AppContext& ctx);

} // namespace kv
