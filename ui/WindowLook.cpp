/*
 * Gives the whole application its dark look and paints the main window's background.
 * `applyProgramLook` sets the Fusion style, installs a palette built from Fusion's standard one
 * and sets a single application style sheet. `applyWindowLook` calls it, then copies the
 * application palette onto one window. `paintWindowBackground` fills the face left of `panelLeft`
 * and the panels to its right with vertical gradients, joins them with a two-tone seam, and draws
 * the name strip and a hairline border. The palette and the sheet repeat the same colours, such as
 * the green 121,191,0, which the sheet writes as #79bf00.
 */
#include "ui/WindowLook.h"

#include <QApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPalette>
#include <QStyle>
#include <QWidget>

namespace kv {

namespace {

// Used for the palette's Highlight and for the mark beside the name in the top strip.
const QColor kGreen(121, 191, 0);

// Rules keyed on an object name (#Name) or a dynamic property ([card="true"]) match only widgets
// that carry it. A property changed after the widget is polished takes effect only once Qt
// re-polishes that widget.
const char* const kStyle = R"(
QFrame[card="true"] {
    background: rgba(255, 255, 255, 10);
    border: 1px solid rgba(255, 255, 255, 24);
    border-radius: 8px;
}
QFrame#MainControlBoard, QFrame#CPanel, QFrame#CProgressPnl, QFrame#AProgressPnl,
QFrame#PassSummary {
    background: rgba(0, 0, 0, 70);
    border: 1px solid rgba(255, 255, 255, 26);
    border-radius: 10px;
}
QFrame#FileListPanel {
    background: #1b2029;
    border: 1px solid #3d4657;
    border-top-left-radius: 10px;
    border-top-right-radius: 10px;
}
QLabel#FileListImg {
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #3b4556, stop:1 #293039);
    border-top-left-radius: 10px;
    border-top-right-radius: 10px;
}
QWidget#AudioPanel {
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #2a303d, stop:1 #1d2129);
    border-left: 1px solid #3e4656;
}
QLabel { color: #e8ecf1; }
QWidget#VideoPanel QWidget, QWidget#AudioPanel QWidget { font-size: 12px; }
QLabel:disabled { color: #7d8694; }
QCheckBox, QRadioButton { color: #e8ecf1; }
QCheckBox:disabled, QRadioButton:disabled { color: #7d8694; }
QLabel#CListLbl { font-weight: bold; }
QListWidget, QLineEdit, QAbstractSpinBox {
    background-color: #181c24;
    color: #e8ecf1;
    selection-background-color: #79bf00;
    selection-color: #10140a;
}
QListWidget { border: 1px solid #3a4250; border-radius: 4px; }
QListWidget[dropTarget="true"] { border: 2px solid #9ad63a; background-color: #1f2a18; }
QLineEdit:disabled, QAbstractSpinBox:disabled, QLineEdit:read-only { color: #8d96a4; }
QGroupBox { border: none; margin-top: 0; padding-top: 0; }
QPushButton {
    background: #343c4a;
    border: 1px solid #4a5466;
    border-radius: 6px;
    padding: 4px 8px;
    color: #e8ecf1;
}
QPushButton:hover { background: #3e4859; border-color: #79bf00; }
QPushButton:pressed { background: #262c36; }
QPushButton:focus { border-color: #9ad63a; }
QPushButton:disabled { color: #7d8694; border-color: #3a4250; }
QPushButton[hoverButton="true"] { padding: 4px 2px; }
QPushButton[action="true"] { font-weight: bold; }
QPushButton[windowButton="true"] {
    border-radius: 11px;
    font-size: 14px;
    padding: 0;
    background: transparent;
    border: 1px solid transparent;
}
QPushButton[windowButton="true"]:hover { background: #4a5466; border-color: #4a5466; }
QPushButton#CloseBtn:hover { background: #d6483a; border-color: #d6483a; }
QPushButton[handle="true"] {
    border-top-left-radius: 9px;
    border-top-right-radius: 9px;
    border-bottom-left-radius: 0;
    border-bottom-right-radius: 0;
    border-bottom: none;
    padding: 0;
    background: #2f3744;
}
QPushButton[link="true"] {
    background: transparent;
    border: none;
    color: #9aa5b5;
    padding: 0;
}
QPushButton[link="true"]:hover { color: #79bf00; }
QPushButton[listButton="true"] { color: rgb(121, 191, 0); }
QPushButton[listButton="true"]:disabled { color: #56702c; }
QLabel[faint="true"] { color: #a3acb9; }
QLabel#PlusLbl { color: #9ad63a; }
QLabel#HintLine { color: #a3acb9; font-style: italic; }
QLabel#HintLine[notice="true"] { color: #f0f4f8; font-style: normal; font-weight: bold; }
QProgressBar {
    background: #1a1e25;
    border: 1px solid #3a4250;
    border-radius: 4px;
}
QProgressBar::chunk { background: #79bf00; border-radius: 3px; }
QToolTip {
    color: #141414;
    background: #fafaf5;
    border: 1px solid #8d96a4;
}
QRadioButton::indicator {
    width: 12px;
    height: 12px;
    border: 1px solid #8d96a4;
    border-radius: 7px;
    background: #181c24;
}
QRadioButton::indicator:checked {
    border-color: #79bf00;
    background: qradialgradient(cx:0.5, cy:0.5, radius:0.5, fx:0.5, fy:0.5,
                                stop:0 #79bf00, stop:0.5 #79bf00, stop:0.62 #181c24, stop:1 #181c24);
}
QRadioButton::indicator:disabled { border-color: #4a5466; }
QRadioButton::indicator:checked:disabled {
    background: qradialgradient(cx:0.5, cy:0.5, radius:0.5, fx:0.5, fy:0.5,
                                stop:0 #56702c, stop:0.5 #56702c, stop:0.62 #181c24, stop:1 #181c24);
}
)";

// Starting from the style's standard palette keeps every role not set here. The grey given to
// disabled text matches the sheet's :disabled colour, #7d8694 = 125,134,148.
QPalette programPalette() {
    // `applyProgramLook` has switched to Fusion before this runs, so these are Fusion's defaults.
    QPalette pal = QApplication::style()->standardPalette();
    pal.setColor(QPalette::Window, QColor(31, 36, 46));
    pal.setColor(QPalette::WindowText, QColor(232, 236, 241));
    pal.setColor(QPalette::Base, QColor(24, 28, 36));
    pal.setColor(QPalette::AlternateBase, QColor(36, 42, 53));
    pal.setColor(QPalette::Text, QColor(232, 236, 241));
    pal.setColor(QPalette::Button, QColor(52, 60, 74));
    pal.setColor(QPalette::ButtonText, QColor(232, 236, 241));
    pal.setColor(QPalette::Highlight, kGreen);
    pal.setColor(QPalette::HighlightedText, QColor(16, 20, 10));
    pal.setColor(QPalette::ToolTipBase, QColor(250, 250, 245));
    pal.setColor(QPalette::ToolTipText, QColor(20, 20, 20));
    pal.setColor(QPalette::PlaceholderText, QColor(125, 134, 148));
    // The two-argument `setColor` calls above set every colour group. This loop changes only the
    // Disabled group of these three roles.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        pal.setColor(QPalette::Disabled, role, QColor(125, 134, 148));
    pal.setColor(QPalette::Light, QColor(74, 84, 102));
    pal.setColor(QPalette::Midlight, QColor(62, 70, 86));
    pal.setColor(QPalette::Mid, QColor(44, 50, 62));
    pal.setColor(QPalette::Dark, QColor(18, 21, 27));
    pal.setColor(QPalette::Shadow, QColor(8, 9, 12));
    pal.setColor(QPalette::Link, QColor(154, 214, 58));
    pal.setColor(QPalette::LinkVisited, QColor(154, 214, 58));
    return pal;
}

} // namespace

// The style is set first because `programPalette` reads the current style's standard palette, and
// only then is that palette installed.
void applyProgramLook() {
    // One style everywhere: the platform's own would paint the dialogs in
    // its light colours under our light text.
    if (QApplication::style()->name() != QStringLiteral("fusion"))
        QApplication::setStyle(QStringLiteral("Fusion"));
    QApplication::setPalette(programPalette());
    qApp->setStyleSheet(QString::fromLatin1(kStyle));
}

// This overrides any palette set on the window earlier with the application's.
void applyWindowLook(QWidget* window) {
    applyProgramLook();
    window->setPalette(QApplication::palette());
}

void paintWindowBackground(QPainter& p, const QRect& rect, int panelLeft) {
    // The face's width is capped at the rect's width. A window 300 wide with `panelLeft` 400 is
    // all face, and the panel block below is skipped.
    const QRect face(rect.left(), rect.top(), qMin(rect.width(), panelLeft), rect.height());
    QLinearGradient faceLight(face.topLeft(), face.bottomLeft());
    faceLight.setColorAt(0, QColor(46, 54, 68));
    faceLight.setColorAt(0.45, QColor(30, 35, 45));
    faceLight.setColorAt(1, QColor(20, 23, 30));
    p.fillRect(face, faceLight);

    if (rect.width() > panelLeft) {
        const QRect panels(panelLeft, rect.top(), rect.width() - panelLeft, rect.height());
        QLinearGradient panelLight(panels.topLeft(), panels.bottomLeft());
        panelLight.setColorAt(0, QColor(38, 44, 56));
        panelLight.setColorAt(1, QColor(26, 30, 38));
        p.fillRect(panels, panelLight);
        p.setPen(QColor(12, 14, 18));
        // A dark line just left of `panelLeft` and a light one on it form a bevelled seam between
        // face and panels.
        p.drawLine(panelLeft - 1, rect.top(), panelLeft - 1, rect.bottom());
        p.setPen(QColor(62, 70, 86));
        p.drawLine(panelLeft, rect.top(), panelLeft, rect.bottom());
    }

    // The program's name in the top strip, with a green mark.
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(kGreen);
    // These are fixed window coordinates, not relative to `rect`. The 12 px disc spans y 13..25,
    // centred at 19, the same centre as the text box at y 8..30.
    p.drawEllipse(QRectF(16, 13, 12, 12));
    QFont font = p.font();
    font.setBold(true);
    font.setPixelSize(16);
    p.setFont(font);
    p.setPen(QColor(240, 244, 248));
    p.drawText(QRect(34, 8, 90, 22), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Korvalin"));

    // A hairline border, since the window has no frame.
    p.setRenderHint(QPainter::Antialiasing, false);
    // Without clearing the brush, `drawRect` would fill the whole window with the green left from
    // the mark.
    p.setBrush(Qt::NoBrush);
    p.setPen(QColor(70, 80, 98));
    // With a 1 px pen `drawRect` covers width+1 pixels. Shrinking by one keeps the right and
    // bottom edges inside the window.
    p.drawRect(rect.adjusted(0, 0, -1, -1));
}

} // namespace kv
