/*
 * Draws each round-button sign in the 24 x 24 box that the caller's painter is already scaled to.
 * `drawGlyph` starts every sign from a round-capped 2.2 stroke with no fill, then draws lines,
 * polylines or paths from fixed coordinates. Filled shapes go through `filled()`, which also
 * outlines them in the same ink so their corners come out round. Holes and inner lines are drawn
 * over a shape in `ground`, the button's colour; only the audio CD uses an odd-even fill instead.
 * Pen and brush changes stay on the caller's painter after return.
 */
#include "ui/art/Glyphs.h"

#include <QPainter>
#include <QPainterPath>

namespace kv::art {

namespace {

// Widths are in box units: at 48 px the default 2.2 becomes 4.4 px.
QPen stroke(const QColor& ink, qreal width = 2.2) {
    return QPen(ink, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void polyline(QPainter& p, std::initializer_list<QPointF> points) {
    // The initializer list's contiguous storage lets `drawPolyline` read the points in place.
    p.drawPolyline(points.begin(), int(points.size()));
}

void filled(QPainter& p, const QPainterPath& path, const QColor& ink) {
    // The 1.2 outline grows each shape by 0.6 on every side and rounds its corners.
    p.setPen(QPen(ink, 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(ink);
    p.drawPath(path);
}

// Shared by DiscFolder and Folder. The step from 10,8 to 11.5,9.5 forms the tab.
QPainterPath folderPath() {
    QPainterPath path;
    path.moveTo(5, 8);
    path.lineTo(10, 8);
    path.lineTo(11.5, 9.5);
    path.lineTo(19, 9.5);
    path.lineTo(19, 17);
    path.lineTo(5, 17);
    path.closeSubpath();
    return path;
}

void chevron(QPainter& p, qreal y, bool up) {
    // Up gives a negative d, so the ends sit below the middle. `chevron(p, 12.5, true)` draws
    // (7.5,14), (12,11), (16.5,14).
    const qreal d = up ? -3 : 3;
    polyline(p, {{7.5, y - d / 2}, {12, y + d / 2}, {16.5, y - d / 2}});
}

} // namespace

void drawGlyph(QPainter& p, Glyph glyph, const QColor& ink, const QColor& ground) {
    p.setPen(stroke(ink));
    p.setBrush(Qt::NoBrush);
    switch (glyph) {
    case Glyph::Convert: {
        QPainterPath play;
        play.moveTo(9, 6.5);
        play.lineTo(17.5, 12);
        play.lineTo(9, 17.5);
        play.closeSubpath();
        filled(p, play, ink);
        break;
    }
    case Glyph::Stop: {
        QPainterPath square;
        square.addRoundedRect(QRectF(7.5, 7.5, 9, 9), 1.2, 1.2);
        filled(p, square, ink);
        break;
    }
    case Glyph::Sample:
        // A stopwatch: a quick minute of the film.
        p.drawEllipse(QPointF(12, 13.2), 5.3, 5.3);
        p.drawLine(QPointF(12, 13.2), QPointF(14.4, 10.8));
        p.drawLine(QPointF(12, 5.6), QPointF(12, 7.4));
        p.drawLine(QPointF(10.4, 5.4), QPointF(13.6, 5.4));
        break;
    case Glyph::Info:
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        p.drawEllipse(QPointF(12, 7.3), 1.6, 1.6);
        p.setPen(stroke(ink, 2.8));
        p.drawLine(QPointF(12, 11), QPointF(12, 17.5));
        break;
    case Glyph::AudioCd: {
        QPainterPath disc;
        // With odd-even fill the inner circle becomes a hole, so the button's colour shows through
        // the centre.
        disc.setFillRule(Qt::OddEvenFill);
        disc.addEllipse(QPointF(12, 12), 6.8, 6.8);
        disc.addEllipse(QPointF(12, 12), 1.8, 1.8);
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        p.drawPath(disc);
        p.setPen(stroke(ground, 1.1));
        p.setBrush(Qt::NoBrush);
        // A thin arc in ground, 70 degrees from 100, sits in the disc's upper left.
        p.drawArc(QRectF(7.4, 7.4, 9.2, 9.2), 100 * 16, 70 * 16);
        break;
    }
    case Glyph::DiscFolder:
        filled(p, folderPath(), ink);
        p.setPen(stroke(ground, 1.3));
        // The ring and dot in ground read as a disc on the folder, centred on the folder body (y
        // 9.5..17).
        p.drawEllipse(QPointF(12, 13.3), 2.6, 2.6);
        p.setPen(Qt::NoPen);
        p.setBrush(ground);
        p.drawEllipse(QPointF(12, 13.3), 0.7, 0.7);
        break;
    case Glyph::Download:
        p.drawLine(QPointF(12, 5.5), QPointF(12, 14.5));
        polyline(p, {{8, 10.8}, {12, 14.8}, {16, 10.8}});
        p.drawLine(QPointF(6.5, 18.2), QPointF(17.5, 18.2));
        break;
    case Glyph::VideoSettings:
        // Three sliders.
        for (auto [y, knob] : {std::pair{7.5, 14.5}, {12.0, 9.0}, {16.5, 13.0}}) {
            p.setPen(stroke(ink, 1.6));
            p.drawLine(QPointF(6, y), QPointF(18, y));
            p.setPen(Qt::NoPen);
            p.setBrush(ink);
            p.drawEllipse(QPointF(knob, y), 2.0, 2.0);
        }
        break;
    case Glyph::AudioSettings:
        // A pair of beamed notes.
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        // Each stem rises from the right edge of its note head (8.6 + 2.1 = 10.7) to the beam.
        p.drawEllipse(QPointF(8.6, 16.4), 2.3, 1.8);
        p.drawEllipse(QPointF(15.6, 14.9), 2.3, 1.8);
        p.setPen(stroke(ink, 1.7));
        p.drawLine(QPointF(10.7, 16.1), QPointF(10.7, 7.6));
        p.drawLine(QPointF(17.7, 14.6), QPointF(17.7, 6.1));
        p.setPen(stroke(ink, 2.6));
        // The thicker pen makes the slanted line read as a beam joining the two stems.
        p.drawLine(QPointF(10.7, 7.6), QPointF(17.7, 6.1));
        break;
    case Glyph::List:
        for (qreal y : {7.5, 12.0, 16.5}) {
            p.setPen(Qt::NoPen);
            p.setBrush(ink);
            p.drawEllipse(QPointF(7, y), 1.3, 1.3);
            p.setPen(stroke(ink, 2.0));
            p.drawLine(QPointF(10, y), QPointF(18, y));
        }
        break;
    case Glyph::Close:
        p.drawLine(QPointF(8, 8), QPointF(16, 16));
        p.drawLine(QPointF(16, 8), QPointF(8, 16));
        break;
    case Glyph::Minimize:
        p.drawLine(QPointF(7.5, 15.5), QPointF(16.5, 15.5));
        break;
    case Glyph::Add:
        p.drawLine(QPointF(12, 6.5), QPointF(12, 17.5));
        p.drawLine(QPointF(6.5, 12), QPointF(17.5, 12));
        break;
    case Glyph::Remove:
        p.drawLine(QPointF(6.5, 12), QPointF(17.5, 12));
        break;
    case Glyph::RemoveAll: {
        // A waste bin.
        p.setPen(stroke(ink, 1.8));
        // The lid line and, above it, the short handle.
        p.drawLine(QPointF(6.5, 7.8), QPointF(17.5, 7.8));
        p.drawLine(QPointF(10.2, 6), QPointF(13.8, 6));
        QPainterPath bin;
        bin.moveTo(8, 9.5);
        bin.lineTo(9, 18);
        bin.lineTo(15, 18);
        bin.lineTo(16, 9.5);
        bin.closeSubpath();
        filled(p, bin, ink);
        p.setPen(stroke(ground, 1.1));
        // Two ground lines lean slightly inward to follow the bin's tapered sides.
        p.drawLine(QPointF(11, 11.2), QPointF(11.2, 16.3));
        p.drawLine(QPointF(13, 11.2), QPointF(12.8, 16.3));
        break;
    }
    // First is a bar above two up chevrons; Last below mirrors it.
    case Glyph::First:
        p.drawLine(QPointF(7, 6.8), QPointF(17, 6.8));
        chevron(p, 11.5, true);
        chevron(p, 16, true);
        break;
    case Glyph::Up:
        chevron(p, 12.5, true);
        break;
    case Glyph::Down:
        chevron(p, 11.5, false);
        break;
    case Glyph::Last:
        chevron(p, 8, false);
        chevron(p, 12.5, false);
        p.drawLine(QPointF(7, 17.2), QPointF(17, 17.2));
        break;
    case Glyph::Folder:
        filled(p, folderPath(), ink);
        p.setPen(stroke(ground, 1.1));
        p.drawLine(QPointF(5.6, 11.2), QPointF(18.4, 11.2));
        break;
    case Glyph::SubtitleFile: {
        // A picture with two subtitle lines under it.
        QPainterPath frame;
        frame.addRoundedRect(QRectF(5.5, 6.5, 13, 11), 1.5, 1.5);
        // The frame is filled solid and the two caption lines are drawn over it in ground.
        filled(p, frame, ink);
        p.setPen(stroke(ground, 1.5));
        p.drawLine(QPointF(8, 12.8), QPointF(16, 12.8));
        p.drawLine(QPointF(9.5, 15.2), QPointF(14.5, 15.2));
        break;
    }
    case Glyph::Home: {
        // The path runs round the door, leaving a gap from x 10.4 to 13.6 below y 14. Eaves reach
        // out to 5.5 and 18.5.
        QPainterPath house;
        house.moveTo(12, 5.5);
        house.lineTo(18.5, 11.5);
        house.lineTo(16.8, 11.5);
        house.lineTo(16.8, 18);
        house.lineTo(13.6, 18);
        house.lineTo(13.6, 14);
        house.lineTo(10.4, 14);
        house.lineTo(10.4, 18);
        house.lineTo(7.2, 18);
        house.lineTo(7.2, 11.5);
        house.lineTo(5.5, 11.5);
        house.closeSubpath();
        filled(p, house, ink);
        break;
    }
    case Glyph::Social: {
        // Two people side by side: the program's community page.
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        p.drawEllipse(QPointF(9.3, 8.8), 2.3, 2.3);
        p.drawEllipse(QPointF(15.2, 9.6), 2.0, 2.0);
        QPainterPath bodies;
        bodies.moveTo(4.8, 17.5);
        // The left figure's body is a single dome. The right one is a crescent whose inner edge
        // curves back, so it seems to stand behind.
        bodies.cubicTo(4.8, 12.3, 13.8, 12.3, 13.8, 17.5);
        bodies.closeSubpath();
        bodies.moveTo(12.6, 13.2);
        bodies.cubicTo(14.8, 11.6, 19.2, 12.4, 19.2, 17.5);
        bodies.lineTo(14.8, 17.5);
        bodies.cubicTo(14.8, 15.6, 14.0, 14.2, 12.6, 13.2);
        bodies.closeSubpath();
        p.drawPath(bodies);
        break;
    }
    case Glyph::Donate: {
        QPainterPath heart;
        // The heart starts at its bottom point and traces both lobes, meeting in the dip at (12,
        // 8.6).
        heart.moveTo(12, 18);
        heart.cubicTo(4.5, 13, 5.5, 6.5, 9.2, 6.5);
        heart.cubicTo(10.8, 6.5, 11.6, 7.6, 12, 8.6);
        heart.cubicTo(12.4, 7.6, 13.2, 6.5, 14.8, 6.5);
        heart.cubicTo(18.5, 6.5, 19.5, 13, 12, 18);
        heart.closeSubpath();
        filled(p, heart, ink);
        break;
    }
    }
}

} // namespace kv::art
