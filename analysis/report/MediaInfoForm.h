#pragma once

#include "analysis/report/MediaReport.h"
#include "analysis/report/ReportUpload.h"

#include <QObject>
#include <QString>
#include <QStringList>

namespace kv {

struct AppContext;

// MediaInfoBtnClick's own step: a report is no disc job. The open dialog
// and FileInfoBtnClick follow (the window's part, then fileChosen).
void mediaInfoBtnClick(AppContext& ctx);

// The media information window (TMediaInfoForm) as plain state: its caption,
// the memo's report, the save dialog's suggested name, the send panel with
// its e-mail field, and the handlers of its buttons. The window mirrors it
// and supplies the dialogs' answers.
class MediaInfoForm : public QObject {
    Q_OBJECT
public:
    explicit MediaInfoForm(AppContext& ctx, QObject* parent = nullptr);
    // A running upload is cancelled; its local file goes too.
    ~MediaInfoForm() override;

    // The window's fixed texts, from the language table.
    struct Texts {
        QString openHint;     // GENERAL 8
        QString saveHint;     // SPANEL 64
        QString sendHint;     // SPANEL 106
        QString sendLabel;    // SPANEL 107
        QString emailInitial; // SPANEL 108
        QString sendButton;   // SPANEL 109
        QString cancelButton; // SPANEL 60
    };
    // FormCreate: the texts (the language table is loaded by then) and the
    // e-mail field's initial text.
    void formCreate();
    const Texts& texts() const { return texts_; }

    const QString& caption() const { return caption_; }
    const QString& memoText() const { return memoText_; }
    const QString& suggestedFileName() const { return suggestedFileName_; }
    bool shown() const { return shown_; }
    bool sendPanelVisible() const { return sendPanelVisible_; }
    const QString& emailText() const { return emailText_; }
    bool sending() const { return uploader_.running(); }

    // FormShow / FormHide.
    void setShown(bool shown);
    // EmailEdit's text as the user types it.
    void setEmailText(const QString& text);

    // BuildMediaReport: reads CurrentSource, replaces the report and asks
    // for the window when it is not shown yet.
    void buildMediaReport();
    // FileInfoBtnClick after the open dialog: the first chosen file becomes
    // CurrentSource and is reported; nothing happens when none was chosen.
    void fileChosen(const QStringList& files);
    // SaveMediaInformationBtnClick after the save dialog: writes the saved
    // form; a failure is shown as a message. An empty path does nothing.
    bool saveReport(const QString& path);
    // The saved form as one text, for the clipboard.
    QString copyText() const;

    // The send panel's words for the moment: what Send will do, that no
    // server is set, or (the language table's) that the upload runs.
    QString sendPanelText() const;

    void sendInfoToMeBtnClick();
    void cancelSendBtnClick();
    // SendInfoBtnClick: writes the SendInfo file beside the program and
    // uploads it on a thread of its own; sendFinished follows. With no
    // server configured it says so in a message.
    void sendInfoBtnClick();

    // The last report's saved lines (tests and the command line use them).
    QStringList savedLines() const;

Q_SIGNALS:
    void changed();
    void showRequested();
    void sendFinished(bool ok);

private:
    void uploadFinished(const UploadResult& result);

    AppContext& ctx_;
    Texts texts_;
    QString caption_;
    QString memoText_;
    QString suggestedFileName_;
    QString emailText_;
    bool shown_ = false;
    bool sendPanelVisible_ = false;
    QString localSendFile_;
    ReportUploader uploader_;
};

// The message shown when no upload server is set.
QString sendingNotConfiguredMessage();

} // namespace kv
