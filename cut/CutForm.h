#pragma once

#include "state/Control.h"

#include <QString>

#include <functional>

namespace kv {

struct AppContext;
class CutPlayer;
class MessageSink;

// The cut window's logic (TCutWindow): the file label, the track bar, the
// buttons, the two lock images and the refresh, over the start and end
// fields and the OK button of the panel model. The window only mirrors
// these controls and runs the refresh timer when `timerOn` says so.
class CutForm {
public:
    // `refusals` shows the messages of a refused OK (the window's own
    // message boxes, so they stand above it).
    CutForm(AppContext& ctx, CutPlayer& player, MessageSink& refusals);
    CutForm(const CutForm&) = delete;
    CutForm& operator=(const CutForm&) = delete;

    // FormCreate: caption, both confirmed times "00:00:00".
    void formCreate();
    // The list's double click hands over the entry to preview.
    void setCutFile(const QString& file);
    const QString& cutFile() const { return cutFile_; }
    const QString& caption() const { return caption_; }

    void btStartClick();
    void btPauseClick();
    // One refresh of Timer1.
    void timer1Timer();
    void tbTimelineChange();
    void startImgClick();
    void stopImgClick();
    // "Set start here" / "Set end here": the field takes the player's
    // position and is locked there.
    void setStartHereClick();
    void setEndHereClick();
    // OK: true when the window is to close, with the times stored (or with
    // nothing stored when neither field is locked and both show one time:
    // nothing was marked to cut); false when they were refused (a message
    // says why) and it stays open.
    bool okBtnClick();
    // Closed by the title bar or Escape: stores nothing, and the sound stops
    // with the picture instead of playing on behind a hidden window.
    void closeWithoutStoring();

    // Keyboard: Space, Left/Right (five seconds), Home, End.
    void playOrPause();
    void seekBy(qint64 seconds);
    void seekToStart();
    void seekToEnd();

    bool timerOn() const { return timerOn_; }
    // Told when Timer1 is switched on (it is never switched off).
    void setTimerSwitch(std::function<void()> switchOn) { timerSwitch_ = std::move(switchOn); }

    bool startLocked() const;
    bool stopLocked() const;

    Control SelFileLabel{QStringLiteral("SelFileLabel"), Control::Kind::Label};
    Control tbTimeline{QStringLiteral("tbTimeline"), Control::Kind::SpinEdit};
    Control btStart{QStringLiteral("btStart"), Control::Kind::Button};
    Control btPause{QStringLiteral("btPause"), Control::Kind::Button};
    // Checked while its field is locked.
    Control StartImg{QStringLiteral("StartImg"), Control::Kind::Image};
    Control StopImg{QStringLiteral("StopImg"), Control::Kind::Image};
    // The position and the duration as text beside the track bar.
    Control PositionLbl{QStringLiteral("PositionLbl"), Control::Kind::Label};
    Control btSetStart{QStringLiteral("btSetStart"), Control::Kind::Button};
    Control btSetEnd{QStringLiteral("btSetEnd"), Control::Kind::Button};
    // Shown instead of a silent black picture when the player cannot play.
    Control PlayerNotice{QStringLiteral("PlayerNotice"), Control::Kind::Label};
    Control& StartEdit;
    Control& StopEdit;
    Control& OkBtn;

private:
    void setLocked(Control& field, Control& image, bool locked);
    void playerProblem(const QString& text);
    QString refusal(const QString& start, const QString& stop) const;

    AppContext& ctx_;
    CutPlayer& player_;
    MessageSink& refusals_;
    QString caption_;
    QString cutFile_;
    int sourceSeconds_ = 0; // the analysis' duration of the cut file
    bool timerOn_ = false;
    bool refreshing_ = false;
    std::function<void()> timerSwitch_;
};

} // namespace kv
