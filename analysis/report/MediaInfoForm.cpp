/*
 * Keeps the media information window's state and carries out its buttons. fileChosen makes the
 * chosen path the job's current source, and buildMediaReport turns that source into the memo text,
 * caption and suggested save name, then emits changed so the window can mirror them. Saving,
 * copying and sending all start from savedLines, the aligned form of the memo. Sending writes a
 * temporary file into the program's state folder and hands it to the ReportUploader.
 * uploadFinished then removes that file, logs the outcome and emits sendFinished. formCreate fills
 * the texts that sendPanelText and sendInfoBtnClick read.
 */
#include "analysis/report/MediaInfoForm.h"

#include "analysis/report/ReportText.h"
#include "analysis/report/SendInfo.h"
#include "app/AppContext.h"
#include "app/Language.h"
#include "app/LanguageTextNumbers.h"
#include "app/MessageSink.h"
#include "app/ProgramHome.h"
#include "app/RunLog.h"
#include "encoder/OutputName.h"
#include "state/JobState.h"

#include <QDateTime>
#include <QFile>

namespace kv {

void mediaInfoBtnClick(AppContext& ctx) {
    ctx.job.DiscJob = false;
}

QString sendingNotConfiguredMessage() {
    return QStringLiteral("Sending is not configured: no server is set (SendHost in kv.ini).");
}

// uploadFinished is reached through the member uploader's finished signal, which the uploader
// emits on its own thread, the same thread as this form.
MediaInfoForm::MediaInfoForm(AppContext& ctx, QObject* parent) : QObject(parent), ctx_(ctx) {
    connect(&uploader_, &ReportUploader::finished, this, &MediaInfoForm::uploadFinished);
}

MediaInfoForm::~MediaInfoForm() {
    // A send that is still running owns a temporary file named in localSendFile_; that file is
    // removed here.
    if (!localSendFile_.isEmpty())
        QFile::remove(localSendFile_);
}

void MediaInfoForm::formCreate() {
    const LanguageTable& lang = ctx_.lang;
    texts_.openHint = lang.text(LangSection::GENERAL, general_text::kMediaFileInformation);
    texts_.saveHint = lang.text(LangSection::SPANEL, spanel_text::kSaveInformation);
    texts_.sendHint = lang.text(LangSection::SPANEL, spanel_text::kSendInformation);
    texts_.sendLabel = lang.text(LangSection::SPANEL, spanel_text::kUploadNotice);
    texts_.emailInitial = lang.text(LangSection::SPANEL, spanel_text::kEmailPrompt);
    texts_.sendButton = lang.text(LangSection::SPANEL, spanel_text::kSend);
    texts_.cancelButton = lang.text(LangSection::SPANEL, spanel_text::kCancel);
    // The e-mail field starts out holding the prompt itself, and sendInfoBtnClick passes both the
    // field and the prompt to sendInfoLines.
    emailText_ = texts_.emailInitial;
    Q_EMIT changed();
}

void MediaInfoForm::setShown(bool shown) {
    shown_ = shown;
}

void MediaInfoForm::setEmailText(const QString& text) {
    emailText_ = text;
}

void MediaInfoForm::buildMediaReport() {
    // Every call rebuilds the whole report from CurrentSource, and memo, caption and save name are
    // all replaced before the single changed signal.
    const MediaReport report = readMediaReport(ctx_.mediaInfo, ctx_.job.CurrentSource);
    memoText_ = report.memoText();
    caption_ = mediaReportCaption(report.reportFileName);
    suggestedFileName_ = suggestedReportFileName(report.reportFileName);
    Q_EMIT changed();
    // showRequested fires only while the window is hidden, so a new report refills an open window
    // without asking for it again.
    if (!shown_)
        Q_EMIT showRequested();
}

void MediaInfoForm::fileChosen(const QStringList& files) {
    // An empty list or an empty first entry leaves CurrentSource and the report untouched, and any
    // files after the first are ignored.
    if (files.isEmpty() || files.first().isEmpty())
        return;
    ctx_.job.CurrentSource = files.first();
    buildMediaReport();
}

QStringList MediaInfoForm::savedLines() const {
    // Saving, copying and sending all use this aligned form, never the tabbed memo text.
    return alignedReportLines(memoText_);
}

bool MediaInfoForm::saveReport(const QString& path) {
    if (path.isEmpty())
        return false;
    QString error;
    if (writeReportFile(path, savedLines(), &error))
        return true;
    // The failed path is put before the reason, so the message tells which file could not be
    // written.
    ctx_.messages.show(path + QStringLiteral(": ") + error, MessageSink::Icon::Error);
    return false;
}

QString MediaInfoForm::copyText() const {
    return savedLines().join(QLatin1Char('\n'));
}

QString MediaInfoForm::sendPanelText() const {
    // While an upload runs, the panel shows the language table's notice instead of the
    // explanation.
    if (sending())
        return texts_.sendLabel;
    if (!readUploadSettings(ctx_.settings).configured())
        return sendingNotConfiguredMessage();
    return QStringLiteral("Send uploads this information to the Korvalin server. All of this is "
                          "done anonymously. If you would like a response, please enter your "
                          "email address.");
}

void MediaInfoForm::sendInfoToMeBtnClick() {
    sendPanelVisible_ = true;
    Q_EMIT changed();
}

void MediaInfoForm::cancelSendBtnClick() {
    sendPanelVisible_ = false;
    Q_EMIT changed();
}

void MediaInfoForm::sendInfoBtnClick() {
    // A click while an upload runs is ignored, and ReportUploader::start would refuse a second one
    // anyway.
    if (sending())
        return;
    const UploadSettings settings = readUploadSettings(ctx_.settings);
    if (!settings.configured()) {
        ctx_.messages.show(sendingNotConfiguredMessage());
        return;
    }
    const QStringList lines = sendInfoLines(savedLines(), emailText_, texts_.emailInitial);
    const QString local = programHomeFor(ctx_.job.AppFolder).stateFolder +
                          sendInfoFileName(QDateTime::currentDateTime(), randomGenerator(4));
    QString error;
    if (!writeReportFile(local, lines, &error)) {
        ctx_.messages.show(local + QStringLiteral(": ") + error, MessageSink::Icon::Error);
        return;
    }
    // The remote name is drawn anew: its time and random part may differ.
    const QString remote = sendInfoFileName(QDateTime::currentDateTime(), randomGenerator(4));
    // localSendFile_ is set only once the file has been written, so the later removal only ever
    // targets a file that exists.
    localSendFile_ = local;
    ctx_.log.event(QStringLiteral("Sending the media information to ") + settings.host +
                   QStringLiteral(" as ") + remote);
    uploader_.start(settings, local, QStringLiteral("SendInfo"), remote);
    Q_EMIT changed();
}

void MediaInfoForm::uploadFinished(const UploadResult& result) {
    // The local copy only carried the upload; it goes either way.
    QFile::remove(localSendFile_);
    localSendFile_.clear();
    if (result.ok) {
        ctx_.log.event(QStringLiteral("The media information was sent"));
        // The panel closes only on success, which leaves it open for another try after a failure.
        sendPanelVisible_ = false;
    } else {
        ctx_.log.event(QStringLiteral("ERROR while sending the media information: ") +
                       result.error);
        ctx_.messages.show(QStringLiteral("The information could not be sent: ") + result.error,
                           MessageSink::Icon::Error);
    }
    // The run log is written out after every attempt, whatever the outcome.
    ctx_.log.writeFile();
    Q_EMIT changed();
    Q_EMIT sendFinished(result.ok);
}

} // namespace kv
