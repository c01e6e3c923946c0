#pragma once

#include <QObject>
#include <QString>

class QListWidget;

namespace kv {

// Writes a line of help in an empty list ("Drop files here or press +"),
// so that a newcomer sees what the empty box is for.
class EmptyListHint : public QObject {
    Q_OBJECT
public:
    EmptyListHint(QListWidget* list, QString text);

    const QString& text() const { return text_; }
    void setText(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QListWidget* list_;
    QObject* viewport_;
    QString text_;
};

} // namespace kv
