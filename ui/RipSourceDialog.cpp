/*
 * Asks which source to rip an audio CD from: a listed optical drive or a disc image file. The
 * drive list shows in a small modal dialog with OK, Cancel and an image button, and every path
 * that accepts it first stores its answer in `chosen`.
 */
#include "ui/RipSourceDialog.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace kv {

namespace {

QString chooseImage(QWidget* parent) {
    return QFileDialog::getOpenFileName(
        parent, QStringLiteral("Disc image"), QString(),
        QStringLiteral("Audio CD images (*.cue *.toc *.nrg);;All files (*)"));
}

} // namespace

QString chooseRipSource(const QStringList& drives, QWidget* parent) {
    // With no drives, the file dialog's result is returned directly, and it is empty when
    // cancelled.
    if (drives.isEmpty())
        return chooseImage(parent);

    QDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("Rip Audio CD"));
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral("Optical drive:"), &dialog));
    auto* list = new QListWidget(&dialog);
    list->setObjectName(QStringLiteral("RipDrives"));
    list->addItems(drives);
    // The first drive is preselected, so OK alone picks it.
    list->setCurrentRow(0);
    layout->addWidget(list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QPushButton* image =
        buttons->addButton(QStringLiteral("Disc image…"), QDialogButtonBox::ActionRole);
    layout->addWidget(buttons);

    // Stays empty on Cancel or when the window is closed. The lambdas capture it by reference and
    // run only inside exec(), while it is still in scope.
    QString chosen;
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
        if (list->currentItem())
            chosen = list->currentItem()->text();
        dialog.accept();
    });
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    QObject::connect(list, &QListWidget::itemDoubleClicked, &dialog, [&](QListWidgetItem* item) {
        chosen = item->text();
        dialog.accept();
    });
    QObject::connect(image, &QPushButton::clicked, &dialog, [&] {
        const QString path = chooseImage(&dialog);
        // Cancelling the image dialog leaves the drive chooser open.
        if (!path.isEmpty()) {
            chosen = path;
            dialog.accept();
        }
    });
    dialog.exec();
    return chosen;
}

} // namespace kv
