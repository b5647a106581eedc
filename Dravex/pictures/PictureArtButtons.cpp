// The small pieces laid on the logger picture: the module-bus nodes, the
// buttons, the run buttons, the password element and the balloon's icon.

#include "PictureArt.h"

#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace picture_art {

// ---------------------------------------------------------------------------
// Module-bus nodes. Each node's box sits on the bus line; a node with more
// following carries the bus on toward the next position, the last one ends
// it with a terminator.

namespace {

// Paints in layers: body, header band, outline, then details on top. Callers draw their bus line
// first, so that the box covers the line's inner end. All sizes derive from the box, whose widths
// here run from 28 to 72.
void moduleBox(QPainter& p, const QRectF& box, const QColor& accent)
{
    rounded(p, box, 4, pal::panelWhite, pal::ink, 1.3);
    // The band is 11 pixels high unless that would take more than 24% of the box: the slot 0 box,
    // 44 high, gets 10.56, while one 54 high would give 12.96 and is held at 11.
    const qreal headH = std::min<qreal>(11, box.height() * 0.24);
    p.save();
    QPainterPath clip;
    clip.addRoundedRect(box, 4, 4);
    // A plain rectangle has square corners, so the band is clipped to the box's rounded shape. The
    // save and restore around it keep the clip from cutting off what is drawn afterwards.
    p.setClipPath(clip, Qt::IntersectClip);
    p.fillRect(QRectF(box.left(), box.top(), box.width(), headH), accent);
    p.restore();
    // The band has painted over the inner half of the outline, so the outline is drawn again, this
    // time with no fill.
    rounded(p, box, 4, QColor(), pal::ink, 1.3);
    led(p, QPointF(box.right() - 6, box.top() + headH / 2), 2, pal::green, true);
    // The label takes 34 pixels from the left edge, which the 28-wide corner module doesn't have;
    // it goes without.
    if (box.width() >= 40)
        text(p, QRectF(box.left() + 4, box.top(), 30, headH), QStringLiteral("TBUS"), 7, true, Qt::white,
             Qt::AlignLeft | Qt::AlignVCenter);
    // Two lines of the module's printed legend.
    const qreal legendY = box.top() + headH + 6;
    line(p, QPointF(box.left() + 6, legendY), QPointF(box.left() + box.width() * 0.7, legendY), pal::recessEdge, 2);
    line(p, QPointF(box.left() + 6, legendY + 5), QPointF(box.left() + box.width() * 0.5, legendY + 5),
         pal::recessEdge, 2);
    // About one terminal for each 10 pixels, rounded down, but at least two: a 72-wide box gets 6,
    // a 42-wide one 3 and the 28-wide one 2.
    const int cells = std::max(2, static_cast<int>((box.width() - 6) / 10));
    terminalStrip(p, QRectF(box.left() + 3, box.bottom() - 11, box.width() - 6, 8), cells);
}

// Uses the same cable style as busLink, so the bus looks the same from the logger's socket through
// each node.
void busLine(QPainter& p, const QPointF& a, const QPointF& b)
{
    cable(p, route({a, b}), kBusCable);
}

// The end of the bus: a short stub and a red cap.
void terminatorUp(QPainter& p, qreal x, qreal boxTop)
{
    // The stub ends 6 above the box and the cap starts 5 above it, so they overlap by a pixel and
    // no gap shows.
    busLine(p, QPointF(x, boxTop), QPointF(x, boxTop - 6));
    rounded(p, QRectF(x - 6, boxTop - 10, 12, 5), 1.5, pal::red, pal::red.darker(150), 1);
}

// The same ending turned sideways, for nodes whose bus leaves to the right; y is the height of the
// bus line within the piece.
void terminatorRight(QPainter& p, qreal boxRight, qreal y)
{
    busLine(p, QPointF(boxRight, y), QPointF(boxRight + 5, y));
    rounded(p, QRectF(boxRight + 4, y - 6, 5, 12), 1.5, pal::red, pal::red.darker(150), 1);
}

}  // namespace

// 435: the module in slot 0, at the logger's lower left corner.
void drawSlot0Module(QPainter& p)
{
    // This node draws no bus line of its own, hence no variant for being last.
    moduleBox(p, QRectF(4.5, 6.5, 42, 44), pal::slate);
}

// 434 / 439: the first module; its bus comes up from the logger's cable.
void drawFirstModule(QPainter& p, bool last)
{
    // Taking 20 from a page x and 250 from a page y gives this piece's own coordinates, so the bus
    // at page x 44 is at 24 here.
    const qreal x = kBusX - 20;
    const QRectF box(2.5, 12.5, 61, 54);
    // The cable ends at 170, two pixels inside the coupler, which spans 168 to 180 and is drawn
    // over it.
    cable(p, route({{x, box.bottom()}, {x, kBusCouplerBottom - 250 - 10}}), kBusCable);
    rounded(p, QRectF(x - 6, kBusCouplerBottom - 250 - 12, 12, 12), 2, pal::plugDark);
    if (last)
        terminatorUp(p, x, box.top());
    else
        busLine(p, QPointF(x, -2), QPointF(x, box.top()));
    moduleBox(p, box, pal::teal);
}

// 432 / 438: modules of entries 2 to 4, stacked up the left side.
void drawSideModule(QPainter& p, bool last)
{
    // The same x as in the first module, so the vertical bus stays in line from piece to piece.
    const qreal x = kBusX - 20;
    const QRectF box(2.5, 10.5, 72, 51);
    if (last)
        terminatorUp(p, x, box.top());
    else
        busLine(p, QPointF(x, -2), QPointF(x, box.top()));
    moduleBox(p, box, pal::blue);
}

// 437 / 442: the corner module; the bus turns from the side to the top.
void drawCornerModule(QPainter& p, bool last)
{
    // The page height of the top bus, 46, becomes 22 here. Only the stretch leaving to the right
    // is drawn; the turn itself is left to the box.
    const qreal y = kBusTopY - 24;
    const QRectF box(2.5, 6.5, 28, 46);
    if (last)
        terminatorRight(p, box.right(), y);
    else
        busLine(p, QPointF(box.right(), y), QPointF(51, y));
    moduleBox(p, box, pal::teal);
}

// 367 / 431 (more following), 441 / 440 (last): modules along the top.
void drawTopModule(QPainter& p, bool last, bool odd)
{
    // This piece subtracts 5 where the corner module subtracts 24, because each has its own top on
    // the page; both lines belong to page height 46.
    const qreal y = kBusTopY - 5;
    const QRectF box(2.5, 6.5, 44, 70);
    if (last)
        terminatorRight(p, box.right(), y);
    else
        busLine(p, QPointF(box.right(), y), QPointF(54, y));
    // The flag changes nothing but the header colour, so that neighbours can be told apart.
    moduleBox(p, box, odd ? pal::blue : pal::teal);
}

// ---------------------------------------------------------------------------
// Buttons

// 368: the program net, a small data-flow diagram.
void drawNetButton(QPainter& p)
{
    const auto arrow = [&p](QPointF from, QPointF to) {
        line(p, from, to, pal::ink, 1.5);
        // d is the unit vector along the arrow and n is perpendicular to it; the head reaches 4.5
        // back from the tip and 2.6 to each side. The two ends must differ, or the length divided
        // by is zero.
        const QPointF d = (to - from) / std::hypot(to.x() - from.x(), to.y() - from.y());
        const QPointF n(-d.y(), d.x());
        polygon(p, {to, to - d * 4.5 + n * 2.6, to - d * 4.5 - n * 2.6}, pal::ink, pal::ink, 0.8);
    };
    // The arrows start inside the left box, whose edge is at 11.5, so the boxes have to be drawn
    // after them to hide the tails.
    arrow(QPointF(11, 14), QPointF(18.5, 9));
    arrow(QPointF(11, 18), QPointF(18.5, 23));
    rounded(p, QRectF(2.5, 11.5, 9, 9), 2, pal::blue, pal::ink, 1.1);
    rounded(p, QRectF(19.5, 3.5, 9, 9), 2, pal::teal, pal::ink, 1.1);
    rounded(p, QRectF(19.5, 19.5, 9, 9), 2, pal::amber, pal::ink, 1.1);
}

// 10002: a data file, a page with a chart.
void drawDataFileButton(QPainter& p)
{
    polygon(p, {{7, 2.5}, {20, 2.5}, {26.5, 9}, {26.5, 29.5}, {7, 29.5}}, Qt::white, pal::ink, 1.3);
    // The page outline cuts off its top right corner; this triangle fills in the fold along that
    // cut.
    polygon(p, {{20, 2.5}, {20, 9}, {26.5, 9}}, pal::bodyShade, pal::ink, 1.1);
    line(p, QPointF(10.5, 13), QPointF(10.5, 26), pal::recessEdge, 1.1);
    line(p, QPointF(10.5, 26), QPointF(23.5, 26), pal::recessEdge, 1.1);
    p.setPen(linePen(pal::blue, 1.7));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({{11, 23}, {14, 18}, {17, 21}, {20.5, 13.5}, {23.5, 16}}));
}

// 356: configuration, a gear.
void drawConfigButton(QPainter& p)
{
    const QPointF c(16, 16);
    QPainterPath gear;
    const int teeth = 8;
    for (int i = 0; i < teeth * 4; ++i) {
        // Four points per tooth, 32 in all, 11.25 degrees apart: two on the outer radius, then two
        // on the inner one. The half step puts the first at 5.625 degrees.
        const qreal angle = (i + 0.5) * std::numbers::pi * 2 / (teeth * 4);
        const qreal r = (i % 4 < 2) ? 13.5 : 10.2;
        const QPointF pt = c + QPointF(std::cos(angle) * r, std::sin(angle) * r);
        if (i == 0)
            gear.moveTo(pt);
        else
            gear.lineTo(pt);
    }
    gear.closeSubpath();
    gear.addEllipse(c, 4.6, 4.6);
    // Points within the small circle are enclosed by both outlines, so the odd-even rule leaves
    // them unfilled and makes the hub a hole.
    gear.setFillRule(Qt::OddEvenFill);
    p.setPen(linePen(pal::ink, 1.2));
    p.setBrush(pal::slate);
    p.drawPath(gear);
    ellipse(p, c, 7.5, QColor(), pal::bodyShade, 1.2);
}

// 260: probe values, a gauge.
void drawProbeButton(QPainter& p)
{
    const QRectF dial(3, 5, 26, 26);
    const QPointF c = dial.center();
    QPainterPath face;
    face.moveTo(dial.left(), c.y());
    // Qt counts angles anticlockwise from the right, so a sweep of -180 from 180 goes over the
    // top; closing the path adds the flat base.
    face.arcTo(dial, 180, -180);
    face.closeSubpath();
    p.setPen(linePen(pal::ink, 1.2));
    p.setBrush(Qt::white);
    p.drawPath(face);
    const QRectF band = dial.adjusted(3.5, 3.5, -3.5, -3.5);
    const struct {
        QColor colour;
        int start;
    } zones[] = {{pal::green, 120}, {pal::amber, 60}, {pal::red, 0}};
    for (const auto& zone : zones) {
        // Flat caps end each zone exactly at its limit, so neighbouring colours don't run into
        // each other.
        p.setPen(QPen(zone.colour, 3.2, Qt::SolidLine, Qt::FlatCap));
        // drawArc takes sixteenths of a degree: green covers 120 to 180 degrees on the left, amber
        // 60 to 120 and red 0 to 60.
        p.drawArc(band, zone.start * 16, 60 * 16);
    }
    const qreal angle = 55 * std::numbers::pi / 180;
    // The sine is negated because y grows downward. At 55 degrees the needle points up and right,
    // to about (21.7, 9.8), just inside the red zone.
    line(p, c, c + QPointF(std::cos(angle) * 10, -std::sin(angle) * 10), pal::ink, 1.8);
    ellipse(p, c, 2.2, pal::ink, QColor());
    rounded(p, QRectF(8.5, 21.5, 15, 8), 1.5, pal::dark, pal::ink, 1);
    line(p, QPointF(11, 25.5), QPointF(21, 25.5), pal::green, 1.6);
}

// 376: status, a display with a pulse on it.
void drawStatusButton(QPainter& p)
{
    rounded(p, QRectF(2.5, 4.5, 27, 19), 2.5, pal::dark, pal::ink, 1.2);
    p.setPen(linePen(pal::green, 1.6));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({{5, 15}, {10, 15}, {12.5, 9}, {15.5, 20}, {18.5, 12}, {20.5, 15}, {27, 15}}));
    p.fillRect(QRectF(13.5, 23.5, 5, 3.5), pal::metalDark);
    rounded(p, QRectF(9.5, 26.5, 13, 2.5), 1, pal::metalDark, QColor());
}

// 372: a clock.
void drawClockButton(QPainter& p)
{
    const QPointF c(16, 16);
    ellipse(p, c, 13.2, Qt::white, pal::blue, 2.2);
    for (int i = 0; i < 12; ++i) {
        const qreal angle = i * std::numbers::pi / 6;
        const QPointF d(std::cos(angle), std::sin(angle));
        // Every third mark is longer and thicker, giving the quarter hours; all of them stop at
        // 11, short of the rim's inner edge at 12.1.
        line(p, c + d * (i % 3 == 0 ? 8.5 : 10), c + d * 11, pal::ink, i % 3 == 0 ? 1.4 : 0.9);
    }
    // The three hands show roughly 10:07 and 28 seconds.
    line(p, c, c + QPointF(-5, -3), pal::ink, 2);
    line(p, c, c + QPointF(5.5, -6.5), pal::ink, 1.5);
    line(p, c, c + QPointF(1.5, 9), pal::red, 1);
    ellipse(p, c, 1.6, pal::ink, QColor());
}

// 481: password management, a padlock with its key in front.
void drawPasswordButton(QPainter& p)
{
    QPainterPath shackle;
    shackle.moveTo(8.5, 17);
    shackle.lineTo(8.5, 11);
    shackle.arcTo(QRectF(8.5, 3.5, 15, 15), 180, -180);
    shackle.lineTo(23.5, 17);
    p.setBrush(Qt::NoBrush);
    p.strokePath(shackle, QPen(pal::ink, 5, Qt::SolidLine, Qt::FlatCap));
    // A narrower stroke over the dark one leaves an outline 1.1 wide on each side. The lock's
    // body, drawn next, hides the flat ends at y 17.
    p.strokePath(shackle, QPen(pal::metal, 2.8, Qt::SolidLine, Qt::FlatCap));
    rounded(p, QRectF(3.5, 15.5, 25, 18), 3, pal::amber, pal::ink, 1.3);
    ellipse(p, QPointF(12, 22.5), 2.6, pal::ink, QColor());
    polygon(p, {{11, 23}, {13, 23}, {14, 29}, {10, 29}}, pal::ink, QColor());

    QPainterPath key;
    key.moveTo(27.5, 24.5);
    key.lineTo(19, 33);
    // Each moveTo begins a bit of the key at a point on the shaft. Keeping shaft and bits in one
    // path lets the metal stroke run through the joints without dark seams.
    key.moveTo(21.5, 30.5);
    key.lineTo(24, 33);
    key.moveTo(24, 28);
    key.lineTo(26.2, 30.2);
    p.strokePath(key, QPen(pal::ink, 4.4, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    p.strokePath(key, QPen(pal::metal, 2.2, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    // Drawn after the shaft so that the key's round head covers its upper end.
    ellipse(p, QPointF(30.5, 21), 5.3, pal::metal, pal::ink, 1.3);
    ellipse(p, QPointF(31.3, 20.2), 1.8, pal::amber, pal::ink, 1);
}

// 375 / 463, 370 / 464, 371: the run buttons; a lit button is filled with
// its colour.
void drawRunButton(QPainter& p, QSizeF size, const QString& caption, RunGlyph glyph, const QColor& colour, bool lit)
{
    // The half-pixel inset keeps the one-pixel outline inside the given size.
    const QRectF r(0.5, 0.5, size.width() - 1, size.height() - 1);
    const qreal radius = std::min<qreal>(r.height() / 2, 8);
    rounded(p, r, radius, lit ? colour : pal::panelWhite, lit ? colour.darker(140) : pal::label, 1);
    // The disc keeps 3 pixels from the top, bottom and left edges, so the height must be more than
    // 7. A height of 21 gives radius 7, centre x 10.5 and a glyph half-size of 3.5.
    const qreal gr = r.height() / 2 - 3;
    const QPointF gc(r.left() + 3 + gr, r.center().y());
    ellipse(p, gc, gr, lit ? Qt::white : colour, QColor());
    // Lit and unlit swap the two colours: the glyph takes the button's colour on a white disc, or
    // white on a coloured disc.
    const QColor mark = lit ? colour : Qt::white;
    const qreal s = gr * 0.5;
    switch (glyph) {
    case RunGlyph::Play:
        polygon(p, {gc + QPointF(-s * 0.7, -s), gc + QPointF(s, 0), gc + QPointF(-s * 0.7, s)}, mark, QColor());
        break;
    case RunGlyph::Stop:
        p.fillRect(QRectF(gc.x() - s * 0.8, gc.y() - s * 0.8, s * 1.6, s * 1.6), mark);
        break;
    case RunGlyph::Erase:
        line(p, gc + QPointF(-s, -s), gc + QPointF(s, s), mark, 1.8);
        line(p, gc + QPointF(-s, s), gc + QPointF(s, -s), mark, 1.8);
        break;
    }
    // The caption fills the space from 2 pixels after the disc to 4 before the right edge. Its
    // size follows the height, up to 12 pixels.
    text(p, QRectF(gc.x() + gr + 2, r.top(), r.right() - gc.x() - gr - 6, r.height()), caption,
         static_cast<int>(std::min<qreal>(12, r.height() * 0.62)), true, lit ? Qt::white : pal::ink);
}

// 475: the balloon's information sign.
void drawInfoIcon(QPainter& p)
{
    ellipse(p, QPointF(16, 16), 14, pal::blue, pal::blue.darker(140), 1.2);
    ellipse(p, QPointF(16, 9.5), 2.4, Qt::white, QColor());
    rounded(p, QRectF(14, 13.5, 4, 11.5), 1.2, Qt::white, QColor());
    // The foot overlaps the stem's lower end, and with the dot above they form one letter i
    // centred on x 16.
    rounded(p, QRectF(12, 22.8, 8, 2.4), 0.8, Qt::white, QColor());
}

}  // namespace picture_art
