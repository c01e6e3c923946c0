#include "jobs/archive/PasswordForm.h"

#include "app/AppContext.h"
#include "app/Language.h"
#include "app/MessageSink.h"
#include "app/RunLog.h"
#include "app/SettingsFile.h"
#include "jobs/archive/StoredPassword.h"
#include "list/VideoParam.h"
#include "state/JobState.h"
#include "state/PanelModel.h"

namespace kv {

namespace {

const QString kSection = QStringLiteral("Korvalin");

} // namespace

QString passwordFormCaption(const LanguageTable& lang) {
    return lang.text(LangSection::SPANEL, 56);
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
    p.PasswordLbl.setCaption(ctx.lang.text(LangSection::SPANEL, 58));
    p.EncryptionLbl.setCaption(ctx.lang.text(LangSection::SPANEL, 57));
    p.DeleteFileBox.setCaption(ctx.lang.text(LangSection::SPANEL, 63));
    p.OKPassBtn.setCaption(QStringLiteral("OK"));
    p.EncryptionBox.setItems({QStringLiteral("AES 128 bit"), QStringLiteral("AES 192 bit"),
                              QStringLiteral("AES 256 bit")});
    {
        // Showing the stored choices writes nothing back.
        HandlerBlock quiet(p);
        const QString encryption =
            ctx.settings.read(kSection, QStringLiteral("Encryption"), QStringLiteral("0"));
        const int entry = encryption == QStringLiteral("0")   ? 0
                          : encryption == QStringLiteral("1") ? 1
                          : encryption == QStringLiteral("2") ? 2
                                                              : -1;
        p.EncryptionBox.setItemIndex(entry);
        p.DeleteFileBox.setChecked(ctx.settings.read(kSection, QStringLiteral("DeleteAfter"),
                                                     QStringLiteral("0")) != QStringLiteral("0"));
        const QString stored = ctx.settings.read(kSection, QStringLiteral("Password"));
        const QByteArray key = archivePassphrase(ctx.settings);
        ctx.job.StoredPasswordUnreadable =
            !stored.isEmpty() && !storedPasswordReadable(stored, key);
        if (ctx.job.StoredPasswordUnreadable)
            reportUnreadablePassword(ctx);
        else if (!stored.isEmpty())
            p.PasswordEdit.setText(decipherStoredPassword(stored, key));
    }
    p.EncryptionBox.setHandler([&ctx] { encryptionBoxChange(ctx); });
    p.DeleteFileBox.setHandler([&ctx] { deleteFileBoxClick(ctx); });
    p.OKPassBtn.setHandler([&ctx] { okPassBtnClick(ctx); });
}

void encryptionBoxChange(AppContext& ctx) {
    const int entry = ctx.panel.EncryptionBox.itemIndex();
    if (entry >= 0 && entry <= 2)
        ctx.settings.write(kSection, QStringLiteral("Encryption"), QString::number(entry));
    generalUpdateVideoSettings(ctx); // a field of the selected entry's record
}

void deleteFileBoxClick(AppContext& ctx) {
    ctx.settings.write(kSection, QStringLiteral("DeleteAfter"),
                       ctx.panel.DeleteFileBox.checked() ? QStringLiteral("1")
                                                         : QStringLiteral("0"));
    generalUpdateVideoSettings(ctx);
}

void okPassBtnClick(AppContext& ctx) {
    const QString typed = ctx.panel.PasswordEdit.text();
    if (typed.isEmpty())
        return;
    ctx.job.StoredPasswordUnreadable = false;
    ctx.settings.write(kSection, QStringLiteral("Password"),
                       encipherStoredPassword(typed, archivePassphrase(ctx.settings)));
}

} // namespace kv
