#include "jobs/archive/PasswordForm.h"

#include "app/AppContext.h"
#include "app/Language.h"
#include "app/SettingsFile.h"
#include "jobs/archive/StoredPassword.h"
#include "list/VideoParam.h"
#include "state/PanelModel.h"

namespace kv {

namespace {

const QString kSection = QStringLiteral("Korvalin");

} // namespace

QString passwordFormCaption(const LanguageTable& lang) {
    return lang.text(LangSection::SPANEL, 56);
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
        if (!stored.isEmpty())
            p.PasswordEdit.setText(decipherStoredPassword(stored, archivePassphrase(ctx.settings)));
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
    ctx.settings.write(kSection, QStringLiteral("Password"),
                       encipherStoredPassword(typed, archivePassphrase(ctx.settings)));
}

} // namespace kv
