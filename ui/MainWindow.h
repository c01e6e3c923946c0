#pragma once

#include <QWidget>

class QTabWidget;

namespace kv {

class PanelModel;

// The main window: every named control of the panel-state model, laid out
// plainly in its panels. Widgets only mirror the model.
class MainWindow : public QWidget {
    Q_OBJECT
public:
    explicit MainWindow(PanelModel& panel, QWidget* parent = nullptr);

Q_SIGNALS:
    void filesDropped(const QStringList& paths, bool overList);
    void listDoubleClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void nameTabs();

    PanelModel& panel_;
    QTabWidget* tabs_ = nullptr;
    QWidget* fileList_ = nullptr;
    QWidget* convertButton_ = nullptr;
};

} // namespace kv
