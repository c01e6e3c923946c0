#pragma once

#include <QFileDialog>

namespace kv {

// The disc button's folder dialog. Disc images (.iso) are listed among the
// folders, and one chosen is the answer instead of a folder.
class DiscDialog : public QFileDialog {
    Q_OBJECT
public:
    explicit DiscDialog(QWidget* parent = nullptr);
    // The chosen folder or image.
    QString chosen() const;

protected:
    void accept() override;

private:
    static bool isImage(const QString& path);
    QString image_;
};

// Shows the dialog: the chosen folder or image, empty when cancelled.
QString chooseDiscFolder(QWidget* parent);

} // namespace kv
