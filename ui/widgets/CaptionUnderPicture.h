#pragma once

#include <QObject>
#include <QString>

class QPushButton;

namespace kv {

// Paints a pictured push button with a short caption under its picture, so
// that a newcomer reads what it does. The button keeps its background, its
// states and its picture; the caption is its own text when it has one (the
// language table's caption), else `fallback`.
class CaptionUnderPicture : public QObject {
    Q_OBJECT
public:
    // Beside: for a button too low for two lines (the list's handle).
    enum class Placement { Under, Beside };
    CaptionUnderPicture(QPushButton* button, QString fallback,
                        Placement placement = Placement::Under);

    void setFallback(const QString& fallback);
    // The caption drawn now.
    QString caption() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void paint();

    QPushButton* button_;
    QString fallback_;
    Placement placement_;
};

} // namespace kv
