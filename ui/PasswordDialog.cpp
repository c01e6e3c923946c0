#include "ui/PasswordDialog.h"

#include "app/AppContext.h"
#include "app/Language.h"
#include "app/LanguageTextNumbers.h"
#include "state/PanelModel.h"
#include "ui/widgets/ControlWidget.h"

#include <QAbstractButton>
#include <QDialog>
#include <QFormLayout>

namespace kv {

// Shows the archive password settings in a modal form dialog built from the panel model's own
// controls. The dialog lives on the stack, and exec() blocks until it closes.
void showPasswordDialog(AppContext& ctx, QWidget* parent) {
    PanelModel& panel = ctx.panel;

    QDialog dialog(parent);
    dialog.setWindowTitle(ctx.lang.text(LangSection::SPANEL, spanel_text::kArchiveSettingsTitle));
    auto* form = new QFormLayout(&dialog);
    form->addRow(createControlWidget(panel.PasswordLbl, &dialog),
                 createControlWidget(panel.PasswordEdit, &dialog));
    form->addRow(createControlWidget(panel.EncryptionLbl, &dialog),
                 createControlWidget(panel.EncryptionBox, &dialog));
    form->addRow(createControlWidget(panel.DeleteFileBox, &dialog));
    QWidget* ok = createControlWidget(panel.OKPassBtn, &dialog);
    form->addRow(ok);
    // OKPassBtnClick stores the password first; then the window closes.
    if (auto* button = qobject_cast<QAbstractButton*>(ok))
        QObject::connect(button, &QAbstractButton::clicked, &dialog, &QDialog::accept);

    // The widgets, and with them their listeners, go with the dialog.
    dialog.exec();
}

} // namespace kv
