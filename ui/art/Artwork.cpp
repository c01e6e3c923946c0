/*
 * Builds the program's vector artwork as painted icons. `controlIcon` looks a control's object
 * name up in a static table of colour and glyph, and wraps a badge drawing in `paintedIcon` so it
 * renders at whatever size is asked. Every drawing first maps its target rectangle onto a 24 x 24
 * box with `toUnitBox`, so all coordinates here are in that box. The badges and the padlock take
 * their disabled and highlighted tints from `shownColour`. The globe is the only moving picture:
 * `controlAnimation` returns a frame that spins its meridians, and `globeIcon` is one still frame
 * of it.
 */
#include "ui/art/Artwork.h"

#include "ui/art/Glyphs.h"
#include "ui/art/PaintedIcon.h"

#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>

namespace kv::art {

namespace {

// The program's colours: the green of the list buttons' captions, a calm
// blue for what shows or moves things, red for what closes or removes.
const QColor kGreen(121, 191, 0);
const QColor kBlue(47, 143, 216);
const QColor kRed(217, 69, 43);
const QColor kGrey(120, 128, 136);
const QColor kOrange(255, 153, 0);

// Draws in a 24 x 24 box laid over `rect`.
void toUnitBox(QPainter& p, const QRectF& rect) {
    // The translate comes before the scale, so the box starts at the rect's corner. For a 48 x 48
    // rect the scale is 2 and box point (12,12) lands 24,24 past the corner. A non-square rect
    // would stretch the drawing.
    p.translate(rect.topLeft());
    p.scale(rect.width() / 24.0, rect.height() / 24.0);
}

QColor shownColour(const QColor& colour, QIcon::Mode mode) {
    if (mode == QIcon::Disabled) {
        // Disabled takes the colour's grey and lightens it. kRed (217,69,43) gives qGray 115, then
        // a quarter lighter.
        const int grey = qGray(colour.rgb());
        return QColor(grey, grey, grey).lighter(125);
    }
    // The interacting (hover) and selected modes get a slightly lighter disc.
    if (mode == QIcon::Active || mode == QIcon::Selected)
        return colour.lighter(112);
    return colour;
}

// A round button: a domed disc in `colour` with a white sign on it.
void drawBadge(QPainter& p, const QRectF& rect, QIcon::Mode mode, const QColor& colour,
               Glyph glyph) {
    toUnitBox(p, rect);
    const QColor base = shownColour(colour, mode);
    // The gradient runs from y 1 to 23, about the disc's top and bottom, since 12 ± 11.2 gives
    // 0.8..23.2.
    QLinearGradient dome(0, 1, 0, 23);
    dome.setColorAt(0, base.lighter(130));
    dome.setColorAt(0.55, base);
    dome.setColorAt(1, base.darker(118));
    p.setPen(QPen(base.darker(150), 0.8));
    p.setBrush(dome);
    p.drawEllipse(QPointF(12, 12), 11.2, 11.2);
    // A disabled sign is a touch off-white so it stands out less on the grey disc.
    const QColor ink = mode == QIcon::Disabled ? QColor(245, 245, 245) : Qt::white;
    // The ground is the disc's middle tint, so holes and inner lines cut into a sign match the
    // dome at its centre.
    drawGlyph(p, glyph, ink, base);
}

struct ControlPicture {
    QColor colour;
    Glyph glyph;
};

// The table is built once, on the first call. Keys must equal the controls' object names exactly,
// several names share one picture, and GlobePic is handled apart in `controlIcon`.
const QHash<QString, ControlPicture>& controlPictures() {
    static const QHash<QString, ControlPicture> pictures = {
        {QStringLiteral("ConvertBtn"), {kGreen, Glyph::Convert}},
        {QStringLiteral("ConvertStopBtn"), {kRed, Glyph::Stop}},
        {QStringLiteral("MakeSampleBtn"), {kGreen, Glyph::Sample}},
        {QStringLiteral("MediaInfoBtn"), {kBlue, Glyph::Info}},
        {QStringLiteral("ConvertAudioCDBtn"), {kGreen, Glyph::AudioCd}},
        {QStringLiteral("ConvertADiskFolderBtn"), {kGreen, Glyph::DiscFolder}},
        {QStringLiteral("DownloadBtn"), {kGreen, Glyph::Download}},
        {QStringLiteral("SetBtn"), {kBlue, Glyph::VideoSettings}},
        {QStringLiteral("ASetBtn"), {kBlue, Glyph::AudioSettings}},
        {QStringLiteral("FileListBtn"), {kBlue, Glyph::List}},
        {QStringLiteral("CloseBtn"), {kRed, Glyph::Close}},
        {QStringLiteral("MinimizeBtn"), {kGrey, Glyph::Minimize}},
        {QStringLiteral("AddFileBtn"), {kGreen, Glyph::Add}},
        {QStringLiteral("DeleteFileFromTheListBtn"), {kRed, Glyph::Remove}},
        {QStringLiteral("DeleteAllFileFromTheListBtn"), {kRed, Glyph::RemoveAll}},
        {QStringLiteral("btFirst"), {kBlue, Glyph::First}},
        {QStringLiteral("btUp"), {kBlue, Glyph::Up}},
        {QStringLiteral("btDown"), {kBlue, Glyph::Down}},
        {QStringLiteral("btLast"), {kBlue, Glyph::Last}},
        {QStringLiteral("OutPutFolderBtn"), {kOrange, Glyph::Folder}},
        {QStringLiteral("AOutPutFolderBtn"), {kOrange, Glyph::Folder}},
        {QStringLiteral("BrowseExternalSubBtn"), {kOrange, Glyph::SubtitleFile}},
        {QStringLiteral("HomeBtn"), {kGrey, Glyph::Home}},
        {QStringLiteral("HomeBtn2"), {kGrey, Glyph::Home}},
        {QStringLiteral("FacebookBtn"), {kGrey, Glyph::Social}},
        {QStringLiteral("FacebookBtn2"), {kGrey, Glyph::Social}},
        {QStringLiteral("DonateBtn"), {kRed, Glyph::Donate}},
    };
    return pictures;
}

// The program's icon; ui/art/korvalin.svg is the same drawing for the
// desktop, so a change here goes there too.
void drawApplicationIcon(QPainter& p, const QRectF& rect) {
    toUnitBox(p, rect);
    // The round convert button: a green dome, a ring of motion, a play sign.
    QRadialGradient dome(QPointF(9, 7), 17);
    dome.setColorAt(0, QColor(186, 232, 92));
    dome.setColorAt(0.6, kGreen);
    dome.setColorAt(1, QColor(82, 130, 0));
    p.setPen(QPen(QColor(64, 102, 0), 0.7));
    p.setBrush(dome);
    p.drawEllipse(QPointF(12, 12), 11.4, 11.4);

    // The ring runs counter-clockwise from 120 to 30 degrees; its arrow
    // head points along the ring at the end.
    p.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Qt counts arc angles in sixteenths of a degree, counter-clockwise from 3 o'clock. Starting
    // at 120 and spanning 270 ends at 390, which is 30 degrees, on a circle of radius 7.4 about
    // (12,12).
    p.drawArc(QRectF(4.6, 4.6, 14.8, 14.8), 120 * 16, 270 * 16);
    const double end = 30.0 * M_PI / 180.0;
    // The tip sits on the ring at 30 degrees. y is negated because screen y grows downward, giving
    // about (18.41, 8.30).
    const QPointF tip(12 + 7.4 * std::cos(end), 12 - 7.4 * std::sin(end));
    // `along` is the ring's counter-clockwise direction at the end, the derivative of (cos, -sin).
    // `across` points radially outward. The head's apex lies 2 ahead, and its base sits 0.6
    // behind, 2 to either side.
    const QPointF along(-std::sin(end), -std::cos(end));
    const QPointF across(std::cos(end), -std::sin(end));
    QPainterPath head;
    head.moveTo(tip + 2.0 * along);
    head.lineTo(tip - 0.6 * along + 2.0 * across);
    head.lineTo(tip - 0.6 * along - 2.0 * across);
    head.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPath(head);

    QPainterPath play;
    play.moveTo(10.2, 8.9);
    play.lineTo(15.3, 12);
    play.lineTo(10.2, 15.1);
    play.closeSubpath();
    p.setPen(QPen(Qt::white, 0.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The brush is still white from the arrow head, so the play sign is filled and then outlined
    // with round joins.
    p.drawPath(play);
}

void drawLock(QPainter& p, const QRectF& rect, QIcon::Mode mode, bool locked) {
    toUnitBox(p, rect);
    const QColor orange = shownColour(kOrange, mode);
    p.setPen(QPen(orange, 2.4, Qt::SolidLine, Qt::FlatCap));
    p.setBrush(Qt::NoBrush);
    // The shackle: closed into the body, or swung open to the right.
    const qreal left = locked ? 7.5 : 13.5;
    QPainterPath shackle;
    shackle.moveTo(left, 11);
    shackle.lineTo(left, 7.5);
    // A negative sweep from 180 runs clockwise on screen, from the left leg over the top (y 3)
    // down to the right leg.
    shackle.arcTo(QRectF(left, 3, 9, 9), 180, -180);
    shackle.lineTo(left + 9, locked ? 11 : 8.5);
    p.drawPath(shackle);
    QLinearGradient body(0, 10.5, 0, 21.5);
    body.setColorAt(0, orange.lighter(118));
    body.setColorAt(1, orange.darker(112));
    p.setPen(QPen(orange.darker(135), 0.8));
    p.setBrush(body);
    p.drawRoundedRect(QRectF(4.5, 10.5, 15, 11), 2, 2);
    p.setPen(Qt::NoPen);
    p.setBrush(orange.darker(170));
    // The dot and the short bar below it make the keyhole.
    p.drawEllipse(QPointF(12, 15), 1.4, 1.4);
    p.drawRect(QRectF(11.4, 15, 1.2, 3.2));
}

} // namespace

// GlobePic is not in the table, so it is checked first. Any other unknown name returns a null
// `QIcon`.
QIcon controlIcon(const QString& controlName) {
    if (controlName == QLatin1String("GlobePic"))
        return globeIcon();
    const auto found = controlPictures().constFind(controlName);
    if (found == controlPictures().constEnd())
        return {};
    // The entry is copied into the lambda, so the icon keeps its own colour and glyph.
    const ControlPicture picture = *found;
    return paintedIcon([picture](QPainter& p, const QRectF& rect, QIcon::Mode mode, QIcon::State) {
        drawBadge(p, rect, mode, picture.colour, picture.glyph);
    });
}

// `QHash::keys()` comes in no set order. Sorting after adding GlobePic gives a stable list.
QStringList controlsWithIcons() {
    QStringList names = controlPictures().keys();
    names.append(QStringLiteral("GlobePic"));
    names.sort();
    return names;
}

QIcon applicationIcon() {
    return paintedIcon([](QPainter& p, const QRectF& rect, QIcon::Mode, QIcon::State) {
        drawApplicationIcon(p, rect);
    });
}

void paintGlobe(QPainter& p, const QRectF& rect, double turn) {
    // `save` and `restore` undo the transform and clip, since callers may pass their own painter
    // straight in, not only through the icon engine.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    toUnitBox(p, rect);
    const QPointF centre(12, 12);
    const qreal r = 10.6;
    QRadialGradient sea(QPointF(8.5, 7.5), 16);
    sea.setColorAt(0, kBlue.lighter(150));
    sea.setColorAt(0.65, kBlue);
    sea.setColorAt(1, kBlue.darker(150));
    p.setPen(Qt::NoPen);
    p.setBrush(sea);
    p.drawEllipse(centre, r, r);

    QPainterPath disc;
    disc.addEllipse(centre, r, r);
    // The clip trims the pen's overhang of parallels and meridians at the rim. The outline is
    // drawn after the clip is dropped.
    p.setClipPath(disc);
    p.setPen(QPen(QColor(255, 255, 255, 200), 0.9));
    p.setBrush(Qt::NoBrush);
    // Parallels.
    for (qreal y : {-6.0, 0.0, 6.0}) {
        // Half the chord at height y: for y = 6 it is sqrt(112.36 - 36), about 8.74.
        const qreal half = std::sqrt(r * r - y * y);
        p.drawLine(QPointF(12 - half, 12 + y), QPointF(12 + half, 12 + y));
    }
    // Meridians: ellipses whose width follows the rotation.
    for (int i = 0; i < 4; ++i) {
        // |cos| repeats every π, and each meridian is a quarter period from the next. At turn 0
        // the half widths are 10.6, 7.5, 0 and 7.5.
        const double angle = (turn + i / 4.0) * M_PI;
        const qreal half = r * std::abs(std::cos(angle));
        p.drawEllipse(centre, half, r);
    }
    p.setClipping(false);
    p.setPen(QPen(kBlue.darker(170), 0.8));
    p.drawEllipse(centre, r, r);
    p.restore();
}

QIcon globeIcon() {
    return paintedIcon([](QPainter& p, const QRectF& rect, QIcon::Mode, QIcon::State) {
        // A turn of 0.1 gives four distinct widths, about 10.1, 4.8, 3.3 and 9.4, rather than the
        // symmetric pattern at 0.
        paintGlobe(p, rect, 0.1);
    });
}

Animation controlAnimation(const QString& controlName) {
    // Every other name gets a default Animation: an empty frame function and a period of 0.
    if (controlName != QLatin1String("GlobePic"))
        return {};
    // The meridians' pattern repeats after a quarter turn: one period of
    // two seconds is a slow, even spin.
    return {[](QPainter& p, const QRectF& rect, double phase) { paintGlobe(p, rect, phase / 4); },
            2000};
}

QIcon lockIcon() {
    return paintedIcon([](QPainter& p, const QRectF& rect, QIcon::Mode mode, QIcon::State state) {
        // The On state draws the closed shackle, the Off state the open one.
        drawLock(p, rect, mode, state == QIcon::On);
    });
}

} // namespace kv::art
