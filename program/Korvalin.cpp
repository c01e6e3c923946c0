#include "program/Korvalin.h"

#include "analysis/SampleButton.h"
#include "analysis/VideoAnalysis.h"
#include "analysis/disc/DiscJob.h"
#include "app/Desktop.h"
#include "app/InterruptWatch.h"
#include "app/LanguageNames.h"
#include "app/LanguageTextNumbers.h"
#include "app/MessageSink.h"
#include "app/PartialFiles.h"
#include "app/ProgramHome.h"
#include "app/ProgramVersion.h"
#include "app/TakenAddress.h"
#include "app/ToolSilence.h"
#include "audio/AudioConversion.h"
#include "audio/AudioJobKind.h"
#include "audio/rip/PipeChild.h"
#include "download/DownloadButton.h"
#include "download/Downloads.h"
#include "download/OnlineAddress.h"
#include "download/SiteLists.h"
#include "encoder/AudioArgs.h"
#include "encoder/PictureOptions.h"
#include "encoder/Presets.h"
#include "encoder/Subtitles.h"
#include "encoder/VideoBitrate.h"
#include "jobs/QueueDriver.h"
#include "jobs/VideoJobKind.h"
#include "jobs/archive/ArchiveSettings.h"
#include "jobs/archive/ArchiveStep.h"
#include "jobs/archive/PasswordForm.h"
#include "jobs/runner/EncoderProgress.h"
#include "jobs/runner/ProcessRunner.h"
#include "list/ConversionList.h"
#include "list/ListOperations.h"
#include "list/SettingsSignature.h"
#include "list/VideoParam.h"
#include "program/CommandLineRun.h"
#include "program/LinkButtons.h"
#include "program/LogHeader.h"
#include "program/SystemInfo.h"
#include "program/ToolChecks.h"
#include "state/JobInputsFromPanel.h"
#include "state/rules/AudioRules.h"
#include "state/rules/BitrateRules.h"
#include "state/rules/EncoderOutputView.h"
#include "state/rules/PanelJobDisplay.h"
#include "state/rules/ProfileRules.h"
#include "state/rules/SubtitleRules.h"

#include <QDir>
#include <QFile>
#include <QTextStream>

#include <cstdio>
#include <unistd.h>

namespace kv {

Korvalin::Korvalin(QString appFolder, MessageSink& messages, Desktop& desktop)
    : settings_(programHomeFor(appFolder).settingsFile()),
      log_(programHomeFor(appFolder).logFile()), ctx_{panel_, job_,  settings_,
                                                      log_,   lang_, messages} {
    job_.AppFolder = std::move(appFolder);
    job_.display = panelJobDisplay(ctx_);
    ctx_.desktop = &desktop;
    ctx_.session = &session_;
    ctx_.sites = &sites_;
    ctx_.mediaInfo = &mediaInfo_;
    ctx_.captureArchiveSettings = [this] { captureArchiveSettings(ctx_); };
    // The list and the queue exist from the start so that the window or
    // batch mode can connect to them before the start-up runs.
    list_ = std::make_unique<ConversionList>(panel_.lbVideoFiles);
    ctx_.list = list_.get();
    list_->hooks.mainMediaInfoProc = [this] { mainMediaInfoProc(ctx_); };
    list_->hooks.analyseVideoFile = [this] { analyseVideoFile(ctx_); };
    list_->hooks.analyseAudioFile = [this] { analyseAudioFile(ctx_); };
    list_->hooks.isOnlineVideoAddress = [this](const QString& text) {
        return itsAnOnlineVideoFile(sites_, text);
    };
    createRunners();
    interrupts_ = std::make_unique<InterruptWatch>([this](int s) { interrupted(s); });
    settings_.setWriteFailureHandler([this](const QString& path) { reportWriteFailure(path); });
    log_.setWriteFailureHandler([this](const QString& path) { reportWriteFailure(path); });
}

void Korvalin::reportWriteFailure(const QString& path) {
    // Once per file and run: the program keeps working, the user knows.
    if (writeFailuresShown_.contains(path))
        return;
    writeFailuresShown_.insert(path);
    const QString text =
        QStringLiteral("Cannot write ") + path +
        QStringLiteral(" (read-only folder or full disk): ") +
        (path == settings_.path() ? QStringLiteral("changed settings are not saved.")
                                  : QStringLiteral("the run log is not saved."));
    ctx_.messages.show(text, MessageSink::Icon::Error);
}

Korvalin::~Korvalin() = default;

void Korvalin::interrupted(int signalNumber) {
    // Nothing may write any more before the partial files go: the tools
    // (their runners kill and reap their process groups), then the archive.
    videoRunner_.reset();
    audioRunner_.reset();
    downloads_.reset();
    stopAllPipeChildren();
    ctx_.videoRunner = ctx_.audioRunner = nullptr;
    cancelArchiveSteps();
    const QStringList removed = partial_files::removeAll();
    stopAllPipeChildren(); // one a rip started meanwhile
    const QString what = QStringLiteral("Interrupted by ") +
                         QLatin1String(signalName(signalNumber)) +
                         QStringLiteral("; unfinished work was not kept.");
    log_.event(what);
    for (const QString& file : removed)
        log_.add(QStringLiteral(" Partial file removed: ") + file);
    log_.writeFile();
    partial_files::reset(/*stayClosed=*/true);
    QTextStream(stderr) << what << '\n';
    std::fflush(nullptr);
    // The window, the list and the settings need no saving: every setting
    // was written when it changed.
    ::_exit(128 + signalNumber);
}

void Korvalin::setOutcomeSink(JobOutcomeSink sink) {
    outcomeSink_ = std::move(sink);
    queue_->setOutcomeSink(outcomeSink_);
}

SettingsHooks Korvalin::settingsHooks() {
    SettingsHooks h;
    h.recapture = [this] { generalUpdateVideoSettings(ctx_); };
    h.fillAudioBitrateList = [this] { fillAudioBitrateList(panel_); };
    h.profilePreparation = [this](int profile, bool enablingOnly) {
        if (enablingOnly)
            applyProfileEnabling(panel_, profile);
        else
            applyProfilePanel(panel_, profile);
    };
    h.originalBitrateSpin = [this](bool) { originalBitrateBoxRules(ctx_); };
    h.subtitleGroupEnabling = [this] { subtitleGroupClick(ctx_); };
    return h;
}

void Korvalin::createRunners() {
    videoRunner_ = std::make_unique<ProcessRunner>();
    audioRunner_ = std::make_unique<ProcessRunner>();
    ctx_.videoRunner = videoRunner_.get();
    ctx_.audioRunner = audioRunner_.get();
    videoRunner_->setEvents({[this](const QString& line, bool startsOnNewLine) {
                                 if (const auto text = cpRead(ctx_, line, startsOnNewLine))
                                     queue_->reportProgress(*text);
                             },
                             [this](int exitCode) { videoJobEnded(exitCode); }});
    // The MP3 encoder's console output is not read.
    audioRunner_->setEvents({{}, [this](int exitCode) { audioJobEnded(exitCode); }});
    videoRunner_->setSilenceLimit(encoderSilenceLimit());
    audioRunner_->setSilenceLimit(encoderSilenceLimit());

    QueueSteps steps;
    steps.mainMediaInfoProc = [](AppContext& job) { mainMediaInfoProc(job); };
    steps.video = &videoKind_;
    steps.audio = &audioKind_;
    steps.selectedSignature = [this] {
        const int i = list_->selectedIndex();
        return i < 0 ? QString() : convertParametersToString(list_->record(i));
    };
    steps.applyEntry = [this](int i) { setVideoParam(ctx_, list_->record(i)); };
    downloads_ = std::make_unique<Downloads>(ctx_);
    steps.onlineCase = [this](int i, Downloads::Done done) {
        if (downloads_)
            downloads_->onlineCase(i, std::move(done));
    };
    steps.stopDownload = [this] { return downloads_ && downloads_->stop(); };
    steps.discCase = [this] { return processDiscCase(ctx_); };
    steps.showPassStart = [this] {
        panel_.ConvertProgressLbl.setCaption(lang_.text(LangSection::SPANEL, spanel_text::kWait));
        for (Control* c : {&panel_.ConvertADiskFolderBtn, &panel_.ConvertAudioCDBtn,
                           &panel_.MakeSampleBtn, &panel_.MediaInfoBtn, &panel_.MainControlBoard})
            c->setVisible(false);
    };
    steps.panelInputs = [this] { return jobInputsFromPanel(panel_, &session_); };
    steps.jobDisplay = [this](quint64 id) {
        return panelJobDisplayWhile(ctx_, [this, id] { return list_->showsEntry(id); });
    };
    queue_ = std::make_unique<QueueDriver>(ctx_, std::move(steps));
    connect(downloads_.get(), &Downloads::progress, queue_.get(), &QueueDriver::reportProgress);
    commandLine_ = std::make_unique<CommandLineRun>(ctx_, *queue_);
    // The command line's sources run one after another.
    connect(queue_.get(), &QueueDriver::passFinished, this, [this] {
        if (!commandLine_->advance())
            Q_EMIT passFinished();
    });
    // A sample would take over the pass's job: unavailable while it runs.
    connect(queue_.get(), &QueueDriver::entryStarted, this,
            [this] { panel_.MakeSampleBtn.setEnabled(false); });
    connect(queue_.get(), &QueueDriver::passFinished, this,
            [this] { panel_.MakeSampleBtn.setEnabled(true); });
}

std::chrono::milliseconds Korvalin::encoderSilenceLimit() {
    // The encoder prints its scan's lines and then a progress update every
    // fraction of a second; two minutes of silence is a hung or stopped
    // tool even on a slow disc scan. Tests shorten it.
    return toolSilenceLimit();
}

void Korvalin::videoJobEnded(int exitCode) {
    // The job that ran: the queue's entry job, or the window's own (a sample
    // on request, a disc).
    AppContext& job = queue_->jobContext();
    QString silence;
    if (videoRunner_ && videoRunner_->lastRunSilenced()) {
        const auto limit =
            std::chrono::duration_cast<std::chrono::seconds>(videoRunner_->silenceLimit());
        silence = QStringLiteral("no progress for ") + QString::number(limit.count()) +
                  QStringLiteral(" s");
        log_.event(QStringLiteral("ERROR: the encoder printed ") + silence +
                   QStringLiteral("; it was stopped."));
    }
    videoKind_.toolEnded(job, exitCode, [this, silence](JobOutcome outcome) {
        if (!silence.isEmpty()) {
            outcome.produced = false;
            outcome.reason = silence;
        }
        releaseTakenClipboard(ctx_);
        queue_->jobEnded(outcome);
    });
}

void Korvalin::audioJobEnded(int exitCode) {
    audioKind_.toolEnded(queue_->jobContext(), exitCode, [this](const JobOutcome& outcome) {
        releaseTakenClipboard(ctx_);
        queue_->jobEnded(outcome);
    });
}

void Korvalin::installHandlers() {
    installSettingsHandlers(ctx_, settingsHooks());
    wireListControls(ctx_);
    panel_.RoundBitrate.setHandler([this] { roundBitrateClick(panel_); });
    panel_.PlusLbl.setHandler([this] { plusLblClick(panel_); });
    panel_.ExternalSubEdit.setHandler([this] {
        externalSubEditChange(ctx_);
        generalUpdateVideoSettings(ctx_); // the field is part of the entry's record
    });
    panel_.ConvertStopBtn.setHandler([this] { queue_->convertStopBtnClick(); });
    panel_.MainControlBoard.setHandler([this] { queue_->convertStopBtnClick(); });
    panel_.DownloadBtn.setHandler([this] { downloadBtnPressed(ctx_); });
    installLinkButtons(ctx_);
}

bool Korvalin::startUp(const QStringList& files) {
    // Run flags and the version.
    job_.AnalyseOnly = job_.SampleMode = job_.LogDetails = false;
    session_.ResizeChosen = false;
    job_.CurrentSource.clear();
    panel_.VersionLbl.setCaption(QLatin1String(kProgramVersion));
    // The window as designed: the stop button and the progress panels show
    // only while a job runs.
    for (Control* shownWhileWorking :
         {&panel_.ConvertStopBtn, &panel_.CPanel, &panel_.CProgressPnl, &panel_.AProgressPnl})
        shownWhileWorking->setVisible(false);

    // A new run log; kv.ini from its default text when missing. A kv.ini
    // that cannot be read as one would read as defaults and be rewritten
    // garbled: it is kept aside and a fresh one written.
    const ProgramHome home = programHomeFor(job_.AppFolder);
    makeHomeFolders(home); // a folder that cannot be made shows as a write failure
    QFile::remove(home.logFile());
    QString keptAside;
    if (entryExists(settings_.path()) && !SettingsFile::readableAsSettings(settings_.path()))
        keptAside = placeFinishedFile(settings_.path(), settings_.path() + QStringLiteral(".bad"),
                                      [] { return QString::number(::getpid()); });
    if (!entryExists(settings_.path()) &&
        !SettingsFile::writeDefault(settings_.path(), defaultSettingsLines()))
        reportWriteFailure(settings_.path());
    log_.clear();
    writeLogHeader(log_, readSystemInfo(), homeLogLine(home));
    if (!keptAside.isEmpty()) {
        const QString text = settings_.path() +
                             QStringLiteral(" could not be read as a settings file. It was kept "
                                            "as ") +
                             keptAside + QStringLiteral(" and the default settings are used.");
        log_.add(QStringLiteral(" ERROR: ") + text);
        ctx_.messages.show(text, MessageSink::Icon::Error);
    }
    // What a killed earlier run left half-written goes; this run's own
    // partial files are recorded from now on.
    const QStringList leftovers = partial_files::removeLeftovers(home.stateFolder);
    for (const QString& file : leftovers)
        log_.add(QStringLiteral(" Partial file of an earlier run removed: ") + file);
    if (!leftovers.isEmpty())
        log_.writeFile();
    partial_files::openJournal(home.stateFolder);

    // The panels' items and handlers, then the first half of the settings.
    initialisePanelItems(panel_, languageNames(), languageCodes());
    installHandlers();
    const SettingsHooks hooks = settingsHooks();
    readSettingsFirstHalf(ctx_, hooks);

    // The list buttons, the interface language, the size list.
    panel_.DeleteFileFromTheListBtn.setEnabled(true);
    panel_.DeleteAllFileFromTheListBtn.setEnabled(true);
    const QString language = applyStartupLanguage(ctx_, home.languageFolders, localeLanguageName());
    panel_.ResizeBox.setItemIndex(0);

    // The rest of the settings: they need the interface language.
    readSettingsSecondHalf(ctx_, hooks, language);

    // The tool folder.
    const bool toolsOk = checkTools(
        ctx_, [this] { return mediaInfo_.load(MediaInfoLibrary::pathIn(job_.AppFolder)); },
        /*ripperAvailable=*/true);

    // The supported-site lists.
    sites_ = siteListsIn(job_.AppFolder + QStringLiteral("lib/"));
    panel_.DownSitesBox.setItems(sites_.supported);
    panel_.DownSitesBrokenBox.setItems(sites_.broken);
    if (!toolsOk)
        return false;

    // The other windows' creation handlers.
    session_.CutStartTime = session_.CutStopTime = QStringLiteral("00:00:00");
    passwordFormCreate(ctx_);

    // Files, disc folders and disc images named on the command line are
    // converted at once, in their order.
    commandLine_->start(files);
    return true;
}

void Korvalin::shutDown() {
    log_.syncFile();
    releaseTakenClipboard(ctx_);
    if (list_)
        clearConversionList(ctx_);
    // Our own tools end with the program: their runners stop and reap them.
    videoRunner_.reset();
    audioRunner_.reset();
    downloads_.reset();
    ctx_.videoRunner = ctx_.audioRunner = nullptr;
    cancelArchiveSteps();
    partial_files::removeAll();
    partial_files::reset();
}

void Korvalin::addFilesChosen(const QStringList& files) {
    openAndAddFiles(ctx_, files);
}

bool Korvalin::convertBtnClick() {
    job_.DiscJob = false;
    downloadBtnClick(ctx_); // a copied address joins the list first
    if (list_->isEmpty())
        return false;
    queue_->processNextFile();
    return true;
}

void Korvalin::convertFilesChosen(const QStringList& files) {
    openAndAddFiles(ctx_, files);
    if (!list_->isEmpty())
        queue_->processNextFile();
}

void Korvalin::filesDropped(const QStringList& paths, bool overList) {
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
    if (!sampleRequestAllowed(ctx_))
        return;
    queue_->startSideJob([&file](AppContext& job) { return makeSampleBtnClick(job, file); });
}

void Korvalin::discFolderChosen(const QString& folder) {
    // A disc run would change the state of the running job.
    if (queue_->passRunning() || videoRunner_->running() || audioRunner_->running())
        return;
    // A disc run takes no pending web address for its own.
    convertADiskFolderBtnClick(ctx_, folder, [this] {
        session_.OnlinePending = false;
        queue_->processNextFile();
    });
}

} // namespace kv
