#include "ui/MainWindow.h"

#include "state/PanelModel.h"
#include "state/ViewBinding.h"
#include "ui/widgets/ControlWidget.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kv {

namespace {

// A frame that mirrors a panel control's visibility and holds its children.
QFrame* panelFrame(Control& panel, QWidget* parent) {
    auto* frame = new QFrame(parent);
    frame->setObjectName(panel.name());
    frame->setFrameShape(QFrame::StyledPanel);
    const auto sync = [&panel, frame] { frame->setVisible(panel.visible()); };
    sync();
    followControl(panel, frame, sync);
    return frame;
}

// What the picture buttons of the original say in words, until the window
// gets its artwork.
QString buttonText(const QString& name) {
    static const QHash<QString, QString> texts = {
        {QStringLiteral("ConvertBtn"), QStringLiteral("Convert")},
        {QStringLiteral("ConvertStopBtn"), QStringLiteral("Stop")},
        {QStringLiteral("MakeSampleBtn"), QStringLiteral("Sample")},
        {QStringLiteral("MediaInfoBtn"), QStringLiteral("Media info")},
        {QStringLiteral("DownloadBtn"), QStringLiteral("Download")},
        {QStringLiteral("ConvertADiskFolderBtn"), QStringLiteral("Disc or folder")},
        {QStringLiteral("ConvertAudioCDBtn"), QStringLiteral("Audio CD")},
        {QStringLiteral("FileListBtn"), QStringLiteral("List")},
        {QStringLiteral("SetBtn"), QStringLiteral("Settings")},
        {QStringLiteral("ASetBtn"), QStringLiteral("Audio settings")},
        {QStringLiteral("MinimizeBtn"), QStringLiteral("Minimize")},
        {QStringLiteral("CloseBtn"), QStringLiteral("Close")},
        {QStringLiteral("AddFileBtn"), QStringLiteral("Add")},
        {QStringLiteral("DeleteFileFromTheListBtn"), QStringLiteral("Delete")},
        {QStringLiteral("DeleteAllFileFromTheListBtn"), QStringLiteral("Delete all")},
        {QStringLiteral("btFirst"), QStringLiteral("Top")},
        {QStringLiteral("btUp"), QStringLiteral("Up")},
        {QStringLiteral("btDown"), QStringLiteral("Down")},
        {QStringLiteral("btLast"), QStringLiteral("Bottom")},
        {QStringLiteral("OutPutFolderBtn"), QStringLiteral("Choose...")},
        {QStringLiteral("AOutPutFolderBtn"), QStringLiteral("Audio output folder...")},
        {QStringLiteral("BrowseExternalSubBtn"), QStringLiteral("Browse...")},
        {QStringLiteral("HomeBtn"), QStringLiteral("Home page")},
        {QStringLiteral("HomeBtn2"), QStringLiteral("Home page")},
        {QStringLiteral("FacebookBtn"), QStringLiteral("Facebook")},
        {QStringLiteral("FacebookBtn2"), QStringLiteral("Facebook")},
        {QStringLiteral("DonateBtn"), QStringLiteral("Donate")},
    };
    return texts.value(name);
}

// A settings page that scrolls when the screen is lower than the page.
QWidget* scrollingPage(QWidget* page, QWidget* parent) {
    auto* area = new QScrollArea(parent);
    area->setWidget(page);
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    return area;
}

} // namespace

MainWindow::MainWindow(PanelModel& panel, QWidget* parent) : QWidget(parent), panel_(panel) {
    setWindowTitle(QStringLiteral("Korvalin"));
    setAcceptDrops(true);

    const auto make = [this](Control& c, QWidget* parent) {
        QWidget* w = createControlWidget(c, parent, buttonText(c.name()));
        w->setObjectName(c.name());
        return w;
    };
    const auto row = [&](QFormLayout* form, Control* label, Control& field) {
        if (label)
            form->addRow(make(*label, form->parentWidget()), make(field, form->parentWidget()));
        else
            form->addRow(make(field, form->parentWidget()));
    };

    auto* top = new QVBoxLayout(this);

    // Command buttons.
    auto* buttons = new QHBoxLayout;
    for (Control* c :
         {&panel.ConvertBtn, &panel.ConvertStopBtn, &panel.MakeSampleBtn, &panel.MediaInfoBtn,
          &panel.DownloadBtn, &panel.ConvertADiskFolderBtn, &panel.ConvertAudioCDBtn,
          &panel.FileListBtn, &panel.SetBtn, &panel.ASetBtn, &panel.MinimizeBtn, &panel.CloseBtn})
        buttons->addWidget(make(*c, this));
    buttons->addWidget(make(panel.VersionLbl, this));
    // The pointer on the convert button brings back what a conversion hid.
    convertButton_ = findChild<QWidget*>(QStringLiteral("ConvertBtn"));
    if (convertButton_)
        convertButton_->installEventFilter(this);
    top->addLayout(buttons);

    // Progress panels.
    for (auto [frameControl, members] :
         {std::pair{&panel.CPanel,
                    std::vector<Control*>{&panel.GlobePic, &panel.ConvertProgressLbl}},
          std::pair{&panel.CProgressPnl,
                    std::vector<Control*>{&panel.CProgressLbl, &panel.ProgressBar}},
          std::pair{&panel.AProgressPnl,
                    std::vector<Control*>{&panel.RipAInfoLbl, &panel.AProgressLbl, &panel.AProgress,
                                          &panel.RipStopBtn}}}) {
        QFrame* frame = panelFrame(*frameControl, this);
        auto* layout = new QHBoxLayout(frame);
        for (Control* c : members)
            layout->addWidget(make(*c, frame));
        top->addWidget(frame);
    }
    // The progress texts change length as they count: centred, they stay put.
    for (const Control* c : {&panel.ConvertProgressLbl, &panel.CProgressLbl, &panel.AProgressLbl}) {
        if (auto* label = findChild<QLabel*>(c->name()))
            label->setAlignment(Qt::AlignCenter);
    }

    // Settings panels.
    QFrame* board = panelFrame(panel.MainControlBoard, this);
    auto* boardLayout = new QVBoxLayout(board);
    auto* tabs = new QTabWidget(board);
    boardLayout->addWidget(tabs);

    auto* video = new QWidget(tabs);
    auto* vf = new QFormLayout(video);
    row(vf, &panel.ContainerLbl, panel.FormatGroupBox);
    row(vf, &panel.ProfilesLbl, panel.PresetsBox);
    row(vf, &panel.VideoBitrateLbl, panel.VBitrateSpin);
    row(vf, nullptr, panel.AutoBitrateBox);
    row(vf, nullptr, panel.OriginalBitrateBox);
    row(vf, &panel.PlusLbl, panel.RoundBitrate);
    row(vf, &panel.ResizeLbl, panel.ResizeBox);
    row(vf, nullptr, panel.WidthLbl);
    row(vf, nullptr, panel.DecombBox);
    row(vf, nullptr, panel.NoCropBox);
    row(vf, &panel.TuneLbl, panel.TuneBox);
    row(vf, nullptr, panel.AlwaysMakeASampleBox);
    row(vf, nullptr, panel.ConvertAllVideoFilesBox);
    row(vf, nullptr, panel.DontConvertOnlineBox);
    row(vf, nullptr, panel.MakeAnArchiveChk);
    row(vf, &panel.SplitLbl, panel.SplitBox);
    row(vf, nullptr, panel.PasswordBtn);
    row(vf, &panel.OutPutFolderLbl, panel.OutPutFolderBtn);
    tabs->addTab(scrollingPage(video, tabs), QStringLiteral("Video"));

    auto* audio = new QWidget(tabs);
    auto* af = new QFormLayout(audio);
    row(af, &panel.DefACodecLbl, panel.AudioCodecBox);
    row(af, &panel.ABitrateLbl, panel.ABitrateBox);
    row(af, &panel.MixdownLbl, panel.MixdownBox);
    row(af, &panel.GainLbl, panel.GainSpin);
    row(af, &panel.DefALangLbl, panel.AudioLang);
    row(af, nullptr, panel.KeepAllAudioBox);
    row(af, &panel.AABitrateLbl, panel.AABitrateBox);
    row(af, &panel.FullCDRippingModeLbl, panel.ARippingModeBox);
    row(af, nullptr, panel.AOutPutFolderBtn);
    tabs->addTab(scrollingPage(audio, tabs), QStringLiteral("Audio"));

    auto* subs = new QWidget(tabs);
    auto* sf = new QFormLayout(subs);
    row(sf, &panel.DefSubLang, panel.SubtitleLang);
    row(sf, nullptr, panel.SubtitleGroup);
    row(sf, nullptr, panel.MakeItDefaultBox);
    row(sf, nullptr, panel.BurnDefaultSubBox);
    row(sf, nullptr, panel.ExternalSubEdit);
    row(sf, nullptr, panel.BrowseExternalSubBtn);
    tabs->addTab(scrollingPage(subs, tabs), QStringLiteral("Subtitles"));
    top->addWidget(board, 3);

    // The conversion list.
    QFrame* listFrame = panelFrame(panel.FileListPanel, this);
    auto* listLayout = new QVBoxLayout(listFrame);
    listLayout->addWidget(make(panel.CListLbl, listFrame));
    fileList_ = make(panel.lbVideoFiles, listFrame);
    listLayout->addWidget(fileList_);
    if (auto* list = qobject_cast<QListWidget*>(fileList_))
        connect(list, &QListWidget::itemDoubleClicked, this, &MainWindow::listDoubleClicked);
    auto* listButtons = new QHBoxLayout;
    for (Control* c :
         {&panel.AddFileBtn, &panel.DeleteFileFromTheListBtn, &panel.DeleteAllFileFromTheListBtn,
          &panel.btFirst, &panel.btUp, &panel.btDown, &panel.btLast})
        listButtons->addWidget(make(*c, listFrame));
    listLayout->addLayout(listButtons);
    top->addWidget(listFrame, 2);

    auto* links = new QHBoxLayout;
    for (Control* c : {&panel.HomeBtn, &panel.FacebookBtn, &panel.HomeBtn2, &panel.FacebookBtn2,
                       &panel.DonateBtn})
        links->addWidget(make(*c, this));
    top->addLayout(links);

    // Controls the program keeps state in but never shows: the language
    // box, the subtitle code list, the encoder's output rows and the site
    // lists. They exist so that every named control has its widget.
    auto* hidden = new QWidget(this);
    hidden->setObjectName(QStringLiteral("hiddenControls"));
    auto* hiddenLayout = new QVBoxLayout(hidden);
    for (Control* c : {&panel.FileListImg, &panel.cbLanguage, &panel.SrtLangBox,
                       &panel.ProcessListBox, &panel.DownSitesBox, &panel.DownSitesBrokenBox})
        hiddenLayout->addWidget(make(*c, hidden));
    hidden->hide();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == convertButton_ && event->type() == QEvent::Enter) {
        for (Control* c : {&panel_.MakeSampleBtn, &panel_.MediaInfoBtn, &panel_.ConvertAudioCDBtn,
                           &panel_.ConvertADiskFolderBtn, &panel_.MainControlBoard})
            c->setVisible(true);
    }
    return QWidget::eventFilter(watched, event);
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
    QStringList paths;
    for (const QUrl& url : event->mimeData()->urls()) {
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    }
    const QPoint where = fileList_->mapFrom(this, event->position().toPoint());
    const bool overList = fileList_->isVisible() && fileList_->rect().contains(where);
    event->acceptProposedAction();
    Q_EMIT filesDropped(paths, overList);
}

} // namespace kv
