#include "ui/DiscDialog.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QPushButton>
#include <QTimer>

namespace kv {

DiscDialog::DiscDialog(QWidget* parent) : QFileDialog(parent) {
    // Qt's own dialog: the platform's folder dialogs list no files.
    setOption(QFileDialog::DontUseNativeDialog);
    setFileMode(QFileDialog::Directory);
    setOption(QFileDialog::ShowDirsOnly, false);
    setNameFilter(tr("Disc images (*.iso *.ISO)"));
    // The dialog greys its choose button for a file; an image may be chosen.
    connect(this, &QFileDialog::currentChanged, this, [this](const QString& path) {
        if (!isImage(path))
            return;
        QTimer::singleShot(0, this, [this] {
            auto* buttons = findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
            if (buttons && buttons->button(QDialogButtonBox::Open))
                buttons->button(QDialogButtonBox::Open)->setEnabled(true);
        });
    });
}

bool DiscDialog::isImage(const QString& path) {
    const QFileInfo info(path);
    return info.isFile() && info.suffix().compare(QLatin1String("iso"), Qt::CaseInsensitive) == 0;
}

QString DiscDialog::chosen() const {
    if (!image_.isEmpty())
        return image_;
    const QStringList files = selectedFiles();
    return files.isEmpty() ? QString() : files.first();
}

void DiscDialog::accept() {
    // A folder dialog refuses a file; an image is the one file it takes.
    const QStringList files = selectedFiles();
    if (files.size() == 1) {
        const QFileInfo info(files.first());
        if (info.isFile() &&
            info.suffix().compare(QLatin1String("iso"), Qt::CaseInsensitive) == 0) {
            image_ = info.absoluteFilePath();
            QDialog::accept();
            return;
        }
    }
    image_.clear();
    QFileDialog::accept();
}

QString chooseDiscFolder(QWidget* parent) {
    DiscDialog dialog(parent);
    return dialog.exec() == QDialog::Accepted ? dialog.chosen() : QString();
}

} // namespace kv
