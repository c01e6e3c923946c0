#pragma once

#include "app/MessageSink.h"
#include "cut/CutForm.h"
#include "cut/widgets/MediaCutPlayer.h"

#include <QDialog>
#include <QTimer>

class QVideoWidget;

namespace kv {

struct AppContext;

// TCutWindow: a black dialog, always on top, that previews a list entry and
// mirrors the cut window's controls (CutForm). Closing it by its title bar
// stores nothing and stops the playback.
class CutWindow : public QDialog {
    Q_OBJECT
public:
    static constexpr int kClientWidth = 738;
    static constexpr int kClientHeight = 513;

    explicit CutWindow(AppContext& ctx, QWidget* parent = nullptr);

    CutForm& form() { return form_; }
    MediaCutPlayer& player() { return player_; }
    QVideoWidget* videoWidget() const { return video_; }

    // Centred on the main window, modal; returns at once.
    void showModally();

protected:
    // The title bar's close and Escape end here.
    void reject() override;

private:
    class Refusals : public MessageSink {
    public:
        void show(const QString& text, Icon icon) override;
        QWidget* parent = nullptr;
    };

    void build();
    void addShortcuts();

    Refusals refusals_;
    MediaCutPlayer player_;
    CutForm form_;
    QTimer timer1_;
    QVideoWidget* video_ = nullptr;
};

} // namespace kv
