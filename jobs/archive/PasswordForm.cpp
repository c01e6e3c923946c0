/*
 * Builds the archive settings window on the panel model and keeps its controls in step with the
 * settings file. passwordFormCreate fills the captions and the key list. It then shows the stored
 * choices under a HandlerBlock, so nothing is written back, and decides whether the stored
 * password is readable under the current passphrase. Only after that does it attach the change
 * handlers. The JobState flag StoredPasswordUnreadable set there stays set until okPassBtnClick
 * saves a new password.
 */
#include "jobs/archive/PasswordForm.h"

#include "app/AppContext.h"
#include "app/Language.h"
#include "app/LanguageTextNumbers.h"
#include "app/MessageSink.h"
#include "app/RunLog.h"
#include "app/SettingsKeys.h"
#include "jobs/archive/PasswordCheck.h"
#include "jobs/archive/StoredPassword.h"
#include "list/VideoParam.h"
#include "state/JobState.h"
#include "state/PanelModel.h"

namespace kv {

QString passwordFormCaption(const LanguageTable& lang) {
    return lang.text(LangSection::SPANEL, spanel_text::kArchiveSettingsTitle);
}

void reportUnreadablePassword(AppContext& ctx) {
    const QString text = QStringLiteral(
        "The stored archive password cannot be read with the current PasswordKey. No archive is "
        "made until the password is entered again in the archive settings.");
    ctx.log.add(QStringLiteral(" ERROR: ") + text);
    ctx.messages.show(text, MessageSink::Icon::Error);
}

void passwordFormCreate(AppContext& ctx) {
    PanelModel& p = ctx.panel;
    p.PasswordLbl.setCaption(ctx.lang.text(LangSection::SPANEL, spanel_text::kPassword));
    p.EncryptionLbl.setCaption(ctx.lang.text(LangSection::SPANEL, spanel_text::kEncryption));
    p.DeleteFileBox.setCaption(
        ctx.lang.text(LangSection::SPANEL, spanel_text::kDeleteAfterArchive));
    p.OKPassBtn.setCaption(QStringLiteral("OK"));
    p.EncryptionBox.setItems({QStringLiteral("AES 128 bit"), QStringLiteral("AES 192 bit"),
                              QStringLiteral("AES 256 bit")});
    {
        // Showing the stored choices writes nothing back.
        HandlerBlock quiet(p);
        p.EncryptionBox.setItemIndex(readSetting(ctx.settings, SettingsKeys::Encryption));
        p.DeleteFileBox.setChecked(readSetting(ctx.settings, SettingsKeys::DeleteAfter));
        const QString stored = readSetting(ctx.settings, SettingsKeys::Password);
        const QByteArray key = archivePassphrase(ctx.settings);
        // The flag is set only when a password is stored and it fails confirmation: by its check
        // value or, with an empty check, by its padding. An empty Password is simply no password
        // and is never reported.
        ctx.job.StoredPasswordUnreadable =
            !stored.isEmpty() &&
            !storedPasswordConfirmed(stored, readSetting(ctx.settings, SettingsKeys::PasswordCheck),
                                     key);
        if (ctx.job.StoredPasswordUnreadable)
            reportUnreadablePassword(ctx);
        else if (!stored.isEmpty())
            p.PasswordEdit.setText(decipherStoredPassword(stored, key));
    }
    // The handlers are attached last, so filling the controls above cannot trigger any write.
    p.EncryptionBox.setHandler([&ctx] { encryptionBoxChange(ctx); });
    p.DeleteFileBox.setHandler([&ctx] { deleteFileBoxClick(ctx); });
    p.OKPassBtn.setHandler([&ctx] { okPassBtnClick(ctx); });
}

void encryptionBoxChange(AppContext& ctx) {
    const int entry = ctx.panel.EncryptionBox.itemIndex();
    // An index of -1 (nothing selected) or one out of range writes nothing, but the video settings
    // are still refreshed.
    if (entry >= 0 && entry <= 2)
        writeSetting(ctx.settings, SettingsKeys::Encryption, entry).reportedByHandler();
    generalUpdateVideoSettings(ctx); // a field of the selected entry's record
}

void deleteFileBoxClick(AppContext& ctx) {
    writeSetting(ctx.settings, SettingsKeys::DeleteAfter, ctx.panel.DeleteFileBox.checked())
        .reportedByHandler();
    generalUpdateVideoSettings(ctx);
}

void okPassBtnClick(AppContext& ctx) {
    const QString typed = ctx.panel.PasswordEdit.text();
    if (typed.isEmpty())
        return;
    // The flag is cleared because the new value is enciphered under the current key and is written
    // together with a matching check value.
    ctx.job.StoredPasswordUnreadable = false;
    const QByteArray key = archivePassphrase(ctx.settings);
    // A text of blanks only gives an empty stored value, which reads back as no password at the
    // next start.
    const QString stored = encipherStoredPassword(typed, key);
    writeSetting(ctx.settings, SettingsKeys::Password, stored).reportedByHandler();
    // The check is computed from the enciphered text just written, so the pair confirms at the
    // next start as long as PasswordKey is unchanged.
    writeSetting(ctx.settings, SettingsKeys::PasswordCheck, passwordCheckValue(stored, key))
        .reportedByHandler();
}

} // namespace kv
