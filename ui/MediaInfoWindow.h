#pragma once

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class QFrame;
class QFontMetricsF;

namespace kv {

class MediaInfoForm;

// The media information window (TMediaInfoForm): a tool strip on the left
// (open another file, save, send, copy), the report in a read-only memo,
// and the send panel over the memo. It mirrors MediaInfoForm and asks the
// user through the two dialogs it is given.
class MediaInfoWindow : public QDialog {
    Q_OBJECT
public:
    struct Dialogs {
        std::function<QStringList()> openFiles;                    // the add dialog's filter
        std::function<QString(const QString& suggested)> savePath; // "Text file|*.txt"
    };

    MediaInfoWindow(MediaInfoForm& form, Dialogs dialogs, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void mirror();
    void placeSendPanel();

    MediaInfoForm& form_;
    Dialogs dialogs_;
    QString shownMemo_;
    QPlainTextEdit* memo_ = nullptr;
    QFrame* sendPanel_ = nullptr;
    QLabel* sendLabel_ = nullptr;
    QLineEdit* emailEdit_ = nullptr;
    QPushButton* sendButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    QToolButton* openButton_ = nullptr;
    QToolButton* saveButton_ = nullptr;
    QToolButton* sendInfoButton_ = nullptr;
    QToolButton* copyButton_ = nullptr;
};

// The memo's tab stop distance: one at which each label's run of tabs ends
// at the third stop, so the colons line up in the memo's font (eight
// average characters when no distance does).
qreal alignedTabDistance(const QFontMetricsF& metrics, const QString& memoText);

// The save dialog's filter in Qt's form.
QString reportSaveFilter();

} // namespace kv
