/*
 * Builds a frameless Qt window that mirrors a PanelModel: each named Control gets a widget through
 * make(), placed on the round-button face, the progress frames, the video and audio settings
 * panels, the sliding file list or a hidden holder. The shell member keeps the window's width and
 * the list's slide position, and the ShellAnimator calls applyGeometry at each step to move the
 * sliding parts, restack them and refresh the hints. The event filter passes hover, key and click
 * events from chosen widgets to the shell or to panel controls, and mouse and drag handlers move
 * the window and take dropped files. Results leave as the filesDropped and openFolderRequested
 * signals. The constructor builds every widget before the tab order, the animator and the first
 * applyGeometry, since those use the stored widget pointers.
 */
#include "ui/MainWindow.h"

#include "state/PanelModel.h"
#include "state/ViewBinding.h"
#include "ui/RoundButtonFace.h"
#include "ui/ShellAnimator.h"
#include "ui/WindowLook.h"
#include "ui/shell/PassSummary.h"
#include "ui/shell/StateHints.h"
#include "ui/shell/WindowPlacement.h"
#include "ui/widgets/CaptionUnderPicture.h"
#include "ui/widgets/ControlTexts.h"
#include "ui/widgets/ControlWidget.h"
#include "ui/widgets/EmptyListHint.h"
#include "ui/widgets/ListEntryDelegate.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

namespace kv {

using namespace shell;

namespace {

// A frame that mirrors a panel control's visibility and holds its children.
QFrame* panelFrame(Control& panel, QWidget* parent) {
    // The frame takes the control's name so findChild lookups and style rules can reach it. It
    // syncs once now and again on each change through followControl, and keeps a reference to the
    // Control, so the panel must outlive the frame.
    auto* frame = new QFrame(parent);
    frame->setObjectName(panel.name());
    const auto sync = [&panel, frame] { frame->setVisible(panel.visible()); };
    sync();
    followControl(panel, frame, sync);
    return frame;
}

// What the picture buttons of the original say in words beside their icons.
QString buttonText(const QString& name) {
    // Built once on first call; value() gives an empty string for a name not listed, so such a
    // control gets no text of ours. For example "HomeBtn2" gives "Home" and "Unknown" gives "".
    static const QHash<QString, QString> texts = {
        {QStringLiteral("ConvertBtn"), QStringLiteral("Convert")},
        {QStringLiteral("ConvertStopBtn"), QStringLiteral("Stop")},
        {QStringLiteral("MakeSampleBtn"), QStringLiteral("Sample")},
        {QStringLiteral("MediaInfoBtn"), QStringLiteral("Media info")},
        {QStringLiteral("DownloadBtn"), QStringLiteral("Download")},
        {QStringLiteral("ConvertADiskFolderBtn"), QStringLiteral("Disc")},
        {QStringLiteral("ConvertAudioCDBtn"), QStringLiteral("Audio CD")},
        {QStringLiteral("FileListBtn"), QStringLiteral("List")},
        {QStringLiteral("SetBtn"), QStringLiteral("Video")},
        {QStringLiteral("ASetBtn"), QStringLiteral("Audio")},
        {QStringLiteral("MinimizeBtn"), QStringLiteral("\u2013")},
        {QStringLiteral("CloseBtn"), QStringLiteral("\u2715")},
        {QStringLiteral("AddFileBtn"), QStringLiteral("Add")},
        {QStringLiteral("DeleteFileFromTheListBtn"), QStringLiteral("Delete")},
        {QStringLiteral("DeleteAllFileFromTheListBtn"), QStringLiteral("Delete all")},
        {QStringLiteral("btFirst"), QStringLiteral("\u2912")},
        {QStringLiteral("btUp"), QStringLiteral("\u2191")},
        {QStringLiteral("btDown"), QStringLiteral("\u2193")},
        {QStringLiteral("btLast"), QStringLiteral("\u2913")},
        {QStringLiteral("OutPutFolderBtn"), QStringLiteral("Choose...")},
        {QStringLiteral("AOutPutFolderBtn"), QStringLiteral("Audio output folder...")},
        {QStringLiteral("BrowseExternalSubBtn"), QStringLiteral("Browse...")},
        {QStringLiteral("HomeBtn"), QStringLiteral("Home")},
        {QStringLiteral("HomeBtn2"), QStringLiteral("Home")},
        {QStringLiteral("FacebookBtn"), QStringLiteral("Social")},
        {QStringLiteral("FacebookBtn2"), QStringLiteral("Social")},
        {QStringLiteral("DonateBtn"), QStringLiteral("Donate")},
        {QStringLiteral("RoundBitrate"), QStringLiteral("\u00b1")},
    };
    return texts.value(name);
}

// Face positions (client coordinates).
constexpr int kTitleTop = 8;
// Worked layout: kBoardTop 240 is kConvertTop 40 plus kConvertSize 192 plus 8, so the board sits 8
// px under the round button, and kHintTop 422 is kRipTop 352 plus kRipHeight 68 plus 2.
constexpr int kSmallButton = 22;
constexpr int kConvertSize = 192;
constexpr int kConvertTop = 40;
constexpr int kBoardTop = 240;
constexpr int kBoardHeight = 42;
constexpr int kRowLeft = 12;
constexpr int kRowWidth = 399;
constexpr int kArchiveTop = 308;
constexpr int kRipTop = 352;
constexpr int kRipHeight = 68;
constexpr int kHintTop = 422;
constexpr int kSideMargin = 10;
// Size of the three action buttons beside the round button; kActionGap is the space between the
// two stacked settings buttons.
constexpr int kActionWidth = 92;
constexpr int kActionHeight = 42;
constexpr int kActionGap = 8;
// The pictures of the captioned buttons: on the sides, on the board.
constexpr int kActionIconSide = 22;
constexpr int kBoardIconSide = 20;
constexpr int kLinkTop = 458;
constexpr int kDonateTop = 476;
// The list's handle, centred on the list's width by applyGeometry.
constexpr int kHandleWidth = 151;
constexpr int kHandleHeight = 19;
// How long a notice stays in the hint line.
constexpr int kNoticeMs = 8000;

QVBoxLayout* column(QWidget* parent) {
    // Zero margins and 8 px spacing. Callers pass nullptr and then add the layout to another
    // layout, which becomes its owner.
    auto* layout = new QVBoxLayout(parent);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    return layout;
}

// Marks a widget for a rule of the window's style sheet; the mark comes
// after the widget was styled, so it is styled again.
void markStyle(QWidget* w, const char* mark, bool on = true) {
    // Style sheet rules that test dynamic properties are matched when the widget is polished, so
    // without the unpolish/polish pair a mark set after styling would not show.
    w->setProperty(mark, on);
    w->style()->unpolish(w);
    w->style()->polish(w);
}

// A short caption under a face button's picture: the language table's
// caption when it has one, else our own word for it.
void captionUnderPicture(QWidget* w, int iconSide) {
    // Widgets that are not push buttons, and buttons without an icon, keep their own text
    // untouched.
    auto* button = qobject_cast<QPushButton*>(w);
    if (!button || button->icon().isNull())
        return;
    button->setIconSize(QSize(iconSide, iconSide));
    new CaptionUnderPicture(button, buttonText(w->objectName()));
}

// A group of related settings on a panel.
QFrame* card(QWidget* parent) {
    // The card mark is set before the frame is first polished, so no re-polish as in markStyle is
    // needed; 8 px margins and 3 px spacing hold each card's rows.
    auto* frame = new QFrame(parent);
    frame->setProperty("card", true);
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(3);
    return frame;
}

QVBoxLayout* cardLayout(QFrame* frame) {
    // The static_cast relies on the frame coming from card(), which always installs a QVBoxLayout;
    // any other frame here would be undefined behaviour.
    return static_cast<QVBoxLayout*>(frame->layout());
}

// A label centred in its row at its own width: CentreOffset in a layout.
QHBoxLayout* centredRow(QWidget* label) {
    // Equal stretch on both sides keeps the label at its size hint in the middle; the row has no
    // parent until a caller adds it to a layout.
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    row->addWidget(label);
    row->addStretch(1);
    return row;
}

} // namespace

// The build order matters: buildFace and buildListPanel create the convert button, window buttons,
// hint line and handle that applyGeometry and followStateHints use later in this constructor.
MainWindow::MainWindow(PanelModel& panel, QWidget* parent)
    : QWidget(parent), panel_(panel), shell_(panel) {
    setObjectName(QStringLiteral("MainWindow"));
    setWindowTitle(QStringLiteral("Korvalin"));
    // Without a system title bar the window draws its own minimize and close buttons and is moved
    // by its background in mousePressEvent.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setAcceptDrops(true);
    applyWindowLook(this);

    buildFace();
    buildProgressPanels();
    buildVideoPanel();
    buildAudioPanel();
    buildListPanel();
    buildHiddenControls();
    setTabOrder();

    // Centred at the size the slide ends with: the last step and the stop
    // can fall in one frame, before the frame has resized the window.
    shell_.centre = [this] {
        applyGeometry();
        centreOnWorkArea();
    };
    // Lets the shell take keyboard focus away from whatever widget holds it, with nothing done
    // when none does.
    shell_.dropFocus = [this] {
        if (QWidget* focused = focusWidget())
            focused->clearFocus();
    };
    // Made after all widgets exist, since its step callback runs applyGeometry, which touches
    // them; the destructor deletes it first.
    animator_ = new ShellAnimator(
        shell_, [this] { applyGeometry(); }, this);
    // Lays out the shell's starting geometry once before the first step.
    applyGeometry();
    // Fields are named for assistive tools by the labels beside them, the
    // settings panels by the buttons that open them.
    labelFields(this);
    // The filter on these two buttons catches their ToolTipChange, so the panels' accessible names
    // follow the buttons' hints; a button without a widget is skipped.
    for (Control* opener : {&panel_.SetBtn, &panel_.ASetBtn})
        if (QWidget* w = findChild<QWidget*>(opener->name()))
            w->installEventFilter(this);
    nameSettingsPanels();
    // The hints follow the list, the pass and the list's slide.
    for (Control* c :
         {&panel_.ConvertBtn, &panel_.ConvertStopBtn, &panel_.lbVideoFiles, &panel_.FileListBtn})
        followControl(*c, this, [this] { followStateHints(); });
    followStateHints();
}

void MainWindow::followStateHints() {
    // A pass runs while the stop button stands in for the convert button.
    const bool converting = panel_.ConvertStopBtn.visible() && !panel_.ConvertBtn.visible();
    // The list counts as shown only when listTop equals kListShownTop exactly, so during the slide
    // it is treated as hidden.
    const FaceState state{panel_.lbVideoFiles.count(), converting,
                          shell_.geometry().listTop == kListShownTop};
    // Returns early when the tooltip is already this text, which avoids a repaint at each call;
    // otherwise the text also becomes the accessible description and the whole window is redrawn.
    const auto show = [](QWidget* w, const QString& hint) {
        const QString tip = displayedHint(hint);
        if (w->toolTip() == tip)
            return;
        w->setToolTip(tip);
        w->setAccessibleDescription(tip);
        w->window()->update();
    };
    show(convertButton_, convertHint(panel_.ConvertBtn.hint(), state));
    show(listHandle_, listHandleHint(panel_.FileListBtn.hint(), state));
    followHintLine();
}

void MainWindow::showNotice(const QString& text) {
    // An empty text stops the timer; any other text restarts the full kNoticeMs period, so a
    // second notice within 8 s gets its own 8 s.
    notice_ = text;
    if (text.isEmpty())
        noticeTimer_->stop();
    else
        noticeTimer_->start();
    followHintLine();
}

void MainWindow::followHintLine() {
    // A notice wins over the waiting button's own hint for a few seconds.
    const bool notice = !notice_.isEmpty();
    // Picks the notice first; else, while the convert button is visible, the first line of its
    // tooltip ("Add files\nthen convert" gives "Add files"); else nothing, which hides the line
    // during a pass.
    const QString text = notice ? notice_
                         : panel_.ConvertBtn.visible()
                             ? convertButton_->toolTip().section(QLatin1Char('\n'), 0, 0)
                             : QString();
    // Re-polishes only when the notice flag flips, since markStyle costs a full restyle.
    if (hintLine_->property("notice").toBool() != notice)
        markStyle(hintLine_, "notice", notice);
    // Text wider than kRowWidth (399 px) loses its middle; the tooltip keeps it whole, and an
    // empty text hides the line.
    hintLine_->setText(hintLine_->fontMetrics().elidedText(text, Qt::ElideMiddle, kRowWidth));
    hintLine_->setToolTip(text);
    hintLine_->setVisible(!text.isEmpty());
}

void MainWindow::nameSettingsPanels() {
    // The panels take their names from the hints of SetBtn and ASetBtn, which open them.
    videoPanel_->setAccessibleName(displayedHint(panel_.SetBtn.hint()));
    audioPanel_->setAccessibleName(displayedHint(panel_.ASetBtn.hint()));
}

MainWindow::~MainWindow() {
    // The animator's timers call into the shell: stop them first.
    delete animator_;
    // Clears the shell's timerSwitched hook before the window's members are destroyed.
    shell_.timerSwitched = nullptr;
}

QWidget* MainWindow::make(Control& c, QWidget* parent) {
    // The control's name becomes the object name; findChild lookups in the tab order, the progress
    // labels and the opener filters, and style rules, depend on it.
    QWidget* w = createControlWidget(c, parent, buttonText(c.name()));
    w->setObjectName(c.name());
    // Hints stay up long enough to read two lines.
    w->setToolTipDuration(5000);
    return w;
}

void MainWindow::buildFace() {
    auto* version = make(panel_.VersionLbl, this);
    version->setGeometry(118, kTitleTop + 3, 160, 18);
    markStyle(version, "faint");

    // Minimize and close are placed by applyGeometry, since their left edges move with the
    // window's width.
    minimizeButton_ = make(panel_.MinimizeBtn, this);
    closeButton_ = make(panel_.CloseBtn, this);
    // Kept out of keyboard focus; they are also not in setTabOrder's list.
    for (QWidget* w : {minimizeButton_, closeButton_}) {
        markStyle(w, "windowButton");
        w->setFocusPolicy(Qt::NoFocus);
    }

    convertButton_ = make(panel_.ConvertBtn, this);
    // The round button stays centred on the closed window's width whatever width the shell later
    // gives the window.
    const int convertLeft = centreOffset(clientWidth(kClosedWidth), kConvertSize);
    convertButton_->setGeometry(convertLeft, kConvertTop, kConvertSize, kConvertSize);
    // The static_cast assumes the convert control's widget is a QAbstractButton; the stop face
    // below assumes the same.
    new RoundButtonFace(static_cast<QAbstractButton*>(convertButton_), QColor(121, 191, 0),
                        RoundButtonFace::Glyph::Convert);
    // The filter feeds pointer enter and leave to the shell and lets Return or Enter click it.
    convertButton_->installEventFilter(this);
    QWidget* stop = make(panel_.ConvertStopBtn, this);
    // The stop button shares the convert button's rectangle; which one shows follows their
    // controls' visibility.
    stop->setGeometry(convertButton_->geometry());
    new RoundButtonFace(static_cast<QAbstractButton*>(stop), QColor(214, 72, 58),
                        RoundButtonFace::Glyph::Stop);

    // The board of small buttons that the pointer on the convert button
    // brings up.
    QFrame* board = panelFrame(panel_.MainControlBoard, this);
    // Kept for the event filter's enter and leave and for applyGeometry, which raises it above the
    // other parts.
    board_ = board;
    board->setGeometry(kRowLeft, kBoardTop, kRowWidth, kBoardHeight);
    board->installEventFilter(this);
    auto* boardLayout = new QHBoxLayout(board);
    boardLayout->setContentsMargins(6, 3, 6, 3);
    boardLayout->setSpacing(6);
    for (Control* c : {&panel_.MakeSampleBtn, &panel_.MediaInfoBtn, &panel_.ConvertADiskFolderBtn,
                       &panel_.ConvertAudioCDBtn}) {
        QWidget* w = make(*c, board);
        markStyle(w, "hoverButton");
        captionUnderPicture(w, kBoardIconSide);
        boardLayout->addWidget(w);
    }

    // Beside the convert button, above where the list rises: download on
    // the left, the two settings panels on the right.
    const QRect face = convertButton_->geometry();
    // Worked positions with the face at top 40, size 192: its centre y is (40 + 231) / 2 = 135, so
    // Download sits at y 114, SetBtn at 135 - 4 - 42 = 89 and ASetBtn at 139, leaving the 8 px gap
    // between them.
    const QPair<Control*, QPoint> actions[] = {
        {&panel_.DownloadBtn, {kSideMargin, face.center().y() - kActionHeight / 2}},
        {&panel_.SetBtn,
         {clientWidth(kClosedWidth) - kSideMargin - kActionWidth,
          face.center().y() - kActionGap / 2 - kActionHeight}},
        {&panel_.ASetBtn,
         {clientWidth(kClosedWidth) - kSideMargin - kActionWidth,
          face.center().y() + kActionGap / 2}},
    };
    for (const auto& [c, at] : actions) {
        QWidget* w = make(*c, this);
        w->setGeometry(QRect(at, QSize(kActionWidth, kActionHeight)));
        markStyle(w, "action");
        captionUnderPicture(w, kActionIconSide);
    }

    // The two links are 64 px wide at x 12 and 82, each 70 px to the right of the last.
    int left = kRowLeft;
    for (Control* c : {&panel_.HomeBtn, &panel_.FacebookBtn}) {
        QWidget* w = make(*c, this);
        w->setGeometry(left, kLinkTop, 64, 24);
        markStyle(w, "link");
        left += 70;
    }
    // Only styled here; applyGeometry places it, since its left edge follows the width.
    donateButton_ = make(panel_.DonateBtn, this);
    markStyle(donateButton_, "link");

    // The hint line under the face: what to do first, or what the last
    // click did.
    hintLine_ = new QLabel(this);
    hintLine_->setObjectName(QStringLiteral("HintLine"));
    hintLine_->setGeometry(kRowLeft, kHintTop, kRowWidth, 20);
    hintLine_->setAlignment(Qt::AlignCenter);
    hintLine_->setTextFormat(Qt::PlainText);
    // Single-shot timer whose timeout clears the notice through showNotice with an empty text.
    noticeTimer_ = new QTimer(this);
    noticeTimer_->setSingleShot(true);
    noticeTimer_->setInterval(kNoticeMs);
    connect(noticeTimer_, &QTimer::timeout, this, [this] { showNotice({}); });

    // The one-line account of the last pass.
    auto* summary = new QFrame(this);
    summary->setObjectName(QStringLiteral("PassSummary"));
    summary->setGeometry(kRowLeft, kArchiveTop, kRowWidth, 40);
    auto* summaryLayout = new QHBoxLayout(summary);
    summaryLayout->setContentsMargins(8, 2, 4, 2);
    summary_ = new QLabel(summary);
    summary_->setObjectName(QStringLiteral("PassSummaryLbl"));
    summary_->setTextFormat(Qt::PlainText);
    summaryLayout->addWidget(summary_, 1);
    openFolder_ = new QPushButton(QStringLiteral("Open folder"), summary);
    openFolder_->setObjectName(QStringLiteral("PassSummaryOpenBtn"));
    summaryLayout->addWidget(openFolder_);
    // Emits the folder stored by the last showPassSummary, not one read at click time.
    connect(openFolder_, &QPushButton::clicked, this,
            [this] { Q_EMIT openFolderRequested(summaryFolder_); });
    summary->hide();
}

void MainWindow::buildProgressPanels() {
    // The conversion's progress, where the board was.
    QFrame* cpanel = panelFrame(panel_.CPanel, this);
    cpanel->setGeometry(kRowLeft, kBoardTop, kRowWidth, kBoardHeight);
    auto* cl = new QVBoxLayout(cpanel);
    cl->setContentsMargins(8, 4, 8, 6);
    cl->setSpacing(3);
    auto* top = new QHBoxLayout;
    QWidget* globe = make(panel_.GlobePic, cpanel);
    top->addWidget(globe);
    top->addLayout(centredRow(make(panel_.ConvertProgressLbl, cpanel)), 1);
    cl->addLayout(top);
    progressBar_ = new QProgressBar(cpanel);
    progressBar_->setObjectName(QStringLiteral("ConvertProgressBar"));
    // The 0 to 100 range matches the percentage that followProgress reads from the progress text.
    progressBar_->setRange(0, 100);
    progressBar_->setTextVisible(false);
    progressBar_->setFixedHeight(8);
    cl->addWidget(progressBar_);
    // The bar follows the percentage in the progress text.
    followControl(panel_.ConvertProgressLbl, progressBar_, [this] { followProgress(); });
    followProgress();

    // The archive step.
    QFrame* archive = panelFrame(panel_.CProgressPnl, this);
    archive->setGeometry(kRowLeft, kArchiveTop, kRowWidth, 40);
    auto* al = new QVBoxLayout(archive);
    al->setContentsMargins(8, 3, 8, 5);
    al->setSpacing(2);
    al->addLayout(centredRow(make(panel_.CProgressLbl, archive)));
    QWidget* bar = make(panel_.ProgressBar, archive);
    // The static_cast assumes the archive bar control's widget is a QProgressBar; the rip bar
    // below assumes the same.
    static_cast<QProgressBar*>(bar)->setTextVisible(false);
    bar->setFixedHeight(8);
    al->addWidget(bar);

    // The CD rip.
    QFrame* rip = panelFrame(panel_.AProgressPnl, this);
    rip->setGeometry(kRowLeft, kRipTop, kRowWidth, kRipHeight);
    auto* rl = new QVBoxLayout(rip);
    rl->setContentsMargins(8, 2, 8, 3);
    rl->setSpacing(1);
    rl->addLayout(centredRow(make(panel_.RipAInfoLbl, rip)));
    rl->addLayout(centredRow(make(panel_.AProgressLbl, rip)));
    auto* bottom = new QHBoxLayout;
    QWidget* ripBar = make(panel_.AProgress, rip);
    static_cast<QProgressBar*>(ripBar)->setTextVisible(false);
    ripBar->setFixedHeight(8);
    bottom->addWidget(ripBar, 1);
    // The button keeps the height its caption needs ("Cancel" was cut).
    QWidget* ripStop = make(panel_.RipStopBtn, rip);
    ripStop->setMinimumHeight(ripStop->sizeHint().height());
    bottom->addWidget(ripStop);
    rl->addLayout(bottom);

    // Done by name after the panels exist; a name with no QLabel is skipped.
    for (const Control* c : {&panel_.ConvertProgressLbl, &panel_.CProgressLbl, &panel_.AProgressLbl,
                             &panel_.RipAInfoLbl}) {
        if (auto* label = findChild<QLabel*>(c->name()))
            label->setAlignment(Qt::AlignCenter);
    }
}

void MainWindow::buildVideoPanel() {
    videoPanel_ = new QWidget(this);
    videoPanel_->setObjectName(QStringLiteral("VideoPanel"));
    // Set at kPanelLeft, to the right of the face, so the panel comes into view only as the shell
    // widens the window.
    videoPanel_->setGeometry(kPanelLeft, 0, kVideoPanelWidth, kClientHeight);
    auto* columns = new QHBoxLayout(videoPanel_);
    columns->setContentsMargins(10, 38, 12, 36);
    columns->setSpacing(6);

    // Adds an optional label above the field in the card's column and returns the field's widget.
    const auto labelled = [this](QFrame* frame, Control* label, Control& field) {
        if (label)
            cardLayout(frame)->addWidget(make(*label, frame));
        QWidget* w = make(field, frame);
        cardLayout(frame)->addWidget(w);
        return w;
    };

    // Parentless until added to the columns layout below, which then owns it.
    QVBoxLayout* first = column(nullptr);
    QFrame* profile = card(videoPanel_);
    labelled(profile, &panel_.ProfilesLbl, panel_.PresetsBox);
    labelled(profile, &panel_.ContainerLbl, panel_.FormatGroupBox);
    first->addWidget(profile);

    QFrame* bitrate = card(videoPanel_);
    cardLayout(bitrate)->addWidget(make(panel_.VideoBitrateLbl, bitrate));
    auto* spinRow = new QHBoxLayout;
    spinRow->addWidget(make(panel_.VBitrateSpin, bitrate), 1);
    // The step label changes the spin's step when clicked.
    plusLabel_ = make(panel_.PlusLbl, bitrate);
    plusLabel_->setCursor(Qt::PointingHandCursor);
    plusLabel_->installEventFilter(this);
    spinRow->addWidget(plusLabel_);
    cardLayout(bitrate)->addLayout(spinRow);
    labelled(bitrate, nullptr, panel_.RoundBitrate);
    // Rounding and the step act on the spin: they are usable when it is.
    followControl(panel_.VBitrateSpin, bitrate, [this] {
        panel_.RoundBitrate.setEnabled(panel_.VBitrateSpin.enabled());
        panel_.PlusLbl.setEnabled(panel_.VBitrateSpin.enabled());
    });
    panel_.RoundBitrate.setEnabled(panel_.VBitrateSpin.enabled());
    panel_.PlusLbl.setEnabled(panel_.VBitrateSpin.enabled());
    labelled(bitrate, nullptr, panel_.AutoBitrateBox);
    labelled(bitrate, nullptr, panel_.OriginalBitrateBox);
    first->addWidget(bitrate);

    QFrame* output = card(videoPanel_);
    labelled(output, &panel_.OutPutFolderLbl, panel_.OutPutFolderBtn);
    labelled(output, nullptr, panel_.DontConvertOnlineBox);
    labelled(output, nullptr, panel_.ConvertAllVideoFilesBox);
    first->addWidget(output);
    first->addStretch(1);
    // Stretch factors 7, 6 and 6 share the panel's width among the three columns.
    columns->addLayout(first, 7);

    QVBoxLayout* second = column(nullptr);
    QFrame* picture = card(videoPanel_);
    cardLayout(picture)->addWidget(make(panel_.ResizeLbl, picture));
    // "Width:" names the drop-down of output widths, in front of it.
    auto* widthRow = new QHBoxLayout;
    widthRow->addWidget(make(panel_.WidthLbl, picture));
    widthRow->addWidget(make(panel_.ResizeBox, picture), 1);
    cardLayout(picture)->addLayout(widthRow);
    labelled(picture, nullptr, panel_.DecombBox);
    labelled(picture, nullptr, panel_.NoCropBox);
    labelled(picture, &panel_.TuneLbl, panel_.TuneBox);
    labelled(picture, nullptr, panel_.AlwaysMakeASampleBox);
    second->addWidget(picture);
    QFrame* audio = card(videoPanel_);
    labelled(audio, &panel_.DefACodecLbl, panel_.AudioCodecBox);
    labelled(audio, &panel_.ABitrateLbl, panel_.ABitrateBox);
    labelled(audio, &panel_.MixdownLbl, panel_.MixdownBox);
    labelled(audio, &panel_.GainLbl, panel_.GainSpin);
    labelled(audio, &panel_.DefALangLbl, panel_.AudioLang);
    labelled(audio, nullptr, panel_.KeepAllAudioBox);
    second->addWidget(audio);

    second->addStretch(1);
    columns->addLayout(second, 6);

    QVBoxLayout* third = column(nullptr);
    QFrame* subtitles = card(videoPanel_);
    labelled(subtitles, &panel_.DefSubLang, panel_.SubtitleLang);
    labelled(subtitles, nullptr, panel_.SubtitleGroup);
    labelled(subtitles, nullptr, panel_.MakeItDefaultBox);
    labelled(subtitles, nullptr, panel_.BurnDefaultSubBox);
    auto* subRow = new QHBoxLayout;
    subRow->addWidget(make(panel_.ExternalSubEdit, subtitles), 1);
    subRow->addWidget(make(panel_.BrowseExternalSubBtn, subtitles));
    cardLayout(subtitles)->addLayout(subRow);
    third->addWidget(subtitles);

    QFrame* archive = card(videoPanel_);
    labelled(archive, nullptr, panel_.MakeAnArchiveChk);
    auto* splitRow = new QHBoxLayout;
    splitRow->addWidget(make(panel_.SplitLbl, archive));
    splitRow->addWidget(make(panel_.SplitBox, archive), 1);
    cardLayout(archive)->addLayout(splitRow);
    labelled(archive, nullptr, panel_.PasswordBtn);
    third->addWidget(archive);
    third->addStretch(1);
    columns->addLayout(third, 6);

    // The captions come from the language table after the window is built:
    // the drop-downs give way to them (their longest item may be elided, a
    // check box's caption is not).
    for (auto* box : videoPanel_->findChildren<QComboBox*>()) {
        // With a minimum of 6 characters a box no longer widens to its longest item, so long
        // captions from the language table do not widen the panel.
        box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        box->setMinimumContentsLength(6);
    }
}

void MainWindow::buildAudioPanel() {
    audioPanel_ = new QWidget(this);
    audioPanel_->setObjectName(QStringLiteral("AudioPanel"));
    // A plain QWidget paints a style sheet background only with this attribute.
    audioPanel_->setAttribute(Qt::WA_StyledBackground);
    audioPanel_->setGeometry(kPanelLeft, 0, kAudioPanelWidth, kClientHeight);
    auto* layout = column(audioPanel_);
    layout->setContentsMargins(12, 40, 10, 40);

    QFrame* mp3 = card(audioPanel_);
    cardLayout(mp3)->addWidget(make(panel_.AABitrateLbl, mp3));
    cardLayout(mp3)->addWidget(make(panel_.AABitrateBox, mp3));
    layout->addWidget(mp3);

    QFrame* rip = card(audioPanel_);
    cardLayout(rip)->addWidget(make(panel_.FullCDRippingModeLbl, rip));
    cardLayout(rip)->addWidget(make(panel_.ARippingModeBox, rip));
    layout->addWidget(rip);

    QFrame* folder = card(audioPanel_);
    cardLayout(folder)->addWidget(make(panel_.AOutPutFolderBtn, folder));
    layout->addWidget(folder);
    layout->addStretch(1);

    auto* links = new QHBoxLayout;
    for (Control* c : {&panel_.HomeBtn2, &panel_.FacebookBtn2}) {
        QWidget* w = make(*c, audioPanel_);
        markStyle(w, "link");
        links->addWidget(w);
    }
    links->addStretch(1);
    layout->addLayout(links);
}

void MainWindow::buildListPanel() {
    QFrame* list = panelFrame(panel_.FileListPanel, this);
    listPanel_ = list;
    // Full size here; applyGeometry only moves it vertically to the shell's listTop.
    list->resize(kListWidth, kListHeight);
    auto* layout = new QVBoxLayout(list);
    // The panel is 425 x 215 but shown at 305 in a 423 x 509 window: its
    // controls keep to the part that shows.
    layout->setContentsMargins(0, 0, kListWidth - clientWidth(kClosedWidth),
                               kListShownTop + kListHeight - kClientHeight + 6);
    layout->setSpacing(4);

    // The header picture with the list's caption centred over it.
    QWidget* header = make(panel_.FileListImg, list);
    header->setFixedHeight(26);
    auto* headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(0, 0, 0, 0);
    headerLayout->addLayout(centredRow(make(panel_.CListLbl, header)));
    layout->addWidget(header);

    fileList_ = make(panel_.lbVideoFiles, list);
    auto* listRow = new QHBoxLayout;
    listRow->setContentsMargins(8, 0, 8, 0);
    listRow->addWidget(fileList_);
    layout->addLayout(listRow, 1);
    // Only when the list control's widget is a QListWidget are the double click, empty-list hint,
    // delegate and Delete key wired.
    if (auto* lb = qobject_cast<QListWidget*>(fileList_)) {
        connect(lb, &QListWidget::itemDoubleClicked, this, &MainWindow::listDoubleClicked);
        new EmptyListHint(lb, QStringLiteral("Drop files here or press +"));
        lb->setItemDelegate(new ListEntryDelegate(lb));
        // Delete removes the selected entries, as the delete button does.
        lb->installEventFilter(this);
    }

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(8, 0, 8, 0);
    buttons->setSpacing(4);
    for (Control* c : {&panel_.AddFileBtn, &panel_.DeleteFileFromTheListBtn,
                       &panel_.DeleteAllFileFromTheListBtn}) {
        QWidget* w = make(*c, list);
        // The list buttons' own green.
        markStyle(w, "listButton");
        buttons->addWidget(w);
    }
    buttons->addStretch(1);
    for (Control* c : {&panel_.btFirst, &panel_.btUp, &panel_.btDown, &panel_.btLast}) {
        QWidget* w = make(*c, list);
        // The four move buttons are fixed at 30 px so the stretch before them pushes them to the
        // right.
        w->setFixedWidth(30);
        buttons->addWidget(w);
    }
    layout->addLayout(buttons);

    // A child of the window, not of the list frame, so applyGeometry places it on its own at the
    // shell's handleTop.
    listHandle_ = make(panel_.FileListBtn, this);
    markStyle(listHandle_, "handle");
    // With an icon, the caption goes beside the 14 px picture instead of under it; without one the
    // button keeps its plain text.
    if (auto* handle = qobject_cast<QPushButton*>(listHandle_);
        handle && !handle->icon().isNull()) {
        handle->setIconSize(QSize(14, 14));
        new CaptionUnderPicture(handle, buttonText(handle->objectName()),
                                CaptionUnderPicture::Placement::Beside);
    }
    listHandle_->resize(kHandleWidth, kHandleHeight);
}

void MainWindow::buildHiddenControls() {
    // Controls the program keeps state in but never shows: the language
    // box, the subtitle code list, the encoder's output rows and the site
    // lists. They exist so that every named control has its widget.
    auto* hidden = new QWidget(this);
    hidden->setObjectName(QStringLiteral("hiddenControls"));
    auto* hiddenLayout = new QVBoxLayout(hidden);
    for (Control* c : {&panel_.cbLanguage, &panel_.SrtLangBox, &panel_.ProcessListBox,
                       &panel_.DownSitesBox, &panel_.DownSitesBrokenBox})
        hiddenLayout->addWidget(make(*c, hidden));
    hidden->hide();
}

void MainWindow::setTabOrder() {
    // Face first, then the video panel column by column, the audio panel,
    // the list.
    QWidgetList order = {convertButton_};
    for (const char* name :
         {"MakeSampleBtn", "MediaInfoBtn", "ConvertADiskFolderBtn", "ConvertAudioCDBtn",
          "DownloadBtn", "SetBtn", "ASetBtn", "HomeBtn", "FacebookBtn"})
        order.append(findChild<QWidget*>(QString::fromLatin1(name)));
    for (QWidget* panel : {videoPanel_, audioPanel_, listPanel_}) {
        // findChildren searches recursively, so widgets inside cards are found too, in creation
        // order.
        for (QWidget* w : panel->findChildren<QWidget*>()) {
            // Not the pop-ups, nor the edit inside a spin box or drop-down.
            QWidget* owner = w->parentWidget();
            const bool inner =
                qobject_cast<QAbstractSpinBox*>(owner) || qobject_cast<QComboBox*>(owner);
            // Requiring window() to be this leaves out top-level pop-ups, and only widgets whose
            // focus policy includes Tab are linked.
            if (w->window() == this && !inner && (w->focusPolicy() & Qt::TabFocus))
                order.append(w);
        }
    }
    order.append(listHandle_);
    order.append(donateButton_);
    // Links each pair in turn; a null entry breaks only its two links, so with order[3] null,
    // order[2] is not linked to order[4].
    for (qsizetype i = 1; i < order.size(); ++i) {
        if (order[i - 1] && order[i])
            QWidget::setTabOrder(order[i - 1], order[i]);
    }
}

void MainWindow::installShellHandlers() {
    // Routes the two settings buttons and the list handle to the shell's slide actions; the
    // constructor does not call this.
    panel_.SetBtn.setHandler([this] { shell_.setBtnClick(); });
    panel_.ASetBtn.setHandler([this] { shell_.aSetBtnClick(); });
    panel_.FileListBtn.setHandler([this] { shell_.fileListBtnClick(); });
}

void MainWindow::applyGeometry() {
    const ShellGeometry& g = shell_.geometry();
    // Only the width changes with the shell's geometry; the client height stays kClientHeight.
    setFixedSize(clientWidth(g.width), kClientHeight);
    closeButton_->setGeometry(g.closeLeft, kTitleTop, kSmallButton, kSmallButton);
    minimizeButton_->setGeometry(g.minimizeLeft, kTitleTop, kSmallButton, kSmallButton);
    donateButton_->setGeometry(g.donateLeft, kDonateTop, 70, 24);
    audioPanel_->setVisible(g.audioPanelShown);
    listPanel_->move(0, g.listTop);
    listHandle_->move(centreOffset(kListWidth, kHandleWidth), g.handleTop);
    // Later raise calls stack higher: the list covers the audio panel and buttons, the handle lies
    // on the list, and the board is raised last.
    audioPanel_->raise();
    donateButton_->raise();
    closeButton_->raise();
    minimizeButton_->raise();
    listPanel_->raise();
    listHandle_->raise();
    // The pass summary stays in sight above the risen list; the board of
    // hover buttons, when it comes, lies over it.
    QWidget* summaryFrame = summary_->parentWidget();
    // Any listTop above kListHiddenTop counts as up, so the summary jumps above the handle as soon
    // as the slide starts and sits 2 px over kHandleShownTop.
    const bool listUp = g.listTop < kListHiddenTop;
    summaryFrame->move(kRowLeft,
                       listUp ? kHandleShownTop - summaryFrame->height() - 2 : kArchiveTop);
    board_->raise();
    // The hints depend on listTop, so they are refreshed at every geometry step.
    followStateHints();
}

void MainWindow::centreOnWorkArea() {
    // Falls back to the primary screen before the window is on one; with no screen at all the
    // window stays where it is.
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!s)
        return;
    move(shell::centreOnWorkArea(s->availableGeometry(), size()));
}

void MainWindow::showPassSummary(const QString& line, const QString& folder) {
    // An empty folder hides the open button, and the click then emits an empty folder.
    summaryFolder_ = folder;
    openFolder_->setVisible(!folder.isEmpty());
    // One line: a long folder name gives way in its middle; the hint has
    // it whole.
    QWidget* frame = summary_->parentWidget();
    const QMargins margins = frame->layout()->contentsMargins();
    // The room is the frame's inner width less the layout margins (8 and 4), and less the button's
    // width and spacing when a folder is shown.
    int room = frame->contentsRect().width() - margins.left() - margins.right();
    if (!folder.isEmpty())
        room -= openFolder_->sizeHint().width() + frame->layout()->spacing();
    // The elision counts advances, the label its text's bounding box, which
    // can be a pixel wider: narrow until the label fits.
    const QString shown = shownSummaryLine({line, folder});
    int width = room;
    // width-- passes the current width first; if room is 390 and the label's hint comes out 391,
    // it retries at 389, and it stops at width 0.
    do {
        summary_->setText(summary_->fontMetrics().elidedText(shown, Qt::ElideMiddle, width--));
    } while (summary_->sizeHint().width() > room && width > 0);
    summary_->setToolTip(line);
    // An empty line hides the whole frame.
    frame->setVisible(!line.isEmpty());
}

void MainWindow::followProgress() {
    // progressPercent gives a negative value when the text has no percentage; the bar then hides
    // and keeps its old value.
    const int percent = progressPercent(panel_.ConvertProgressLbl.caption());
    progressBar_->setVisible(percent >= 0);
    if (percent >= 0 && progressBar_->value() != percent)
        progressBar_->setValue(percent);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    // Any watched object's tooltip change renames the settings panels, not only the opener
    // buttons'.
    if (event->type() == QEvent::ToolTipChange)
        nameSettingsPanels();
    // Only a left-button release while PlusLbl is enabled clicks it, and the event is consumed.
    if (watched == plusLabel_ && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && panel_.PlusLbl.enabled()) {
        panel_.PlusLbl.click();
        return true;
    }
    // Delete is consumed even when the delete button is disabled, so the list never handles the
    // key itself.
    if (watched == fileList_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        if (panel_.DeleteFileFromTheListBtn.enabled())
            panel_.DeleteFileFromTheListBtn.click();
        return true;
    }
    // Enter and Leave are passed to the shell but not consumed.
    if (watched == board_) {
        if (event->type() == QEvent::Enter)
            shell_.boardMouseEnter();
        else if (event->type() == QEvent::Leave)
            shell_.boardMouseLeave();
    }
    if (watched == convertButton_) {
        if (event->type() == QEvent::Enter) {
            shell_.convertBtnMouseEnter();
        } else if (event->type() == QEvent::Leave) {
            shell_.convertBtnMouseLeave();
        } else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // Return and Enter click the convert button; other keys pass on.
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                static_cast<QAbstractButton*>(convertButton_)->click();
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() != Qt::Key_Escape)
        return QWidget::keyPressEvent(event);
    // Escape closes what is open, the widest first.
    const ShellGeometry& g = shell_.geometry();
    // Closes one thing per press, widest first: the video panel, else the audio panel, else the
    // list only when fully shown; Escape is accepted even when nothing was open.
    if (g.width == kVideoWidth)
        shell_.setBtnClick();
    else if (g.width == kAudioWidth)
        shell_.aSetBtnClick();
    else if (g.listTop == kListShownTop)
        shell_.fileListBtnClick();
    event->accept();
}

void MainWindow::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    // The window has no title bar: its background moves it.
    if (windowHandle() && windowHandle()->startSystemMove())
        return;
    dragging_ = true;
    // For example, a press at global (500, 300) with the frame at (400, 250) gives an offset of
    // (100, 50), so a move to (600, 320) puts the window at (500, 270).
    dragOffset_ = event->globalPosition().toPoint() - frameGeometry().topLeft();
}

void MainWindow::mouseMoveEvent(QMouseEvent* event) {
    if (dragging_ && (event->buttons() & Qt::LeftButton))
        move(event->globalPosition().toPoint() - dragOffset_);
}

void MainWindow::mouseReleaseEvent(QMouseEvent* event) {
    // Clears the manual drag on any button's release.
    dragging_ = false;
    QWidget::mouseReleaseEvent(event);
}

void MainWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Paints the background with kPanelLeft so the face and panel areas are drawn apart.
    paintWindowBackground(p, rect(), kPanelLeft);
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    // Only drags that carry URLs are accepted; others are ignored, so they cannot be dropped.
    if (event->mimeData()->hasUrls()) {
        event->acceptProposedAction();
        showDropTarget(event->position().toPoint());
    }
}

void MainWindow::dragMoveEvent(QDragMoveEvent* event) {
    if (event->mimeData()->hasUrls()) {
        event->acceptProposedAction();
        showDropTarget(event->position().toPoint());
    }
}

void MainWindow::dragLeaveEvent(QDragLeaveEvent* event) {
    showDropTarget(std::nullopt);
    QWidget::dragLeaveEvent(event);
}

bool MainWindow::overList(const QPoint& at) const {
    // The point is in window coordinates; a hidden list never counts as under the pointer.
    const QPoint where = fileList_->mapFrom(this, at);
    return fileList_->isVisible() && fileList_->rect().contains(where);
}

void MainWindow::showDropTarget(std::optional<QPoint> at) {
    // A drop on the list joins it; anywhere else it converts at once: the
    // one that will take the files lights up.
    const bool list = at && overList(*at);
    // The convert button lights only while it is visible, so outside the list nothing lights
    // during a pass; nullopt clears both marks.
    const bool convert = at && !list && panel_.ConvertBtn.visible();
    for (const auto& [w, on] : {std::pair{fileList_, list}, std::pair{convertButton_, convert}}) {
        // Re-polishes only on a change, since this runs at each drag move.
        if (w->property("dropTarget").toBool() != on) {
            markStyle(w, "dropTarget", on);
            w->update();
        }
    }
}

void MainWindow::dropEvent(QDropEvent* event) {
    QStringList paths;
    // Non-local URLs are left out; the signal is emitted even when no path remains.
    for (const QUrl& url : event->mimeData()->urls()) {
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    }
    // Read before the highlight is cleared, from the drop's own position.
    const bool onList = overList(event->position().toPoint());
    showDropTarget(std::nullopt);
    event->acceptProposedAction();
    Q_EMIT filesDropped(paths, onList);
}

} // namespace kv
