/*
 * Offers small QPainter helpers for drawing pictures of devices and their wiring. The larger ones
 * are built from the smaller: a terminal strip from a rounded box, lines and screws, a screw or
 * led from ellipses. For wiring, route makes a path with rounded corners and cable strokes it. The
 * drawing helpers leave their pen, brush or font set on the painter, so callers must not count on
 * their own settings afterwards.
 */
#include "PictureArt.h"

#include <QBrush>
#include <QList>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <vector>

namespace picture_art {

QPen linePen(const QColor& colour, qreal width)
{
    // Round caps reach half the width past each end, so a line of width 2 from 0 to 10 covers -1
    // to 11.
    return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void rounded(QPainter& p, const QRectF& r, qreal radius, const QColor& fill, const QColor& line, qreal width)
{
    // An invalid colour, such as a default QColor(), means none: no outline for line, no fill for
    // fill. The ellipse and polygon helpers follow the same rule.
    p.setPen(line.isValid() ? linePen(line, width) : QPen(Qt::NoPen));
    p.setBrush(fill.isValid() ? QBrush(fill) : QBrush(Qt::NoBrush));
    p.drawRoundedRect(r, radius, radius);
}

void ellipse(QPainter& p, const QPointF& centre, qreal radius, const QColor& fill, const QColor& line, qreal width)
{
    p.setPen(line.isValid() ? linePen(line, width) : QPen(Qt::NoPen));
    p.setBrush(fill.isValid() ? QBrush(fill) : QBrush(Qt::NoBrush));
    p.drawEllipse(centre, radius, radius);
}

void polygon(QPainter& p, std::initializer_list<QPointF> points, const QColor& fill, const QColor& line, qreal width)
{
    p.setPen(line.isValid() ? linePen(line, width) : QPen(Qt::NoPen));
    p.setBrush(fill.isValid() ? QBrush(fill) : QBrush(Qt::NoBrush));
    // drawPolygon joins the last point to the first, so the first need not be repeated.
    p.drawPolygon(QPolygonF(QList<QPointF>(points)));
}

void line(QPainter& p, const QPointF& a, const QPointF& b, const QColor& colour, qreal width)
{
    p.setPen(linePen(colour, width));
    p.drawLine(a, b);
}

QFont pixelFont(int pixels, bool bold, bool mono)
{
    QFont font(mono ? QStringLiteral("DejaVu Sans Mono") : QStringLiteral("DejaVu Sans"));
    // The hint lets Qt pick a font of the same kind where the named family is not installed.
    font.setStyleHint(mono ? QFont::Monospace : QFont::SansSerif);
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

void text(QPainter& p, const QRectF& r, const QString& s, int pixels, bool bold, const QColor& colour, int flags,
          bool mono)
{
    p.setFont(pixelFont(pixels, bold, mono));
    p.setPen(colour);
    p.drawText(r, flags, s);
}

void led(QPainter& p, const QPointF& centre, qreal radius, const QColor& colour, bool lit)
{
    // The halo goes under the body and is twice its radius, so a lit led needs that much room
    // around it. With radius 10 the halo reaches 20, and the highlight is a spot of radius 3.5,
    // set 3.5 left of and above the centre.
    if (lit) {
        QColor halo = colour;
        halo.setAlpha(70);
        ellipse(p, centre, radius * 2.0, halo, QColor());
    }
    ellipse(p, centre, radius, lit ? colour : pal::ledOff, (lit ? colour : pal::ledOff).darker(150), 0.9);
    if (lit)
        ellipse(p, centre - QPointF(radius * 0.35, radius * 0.35), radius * 0.35, QColor(255, 255, 255, 200), QColor());
}

void screw(QPainter& p, const QPointF& centre, qreal radius)
{
    ellipse(p, centre, radius, pal::metal, pal::metalDark, 0.9);
    // The slot runs from lower left to upper right, as y grows downwards: for radius 5, from (-3,
    // 3) to (3, -3) around the centre.
    line(p, centre - QPointF(radius * 0.6, -radius * 0.6), centre + QPointF(radius * 0.6, -radius * 0.6),
         pal::metalDark, 1.0);
}

void terminalStrip(QPainter& p, const QRectF& r, int cells)
{
    rounded(p, r, 2.5, pal::terminal, pal::terminal.darker(160), 1.0);
    // The cells run along the longer side; a square strip counts as horizontal.
    const bool vertical = r.height() > r.width();
    const qreal step = (vertical ? r.height() : r.width()) / cells;
    for (int i = 0; i < cells; ++i) {
        // Dividers stand only between cells, so the first cell draws none.
        if (i > 0) {
            const qreal at = (vertical ? r.top() : r.left()) + i * step;
            if (vertical)
                line(p, QPointF(r.left() + 1.5, at), QPointF(r.right() - 1.5, at), pal::terminal.darker(140), 1.0);
            else
                line(p, QPointF(at, r.top() + 1.5), QPointF(at, r.bottom() - 1.5), pal::terminal.darker(140), 1.0);
        }
        // Each screw sits in the middle of its cell. A strip of 100 x 20 with 5 cells has a step
        // of 20, screws at 10, 30, 50, 70 and 90, and a screw radius of 20 * 0.3 = 6.
        const qreal mid = (vertical ? r.top() : r.left()) + (i + 0.5) * step;
        const qreal radius = std::min(step, vertical ? r.width() : r.height()) * 0.3;
        screw(p, vertical ? QPointF(r.center().x(), mid) : QPointF(mid, r.center().y()), radius);
    }
}

QPainterPath route(std::initializer_list<QPointF> points, qreal radius)
{
    // At least one point is required, as front() and back() of an empty vector are undefined.
    const std::vector<QPointF> pts(points);
    QPainterPath path(pts.front());
    for (size_t i = 1; i + 1 < pts.size(); ++i) {
        const QPointF in = pts[i] - pts[i - 1];
        const QPointF out = pts[i + 1] - pts[i];
        const qreal inLength = std::hypot(in.x(), in.y());
        const qreal outLength = std::hypot(out.x(), out.y());
        // Points that almost coincide give no direction and would lead to a division by nearly
        // zero, so such a corner is left out.
        if (inLength < 0.01 || outLength < 0.01)
            continue;
        // Half of each side at most, so the curves at both ends of a short piece cannot overlap.
        // For (0,0), (10,0), (10,4) and radius 5 this gives 2: a line to (8,0), then a curve to
        // (10,2).
        const qreal r = std::min({radius, inLength / 2, outLength / 2});
        path.lineTo(pts[i] - in * (r / inLength));
        path.quadTo(pts[i], pts[i] + out * (r / outLength));
    }
    path.lineTo(pts.back());
    return path;
}

void cable(QPainter& p, const QPainterPath& path, const CableStyle& style)
{
    p.setBrush(Qt::NoBrush);
    // The darker stroke is 2.2 wider and goes first, which leaves an edge of 1.1 on each side of
    // the cable. Flat caps end both strokes exactly at the path's ends.
    p.strokePath(path, QPen(style.colour.darker(155), style.width + 2.2, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
    p.strokePath(path, QPen(style.colour, style.width, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
}

}  // namespace picture_art
