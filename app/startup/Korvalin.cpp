/*
 * Builds the application core and holds it together: the settings file and run log in the
 * application folder, one shared context (ctx_) that every free function takes, the conversion
 * list, two process runners and the queue driver. The constructor creates the list, the runners
 * and the queue at once, and startUp later prepares the window, reads the settings in two halves
 * around the interface language, checks the tools and converts any files named on the command
 * line. Each runner's exit event reaches the queue's jobEnded, through cpTerminate or
 * cpATerminate, and the queue then decides what runs next. shutDown flushes the log, gives back
 * the clipboard, empties the list and destroys both runners.
 */
#include "app/startup/Korvalin.h"

#include "analysis/SampleButton.h"
#include "analysis/VideoAnalysis.h"
#include "app/Desktop.h"
#include "app/startup/LogHeader.h"
#include "app/startup/SiteLists.h"
#include "app/startup/SystemInfo.h"
#include "app/startup/ToolChecks.h"
#include "audio/AudioConversion.h"
#include "encoder/AudioArgs.h"
#include "encoder/LanguageNames.h"
#include "encoder/PictureOptions.h"
#include "encoder/Presets.h"
#include "encoder/Subtitles.h"
#include "encoder/VideoBitrate.h"
#include "jobs/QueueDriver.h"
#include "jobs/VideoJobEnd.h"
#include "jobs/archive/ArchiveSettings.h"
#include "jobs/archive/PasswordForm.h"
#include "jobs/runner/EncoderProgress.h"
#include "jobs/runner/ProcessRunner.h"
#include "list/ConversionList.h"
#include "list/ListOperations.h"
#include "list/SettingsSignature.h"
#include "list/VideoParam.h"

#include <QDir>
#include <QFile>

namespace kv {

// The file names are made by plain concatenation, so appFolder must end with a separator:
// "/opt/kv/" gives "/opt/kv/kv.ini" and "/opt/kv/log.txt". ctx_ is built from references to this
// object's own members.
Korvalin::Korvalin(QString appFolder, MessageSink& messages, Desktop& desktop)
    : settings_(appFolder + QStringLiteral("kv.ini")),
      log_(appFolder + QStringLiteral("log.txt")), ctx_{panel_, job_,  settings_,
                                                        log_,   lang_, messages} {
    // Member initialisers run before this body, so appFolder is moved only after settings_ and
    // log_ have used it.
    job_.AppFolder = std::move(appFolder);
    ctx_.desktop = &desktop;
    ctx_.mediaInfo = &mediaInfo_;
    // This lambda, like every hook set here, captures this and passes ctx_, so none of them may
    // outlive this object.
    ctx_.captureArchiveSettings = [this] { captureArchiveSettings(ctx_); };
    // The list and the queue exist from the start so that the window or
    // batch mode can connect to them before the start-up runs.
    list_ = std::make_unique<ConversionList>(panel_);
    ctx_.list = list_.get();
    // These three list hooks call the same steps that createRunners gives to the queue.
    list_->hooks.mainMediaInfoProc = [this] { mainMediaInfoProc(ctx_); };
    list_->hooks.analyseVideoFile = [this] { analyseVideoFile(ctx_); };
    list_->hooks.analyseAudioFile = [this] { analyseAudioFile(ctx_); };
    createRunners();
}

Korvalin::~Korvalin() = default;

// A copy is kept and passed on to the queue. queue_ already exists from the constructor, so this
// may be called at any time after construction.
void Korvalin::setOutcomeSink(JobOutcomeSink sink) {
    outcomeSink_ = std::move(sink);
    queue_->setOutcomeSink(outcomeSink_);
}

// Each call builds a new hook set. installHandlers, startUp and every click on the bitrate spin's
// arrows each build their own.
SettingsHooks Korvalin::settingsHooks() {
    SettingsHooks h;
    h.recapture = [this] { generalUpdateVideoSettings(ctx_); };
    h.fillAudioBitrateList = [this] { fillAudioBitrateList(panel_); };
    // enablingOnly chooses between only enabling the controls for the profile and filling the
    // whole panel from it.
    h.profilePreparation = [this](int profile, bool enablingOnly) {
        if (enablingOnly)
            applyProfileEnabling(panel_, profile);
        else
            applyProfilePanel(panel_, profile);
    };
    // The spin's bool argument is ignored: the rules are always recomputed from ctx_.
    h.originalBitrateSpin = [this](bool) { originalBitrateBoxRules(ctx_); };
    h.subtitleGroupEnabling = [this] { subtitleGroupClick(ctx_); };
    // The tune option is recomputed from the box's current index each time the box changes.
    h.tuneChanged = [this] { job_.pieces.TuneArgs = tuneOption(panel_.TuneBox.itemIndex()); };
    h.mixdownChanged = [this] { mixdownChange(ctx_); };
    return h;
}

// Creates the runners, records them in ctx_ and creates the queue with its steps. The queue is
// connected to this object and to the sample button.
void Korvalin::createRunners() {
    videoRunner_ = std::make_unique<ProcessRunner>();
    audioRunner_ = std::make_unique<ProcessRunner>();
    ctx_.videoRunner = videoRunner_.get();
    ctx_.audioRunner = audioRunner_.get();
    // The video runner hands each output line and whether it starts a new line to cpRead, which
    // reads the encoder's progress from it, and hands its exit code to videoJobEnded.
    videoRunner_->setEvents(
        {[this](const QString& line, bool startsOnNewLine) { cpRead(ctx_, line, startsOnNewLine); },
         [this](int exitCode) { videoJobEnded(exitCode); }});
    // The MP3 encoder's console output is not read.
    audioRunner_->setEvents({{}, [this](int exitCode) { audioJobEnded(exitCode); }});

    // The queue reaches the analysis and the list only through these steps.
    QueueSteps steps;
    steps.mainMediaInfoProc = [this] { mainMediaInfoProc(ctx_); };
    steps.analyseVideoFile = [this] { analyseVideoFile(ctx_); };
    steps.analyseAudioFile = [this] { analyseAudioFile(ctx_); };
    // An empty string stands for "no entry selected" (index below 0). Otherwise the result is the
    // selected record's settings signature.
    steps.selectedSignature = [this] {
        const int i = list_->selectedIndex();
        return i < 0 ? QString() : convertParametersToString(list_->record(i));
    };
    // Loads entry i's stored parameters into the context before that entry is processed.
    steps.applyEntry = [this](int i) { setVideoParam(ctx_, list_->record(i)); };
    queue_ = std::make_unique<QueueDriver>(ctx_, std::move(steps));
    // The queue's passFinished is re-emitted as this object's own signal.
    connect(queue_.get(), &QueueDriver::passFinished, this, &Korvalin::passFinished);
    // A sample would take over the pass's job: unavailable while it runs.
    connect(queue_.get(), &QueueDriver::entryStarted, this,
            [this] { panel_.MakeSampleBtn.setEnabled(false); });
    // A second connection to the same signal. Qt calls slots in the order they were connected, so
    // this one runs after the re-emitted signal.
    connect(queue_.get(), &QueueDriver::passFinished, this,
            [this] { panel_.MakeSampleBtn.setEnabled(true); });
}

// cpTerminate gets a way to rerun the video analysis and a way to hand the finished outcome to the
// queue.
void Korvalin::videoJobEnded(int exitCode) {
    VideoJobEndHooks hooks;
    hooks.analyseVideoFile = [this] { analyseVideoFile(ctx_); };
    hooks.finished = [this](const JobOutcome& outcome) { queue_->jobEnded(outcome); };
    cpTerminate(ctx_, exitCode, hooks);
}

// The audio end needs no analysis hook. Only the outcome goes back to the queue.
void Korvalin::audioJobEnded(int exitCode) {
    cpATerminate(ctx_, exitCode, [this](const JobOutcome& outcome) { queue_->jobEnded(outcome); });
}

void Korvalin::installHandlers() {
    installSettingsHandlers(ctx_, settingsHooks());
    wireListControls(ctx_);
    panel_.RoundBitrate.setHandler([this] { roundBitrateClick(panel_); });
    // The arrow handler builds a fresh hook set on each click.
    panel_.VBitrateSpin.setArrowHandler(
        [this] { kv::vBitrateSpinArrowClick(ctx_, settingsHooks()); });
    panel_.PlusLbl.setHandler([this] { plusLblClick(panel_); });
    panel_.ExternalSubEdit.setHandler([this] {
        externalSubEditChange(ctx_);
        generalUpdateVideoSettings(ctx_); // the field is part of the entry's record
    });
    // Both controls go through the queue's same convert-or-stop toggle.
    panel_.ConvertStopBtn.setHandler([this] { queue_->convertStopBtnClick(); });
    panel_.MainControlBoard.setHandler([this] { queue_->convertStopBtnClick(); });
}

// Returns false when the tool check fails. The site lists are still loaded in that case, but no
// command-line files are added or converted.
bool Korvalin::startUp(const QStringList& files) {
    // Run flags and the version.
    job_.AnalyseOnly = job_.SampleMode = job_.ResizeChosen = job_.LogDetails = false;
    // CurrentSource is emptied so that no earlier source is taken as the current job.
    job_.CurrentSource.clear();
    panel_.VersionLbl.setCaption(QStringLiteral("1.0.0.1"));
    // The window as designed: the stop button and the progress panels show
    // only while a job runs.
    for (Control* shownWhileWorking :
         {&panel_.ConvertStopBtn, &panel_.CPanel, &panel_.CProgressPnl, &panel_.AProgressPnl})
        shownWhileWorking->setVisible(false);

    // A new run log; kv.ini from its default text when missing.
    QFile::remove(job_.AppFolder + QStringLiteral("log.txt"));
    // The default text is written only when kv.ini is missing, so an existing file is kept as it
    // is.
    if (!QFile::exists(settings_.path()))
        SettingsFile::writeDefault(settings_.path(), defaultSettingsLines());
    // The log is cleared after its old file was removed, so the header is the first thing in it.
    log_.clear();
    writeLogHeader(log_, readSystemInfo());

    // The panels' items and handlers, then the first half of the settings.
    initialisePanelItems(panel_, languageNames(), languageCodes());
    // The handlers are installed after the panels' items are filled and before any setting is
    // read.
    installHandlers();
    // One hook set serves both halves of the settings reading.
    const SettingsHooks hooks = settingsHooks();
    readSettingsFirstHalf(ctx_, hooks);

    // The list buttons, the interface language, the size list.
    panel_.DeleteFileFromTheListBtn.setEnabled(true);
    panel_.DeleteAllFileFromTheListBtn.setEnabled(true);
    // applyStartupLanguage returns the language in use, and the second half of the settings
    // reading needs it.
    const QString language = applyStartupLanguage(
        ctx_, job_.AppFolder + QStringLiteral("languages"), localeLanguageName());
    panel_.ResizeBox.setItemIndex(0);

    // The rest of the settings: they need the interface language.
    readSettingsSecondHalf(ctx_, hooks, language);

    // The tool folder.
    const bool toolsOk = checkTools(
        ctx_, [this] { return mediaInfo_.load(MediaInfoLibrary::pathIn(job_.AppFolder)); },
        /*ripperAvailable=*/true);

    // The supported-site lists.
    loadSiteLists(panel_, job_.AppFolder + QStringLiteral("lib/"));
    if (!toolsOk)
        return false;

    // The other windows' creation handlers.
    job_.CutStartTime = job_.CutStopTime = QStringLiteral("00:00:00");
    // The cut times are set to zero before the password window's creation step runs.
    passwordFormCreate(ctx_);

    // Files named on the command line are converted at once.
    addCommandLineFiles(ctx_, files);
    // The queue starts only when the command line actually added an entry.
    if (!list_->isEmpty())
        queue_->processNextFile();
    return true;
}

// The log is synced first, so it is on disk before the list and the runners are torn down.
void Korvalin::shutDown() {
    log_.syncFile();
    // The clipboard is touched only when this program took text from it, and the taken text is
    // passed along for the comparison.
    if (ctx_.desktop && !job_.TakenClipboardText.isEmpty())
        ctx_.desktop->clearClipboardIfStill(job_.TakenClipboardText);
    if (list_)
        clearConversionList(ctx_);
    // Our own tools end with the program: their runners stop and reap them.
    videoRunner_.reset();
    audioRunner_.reset();
    // Nulling the pointers keeps ctx_ users (CdRip checks them) from reaching destroyed runners.
    ctx_.videoRunner = ctx_.audioRunner = nullptr;
}

void Korvalin::addFilesChosen(const QStringList& files) {
    openAndAddFiles(ctx_, files);
}

// Returns false and starts nothing when the list is empty. DiscJob is cleared in either case.
bool Korvalin::convertBtnClick() {
    job_.DiscJob = false;
    if (list_->isEmpty())
        return false;
    queue_->processNextFile();
    return true;
}

void Korvalin::convertFilesChosen(const QStringList& files) {
    openAndAddFiles(ctx_, files);
    // The queue starts when the list holds any entry, including entries added earlier.
    if (!list_->isEmpty())
        queue_->processNextFile();
}

void Korvalin::filesDropped(const QStringList& paths, bool overList) {
    // dropFiles decides, through startQueue, whether a drop also starts converting.
    if (dropFiles(ctx_, paths, overList).startQueue)
        queue_->processNextFile();
}

void Korvalin::outputFolderChosen(bool audio, const QString& folder) {
    chooseOutputFolder(ctx_, audio, folder);
}

void Korvalin::externalSubtitleChosen(const QString& path) {
    browseExternalSubBtnClick(ctx_, path);
}

void Korvalin::sampleFileChosen(const QString& file) {
    makeSampleBtnClick(ctx_, file);
}

} // namespace kv
