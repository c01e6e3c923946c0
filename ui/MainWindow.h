#pragma once

#include "ui/shell/WindowShell.h"

#include <QPoint>
#include <QWidget>

#include <memory>
#include <optional>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

namespace kv {

class PanelModel;
class ShellAnimator;

// The main window: a frameless face of 423 x 509 with the round convert
// button; the settings panels widen it to the right, the list rises from
// the bottom (the rules are in shell::WindowShell). Widgets only mirror the
// panel-state model.
class MainWindow : public QWidget {
    Q_OBJECT
public:
    explicit MainWindow(PanelModel& panel, QWidget* parent = nullptr);
    ~MainWindow() override;

    shell::WindowShell& shell() { return shell_; }
    // The set-up buttons and the list handle run the slides.
    void installShellHandlers();
    // CentreOnWorkArea.
    void centreOnWorkArea();
    // The one line that tells how the last pass went; `folder` is offered
    // to be opened (none when empty).
    void showPassSummary(const QString& line, const QString& folder);
    // A short word on what the last click did, in the hint line for a few
    // seconds (empty: back to the hint).
    void showNotice(const QString& text);

Q_SIGNALS:
    void filesDropped(const QStringList& paths, bool overList);
    void listDoubleClicked();
    void openFolderRequested(const QString& folder);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QWidget* make(class Control& c, QWidget* parent);
    void buildFace();
    void buildProgressPanels();
    void buildVideoPanel();
    void buildAudioPanel();
    void buildListPanel();
    void buildHiddenControls();
    void setTabOrder();
    void applyGeometry();
    void followProgress();
    void followStateHints();
    void followHintLine();
    bool overList(const QPoint& at) const;
    // Lights up what a drop at `at` goes to (nothing when none).
    void showDropTarget(std::optional<QPoint> at);
    void nameSettingsPanels();

    PanelModel& panel_;
    shell::WindowShell shell_;
    ShellAnimator* animator_ = nullptr;
    QWidget* fileList_ = nullptr;
    QWidget* convertButton_ = nullptr;
    QWidget* board_ = nullptr;
    QWidget* videoPanel_ = nullptr;
    QWidget* audioPanel_ = nullptr;
    QWidget* listPanel_ = nullptr;
    QWidget* listHandle_ = nullptr;
    QWidget* closeButton_ = nullptr;
    QWidget* minimizeButton_ = nullptr;
    QWidget* donateButton_ = nullptr;
    QWidget* plusLabel_ = nullptr;
    QProgressBar* progressBar_ = nullptr;
    QLabel* summary_ = nullptr;
    QLabel* hintLine_ = nullptr;
    QTimer* noticeTimer_ = nullptr;
    QString notice_;
    QPushButton* openFolder_ = nullptr;
    QString summaryFolder_;
    QPoint dragOffset_;
    bool dragging_ = false;
};

} // namespace kv
