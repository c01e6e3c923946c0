/*
 * Rips an audio CD or disc image to MP3 at 128 kbit/s through a RipJob. convertAudioCDBtnClick
 * checks the source and records it in state_. ripAudioCD then fixes the output folder, reads the
 * tracks, plans one album file or one file per track and starts the job. The job's progress and
 * finished signals come back to ripProgress and ripEnded, which update the audio panel, log the
 * end and emit this object's own signals. Only one rip runs at a time, and ripping() is the guard.
 */
#include "audio/CdRip.h"

#include "app/AppContext.h"
#include "app/Desktop.h"
#include "app/EntryPath.h"
#include "app/Language.h"
#include "app/LanguageTextNumbers.h"
#include "app/MessageSink.h"
#include "app/ProgramHome.h"
#include "app/RunLog.h"
#include "audio/RipNames.h"
#include "encoder/OutputName.h"
#include "jobs/VideoJobEnd.h"
#include "jobs/runner/EncoderProgress.h"
#include "jobs/runner/ToolRunner.h"
#include "state/JobState.h"
#include "state/PanelModel.h"
#include "state/WindowSession.h"

#include <QDir>
#include <QFileInfo>
#include <QThread>

namespace kv {

namespace {

// Both modes always encode at 128 kbit/s, whatever the audio panel says.
const QStringList kLameBitrate = {QStringLiteral("-b"), QStringLiteral("128"), QStringLiteral("-")};

// Text for the run log only. The real arguments come from kLameBitrate and the RipPlan.
QString commandText(const QString& appFolder, const QString& output) {
    return appFolder + QStringLiteral("lib/lame -b 128 - \"") + output + QLatin1Char('"');
}

} // namespace

// listDrives defaults to the system's optical drives and may be replaced. maxEncoders is never
// below one.
CdRip::CdRip(AppContext& ctx, QObject* parent)
    : QObject(parent), listDrives(&CdDisc::opticalDrives),
      maxEncoders(qMax(1, QThread::idealThreadCount())), ctx_(ctx) {
    ctx_.panel.AProgress.setRange(0, 100);
    ctx_.panel.AProgressLbl.setCaption(QStringLiteral("0% - 0%"));
}

CdRip::~CdRip() = default;

// False while no job exists.
bool CdRip::ripping() const {
    return job_ && job_->running();
}

// The list is stored in state_, because convertAudioCDBtnClick looks sources up in it. With no
// listDrives it is empty.
const QStringList& CdRip::enumarateDrives() {
    state_.ComboBoxDrives = listDrives ? listDrives() : QStringList();
    return state_.ComboBoxDrives;
}

bool CdRip::isAudioCD(const QString& source) {
    const std::unique_ptr<CdDisc> disc = CdDisc::open(source);
    return disc && disc->hasAudio();
}

bool CdRip::convertAudioCDBtnClick(const QString& source) {
    // Refused while a rip runs, so a running job_ is never replaced.
    if (ripping())
        return false;
    ctx_.job.DiscJob = false;
    ctx_.log.writeFile();
    if (source.isEmpty()) {
        // The "no drives" message appears only when no drive is known. An empty choice alongside
        // known drives returns silently.
        if (state_.ComboBoxDrives.isEmpty())
            ctx_.messages.show(QStringLiteral("No optical drives found!"),
                               MessageSink::Icon::Error);
        return false;
    }
    if (!isAudioCD(source)) {
        ctx_.messages.show(ctx_.lang.text(LangSection::SPANEL, spanel_text::kNotAnAudioCd));
        return false;
    }
    state_.CDDriveRoot = source;
    // A drive may be named through a link (/dev/cdrom for /dev/sr0).
    const auto sameFile = [](const QString& a, const QString& b) {
        const QString ca = QFileInfo(a).canonicalFilePath();
        return a == b || (!ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath());
    };
    // The first entry naming the same file wins. index stays -1 when none matches.
    qsizetype index = -1;
    for (qsizetype i = 0; i < state_.ComboBoxDrives.size() && index < 0; ++i)
        if (sameFile(state_.ComboBoxDrives[i], source))
            index = i;
    // An image is an entry of the chooser like a drive.
    if (index < 0 && QFileInfo(source).isFile()) {
        state_.ComboBoxDrives.append(source);
        index = state_.ComboBoxDrives.size() - 1;
    }
    // The index and the log lines need a match, but ripAudioCD runs either way.
    if (index >= 0) {
        state_.CDDriveIndex = int(index);
        ctx_.log.add(QStringLiteral(" Convert Full Audio CD"));
        ctx_.log.add(QStringLiteral(" Audio CD drive: ") + state_.CDDriveRoot);
    }
    ripAudioCD();
    // True only if ripAudioCD left a running job.
    return ripping();
}

void CdRip::ripAudioCD() {
    JobState& job = ctx_.job;
    PanelModel& panel = ctx_.panel;
    // These flags are set on the shared job state before the rip is planned.
    job.AnalyseOnly = true;
    job.AddButtonUsed = true;
    if (ctx_.session) {
        ctx_.session->OnlinePending = false;
        ctx_.session->ResizeChosen = false;
    }
    if (setBusyCursor)
        setBusyCursor(true);
    // The rip's folder is its own, fixed now: never what another job left
    // behind, and not changed by a conversion started during the rip. Without
    // an audio folder it is the home's music folder (downloads/ beside a
    // portable program).
    state_.RipFolder = job.AudioOutputFolder.isEmpty() ? programHomeFor(job.AppFolder).musicFolder
                                                       : folderWithSlash(job.AudioOutputFolder);
    // Creates the folder and any missing parents.
    QDir().mkpath(state_.RipFolder);

    const std::unique_ptr<CdDisc> disc = CdDisc::open(state_.CDDriveRoot);
    const std::vector<CdTrack> tracks = disc ? disc->audioTracks() : std::vector<CdTrack>();
    if (tracks.empty()) {
        // The disc went between the check and now: nothing would be ripped,
        // and an empty rip must not look like a finished one.
        if (setBusyCursor)
            setBusyCursor(false);
        ctx_.messages.show(ctx_.lang.text(LangSection::SPANEL, spanel_text::kNotAnAudioCd));
        return;
    }
    RipPlan plan;
    plan.source = state_.CDDriveRoot;
    plan.encoder = job.AppFolder + QStringLiteral("lib/lame");
    plan.maxEncoders = maxEncoders;
    // Three random characters set rip names apart, next to the six used for conversions.
    const auto random = [] { return randomGenerator(3); };
    // Item 0 is album mode: one file holding every track, tagged with the disc's title and
    // performer.
    if (panel.ARippingModeBox.itemIndex() == 0) {
        state_.RipOutputName = albumRipName(
            state_.RipFolder, [this] { return ripDateText(clock(), QLocale()); }, random);
        // "{o}" is the output placeholder in the encoder arguments, which is why the per-track log
        // line shows it literally.
        plan.encoderArguments = kLameBitrate + QStringList{QStringLiteral("{o}")};
        RipFile file;
        file.path = state_.RipOutputName;
        file.tracks = tracks;
        file.tags.album = disc->albumTitle();
        file.tags.title = file.tags.album;
        file.tags.artist = disc->albumPerformer();
        plan.files.push_back(file);
        ctx_.log.add(QStringLiteral(" Audio CD mode: Album mode"));
        ctx_.log.add(QStringLiteral(" Saved name: ") + state_.RipOutputName);
        ctx_.log.add(QStringLiteral(" Command line: ") +
                     commandText(job.AppFolder, state_.RipOutputName));
        ctx_.log.event(QStringLiteral("Ripping..."));
    } else {
        std::vector<int> numbers;
        for (const CdTrack& t : tracks)
            numbers.push_back(t.number);
        state_.RipOutputName = tracksRipPrefix(state_.RipFolder, numbers, random);
        plan.encoderArguments = kLameBitrate + QStringList{QStringLiteral("{o}")};
        ctx_.log.add(QStringLiteral(" Audio CD mode: Multiple tracks mode"));
        ctx_.log.add(QStringLiteral(" Saved name modell: ") + state_.RipOutputName);
        ctx_.log.add(QStringLiteral(" Command line: ") +
                     commandText(job.AppFolder, QStringLiteral("{o}")));
        ctx_.log.event(QStringLiteral("Ripping..."));
        ctx_.log.writeFile();
        // One file per track, named from the prefix and the track number.
        for (const CdTrack& t : tracks) {
            RipFile file;
            file.path = trackRipName(state_.RipOutputName, t.number);
            file.tracks = {t};
            file.tags.track = t.number;
            file.tags.title = t.title;
            // A track without its own performer takes the album performer.
            file.tags.artist = t.performer.isEmpty() ? disc->albumPerformer() : t.performer;
            file.tags.album = disc->albumTitle();
            plan.files.push_back(file);
            ctx_.log.add(QStringLiteral(" Add track: ") + file.path);
        }
    }
    ctx_.log.writeFile();
    // The number of planned files, set before the job starts.
    fileCount_ = int(plan.files.size());

    panel.AProgress.setValue(0);
    panel.AProgressLbl.setCaption(QStringLiteral("0% - 0%"));
    panel.AProgressPnl.setVisible(true);
    panel.ConvertAudioCDBtn.setEnabled(false);

    // The job starts from a fresh plan and the signal connections are made before start().
    job_ = std::make_unique<RipJob>(std::move(plan));
    connect(job_.get(), &RipJob::progress, this, &CdRip::ripProgress);
    connect(job_.get(), &RipJob::fileWritten, this, &CdRip::fileWritten);
    connect(job_.get(), &RipJob::finished, this, &CdRip::ripEnded);
    job_->start();
}

// Example: 40 and 75 set the bar to 75 and the label to "40% - 75%". The same text is re-emitted
// as progress.
void CdRip::ripProgress(int trackPercent, int discPercent) {
    PanelModel& panel = ctx_.panel;
    panel.AProgress.setValue(discPercent);
    const QString text = QString::number(trackPercent) + QStringLiteral("% - ") +
                         QString::number(discPercent) + QLatin1Char('%');
    panel.AProgressLbl.setCaption(text);
    Q_EMIT progress(text);
}

void CdRip::ripStopBtnClick() {
    // Cancelling is asked of the job. The panel is hidden at once, and ripEnded still follows
    // through the finished signal.
    if (job_)
        job_->cancel();
    ctx_.panel.AProgressPnl.setVisible(false);
}

void CdRip::ripEnded(const RipResult& result) {
    if (setBusyCursor)
        setBusyCursor(false);
    // The completion step of a conversion, for a rip: the window back to
    // idle and the end logged. The rip's own files are judged by the rip
    // (a written file was read whole and encoded by a lame that ended
    // cleanly); no other job's file is archived, deleted or judged here.
    if (ctx_.desktop)
        ctx_.desktop->restoreWindow();
    ctx_.log.event(QStringLiteral("CONVERT FINISHED."));
    ctx_.log.add(RunLog::endSeparator());
    PanelModel& panel = ctx_.panel;
    panel.ConvertBtn.setVisible(true);
    panel.ConvertStopBtn.setVisible(false);
    panel.CPanel.setVisible(false);
    panel.ConvertBtn.setEnabled(true);
    panel.AProgressPnl.setVisible(false);
    panel.ConvertAudioCDBtn.setEnabled(true);
    // A conversion started meanwhile keeps its own state.
    const bool converting = (ctx_.videoRunner && ctx_.videoRunner->running()) ||
                            (ctx_.audioRunner && ctx_.audioRunner->running());
    if (!converting)
        resetWindowAfterJob(ctx_);
    // The folder opens only when the rip wrote at least one file.
    if (!result.written.isEmpty() && ctx_.desktop)
        ctx_.desktop->openFolder(state_.RipFolder);
    ctx_.log.add(RunLog::endSeparator());
    ctx_.log.writeFile();
    Q_EMIT ripFinished(result);
}

} // namespace kv
