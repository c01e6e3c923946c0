/*
 * Drives a dialog for marking the start and end time of one file while it plays. The start and
 * stop fields are set up from the panel's controls, and the player is shared with the caller. A
 * periodic timer1Timer call moves the timeline and copies the play position into each field that
 * is not locked, where locked simply means the field is disabled; the lock images and the set-here
 * buttons change that state. okBtnClick reads both fields, refuses ranges the encoder could not
 * use, and otherwise stores them in the session and applies them to the selected entry. Player
 * problems come back through a listener that shows or hides a notice.
 */
#include "cut/CutForm.h"

#include "app/AppContext.h"
#include "app/Language.h"
#include "app/LanguageTextNumbers.h"
#include "app/MessageSink.h"
#include "cut/CutPlayer.h"
#include "cut/FileLabel.h"
#include "cut/TimeMask.h"
#include "encoder/OutputName.h"
#include "list/VideoParam.h"
#include "state/JobState.h"
#include "state/PanelModel.h"
#include "state/WindowSession.h"

#include <QtMath>

namespace kv {

namespace {

const QString kNoTime = QStringLiteral("00:00:00");

// The confirmed form of a field: every blank of its read-back text as "0".
QString confirmedTime(const Control& field) {
    // Blanks left in a partly typed field count as zeros, so the refusal checks and the stored
    // times see one fixed form.
    return maskedTimeText(field.text()).replace(QLatin1Char(' '), QLatin1Char('0'));
}

// Rounds to the nearest second: 1499 ms gives 1, 1500 gives 2.
qint64 wholeSeconds(qint64 ms) {
    return qRound64(double(ms) / 1000.0);
}

} // namespace

// StartEdit, StopEdit and OkBtn are initialized from the panel's controls; every handler captures
// this, so the controls call back into this form.
CutForm::CutForm(AppContext& ctx, CutPlayer& player, MessageSink& refusals)
    : StartEdit(ctx.panel.StartEdit), StopEdit(ctx.panel.StopEdit), OkBtn(ctx.panel.OkBtn),
      ctx_(ctx), player_(player), refusals_(refusals) {
    btStart.setCaption(QStringLiteral("Start"));
    btPause.setCaption(QStringLiteral("Pause"));
    OkBtn.setCaption(QStringLiteral("Ok"));
    StartImg.setHint(QStringLiteral("Lock the start time"));
    StopImg.setHint(QStringLiteral("Lock the end time"));
    btSetStart.setCaption(QStringLiteral("Set start here"));
    btSetEnd.setCaption(QStringLiteral("Set end here"));
    PositionLbl.setCaption(kNoTime + QStringLiteral(" / ") + kNoTime);
    btSetStart.setHandler([this] { setStartHereClick(); });
    btSetEnd.setHandler([this] { setEndHereClick(); });
    PlayerNotice.setVisible(false);
    tbTimeline.setRange(0, 0);
    btStart.setHandler([this] { btStartClick(); });
    btPause.setHandler([this] { btPauseClick(); });
    StartImg.setHandler([this] { startImgClick(); });
    StopImg.setHandler([this] { stopImgClick(); });
    tbTimeline.setHandler([this] { tbTimelineChange(); });
    player_.setProblemListener([this](const QString& text) { playerProblem(text); });
}

void CutForm::formCreate() {
    caption_ = cutFormCaption(ctx_.lang);
    if (caption_.isEmpty())
        caption_ = QStringLiteral("Set start and end time");
    // Both session times start as 00:00:00, which the selected entry does not take over until
    // okBtnClick stores other times.
    ctx_.session->CutStartTime = kNoTime;
    ctx_.session->CutStopTime = kNoTime;
    SelFileLabel.setCaption(ctx_.lang.text(LangSection::VCPANEL, vcpanel_text::kNoFileSelected));
}

void CutForm::setCutFile(const QString& file) {
    cutFile_ = file;
    // sourceSeconds_ comes from the job's CutStopText; 0 turns off the end-of-video check in
    // refusal.
    sourceSeconds_ = timeTextSeconds(ctx_.job.facts.CutStopText);
    SelFileLabel.setCaption(cutFileLabelText(file));
}

void CutForm::btStartClick() {
    // A non-blank start field means playback was already opened, so the button only resumes it.
    if (!timeFieldIsBlank(StartEdit.text())) {
        player_.resume();
        return;
    }
    setLocked(StartEdit, StartImg, false);
    setLocked(StopEdit, StopImg, false);
    PlayerNotice.setVisible(false);
    player_.open(cutFile_);
    player_.play();
    // timerSwitch_ is called on the first start only, and only when set.
    if (!timerOn_) {
        timerOn_ = true;
        if (timerSwitch_)
            timerSwitch_();
    }
}

void CutForm::btPauseClick() {
    player_.pause();
}

void CutForm::timer1Timer() {
    // While refreshing_ is set, tbTimelineChange ignores the timeline updates below, so a refresh
    // never seeks the player.
    refreshing_ = true;
    const qint64 position = wholeSeconds(player_.positionMs());
    const qint64 duration = wholeSeconds(player_.durationMs());
    tbTimeline.setRange(0, double(duration));
    tbTimeline.setValue(double(position));
    PositionLbl.setCaption(secondsToTimeText(position) + QStringLiteral(" / ") +
                           secondsToTimeText(duration));
    // Unlocked fields follow the picture; with both unlocked they show the same time, which
    // okBtnClick treats as nothing marked.
    if (!startLocked())
        StartEdit.setText(secondsToTimeText(position));
    if (!stopLocked())
        StopEdit.setText(secondsToTimeText(position));
    refreshing_ = false;
}

void CutForm::tbTimelineChange() {
    // The timeline counts whole seconds: a value of 75 seeks to 75000 ms.
    if (!refreshing_)
        player_.setPositionMs(qint64(tbTimeline.value()) * 1000);
}

void CutForm::startImgClick() {
    setLocked(StartEdit, StartImg, !startLocked());
}

void CutForm::stopImgClick() {
    setLocked(StopEdit, StopImg, !stopLocked());
}

void CutForm::setStartHereClick() {
    StartEdit.setText(secondsToTimeText(wholeSeconds(player_.positionMs())));
    setLocked(StartEdit, StartImg, true);
}

void CutForm::setEndHereClick() {
    StopEdit.setText(secondsToTimeText(wholeSeconds(player_.positionMs())));
    setLocked(StopEdit, StopImg, true);
}

bool CutForm::startLocked() const {
    // Locked means only that the field is disabled; setLocked keeps the image's checked state in
    // step.
    return !StartEdit.enabled();
}

bool CutForm::stopLocked() const {
    return !StopEdit.enabled();
}

void CutForm::setLocked(Control& field, Control& image, bool locked) {
    field.setEnabled(!locked);
    image.setChecked(locked);
    // The hint says what a click does now.
    const bool start = &image == &StartImg;
    if (locked)
        image.setHint(start ? QStringLiteral("Unlock the start time")
                            : QStringLiteral("Unlock the end time"));
    else
        image.setHint(start ? QStringLiteral("Lock the start time")
                            : QStringLiteral("Lock the end time"));
}

QString CutForm::refusal(const QString& start, const QString& stop) const {
    // Stored unchecked, such times would give the encoder an empty or
    // negative range.
    const int s0 = timeTextSeconds(start);
    const int s1 = timeTextSeconds(stop);
    // An end of zero skips the order check. Example: start 00:01:00 and end 00:00:30 give 30 <=
    // 60, which is refused.
    if (s1 != 0 && s1 <= s0)
        return QStringLiteral("The end time %2 is not after the start time %1. "
                              "Please correct the times.")
            .arg(start, stop);
    // With a 600-second source a start of 00:10:00 is refused, since 600 >= 600.
    if (sourceSeconds_ > 0 && s0 >= sourceSeconds_)
        return QStringLiteral("The start time %1 (end time %2) is not before the end of the "
                              "video at %3. Please correct the times.")
            .arg(start, stop, secondsToTimeText(sourceSeconds_));
    return {};
}

// Returns true when the dialog may close, and false to keep it open after the refusal is shown.
bool CutForm::okBtnClick() {
    const QString start = confirmedTime(StartEdit);
    const QString stop = confirmedTime(StopEdit);
    // Both fields followed the picture to one time: nothing was marked.
    if (!startLocked() && !stopLocked() && start == stop) {
        player_.stop();
        return true;
    }
    if (const QString refused = refusal(start, stop); !refused.isEmpty()) {
        refusals_.show(refused, MessageSink::Icon::Error);
        return false;
    }
    // Times reach the session only after both checks pass.
    player_.stop();
    ctx_.session->CutStartTime = start;
    ctx_.session->CutStopTime = stop;
    // The selected entry takes over each time that is not "00:00:00".
    generalUpdateVideoSettings(ctx_);
    return true;
}

void CutForm::closeWithoutStoring() {
    player_.stop();
}

void CutForm::playOrPause() {
    if (player_.isPlaying())
        btPauseClick();
    else
        btStartClick();
}

void CutForm::seekBy(qint64 seconds) {
    const qint64 duration = player_.durationMs();
    qint64 target = player_.positionMs() + seconds * 1000;
    // Clamped to 0..duration; while the duration is unknown (0) only the lower bound applies. From
    // 5000 ms, seconds of -10 gives -5000, clamped to 0.
    target = qMax<qint64>(0, duration > 0 ? qMin(target, duration) : target);
    player_.setPositionMs(target);
}

void CutForm::seekToStart() {
    player_.setPositionMs(0);
}

void CutForm::seekToEnd() {
    // Without a known duration there is no end to seek to, so nothing happens.
    if (player_.durationMs() > 0)
        player_.setPositionMs(player_.durationMs());
}

void CutForm::playerProblem(const QString& text) {
    // Empty text clears the caption and hides the notice.
    PlayerNotice.setCaption(
        text.isEmpty() ? QString() : text + QStringLiteral(" The times can still be typed."));
    PlayerNotice.setVisible(!text.isEmpty());
}

} // namespace kv
