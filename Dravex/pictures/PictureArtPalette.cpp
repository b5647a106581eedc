// The pictures of the net window's icon palette: its collapsed tile, the
// kinds that have a picture of their own, the plate with a kind's initials
// for the others, and the entries a connected VU-Vaze cannot run.

#include "PictureArt.h"

#include "PictureBitmaps.h"

#include <QRect>

namespace picture_art {

namespace {

// The body of a gate, with its input stubs from the left edge and its output to the right.
void gate(QPainter& p, const QPainterPath& body, std::initializer_list<qreal> inputYs, qreal inputTo, qreal outputFrom)
{
    for (const qreal y : inputYs)
        line(p, QPointF(3, y), QPointF(inputTo, y), pal::ink, 1.3);
    line(p, QPointF(outputFrom, 16), QPointF(29, 16), pal::ink, 1.3);
    p.setPen(linePen(pal::ink, 1.3));
    p.setBrush(pal::panelWhite);
    p.drawPath(body);
}

QPainterPath orBody(qreal left)
{
    QPainterPath path(QPointF(left, 8));
    path.quadTo(QPointF(left + 10, 8), QPointF(left + 17, 16));
    path.quadTo(QPointF(left + 10, 24), QPointF(left, 24));
    path.quadTo(QPointF(left + 4, 16), QPointF(left, 8));
    return path;
}

}  // namespace

// 212: the collapsed palette, a tray of small icons.
void drawPaletteTile(QPainter& p)
{
    rounded(p, QRectF(1.5, 1.5, 37, 37), 4, pal::body, pal::ink, 1.2);
    const QColor colours[] = {pal::blue, pal::teal, pal::amber, pal::green, pal::slate, pal::red,
                              pal::teal, pal::amber, pal::blue};
    for (int i = 0; i < 9; ++i) {
        const QRectF cell(6.5 + (i % 3) * 9.5, 6.5 + (i / 3) * 9.5, 7.5, 7.5);
        rounded(p, cell, 1.5, colours[i], colours[i].darker(140), 0.8);
    }
}

// 10001: a clock face over a train of sample pulses.
void drawSampleRateClockIcon(QPainter& p)
{
    const QPointF centre(16, 12.5);
    ellipse(p, centre, 9, Qt::white, pal::ink, 1.3);
    for (int i = 0; i < 12; i += 3) {
        const QPointF dir(i == 3 ? 1 : i == 9 ? -1 : 0, i == 0 ? -1 : i == 6 ? 1 : 0);
        line(p, centre + dir * 7, centre + dir * 8.3, pal::ink, 1.1);
    }
    line(p, centre, centre + QPointF(0, -6), pal::ink, 1.4);
    line(p, centre, centre + QPointF(4.5, 1.5), pal::ink, 1.4);
    ellipse(p, centre, 1.2, pal::red, QColor());

    p.setPen(linePen(pal::teal, 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({{3, 29}, {6, 29}, {6, 24.5}, {9.5, 24.5}, {9.5, 29}, {14.5, 29}, {14.5, 24.5},
                              {18, 24.5}, {18, 29}, {23, 29}, {23, 24.5}, {26.5, 24.5}, {26.5, 29}, {29, 29}}));
}

// 10017 to 10020: the logic gates by their usual symbols.
void drawLogicGateIcon(QPainter& p, Gate kind)
{
    switch (kind) {
    case Gate::Not: {
        QPainterPath body(QPointF(8, 8));
        body.lineTo(21, 16);
        body.lineTo(8, 24);
        body.closeSubpath();
        gate(p, body, {16}, 8, 26);
        ellipse(p, QPointF(23.5, 16), 2.4, pal::panelWhite, pal::ink, 1.3);
        break;
    }
    case Gate::And: {
        QPainterPath body(QPointF(7, 8));
        body.lineTo(15, 8);
        body.arcTo(QRectF(7, 8, 16, 16), 90, -180);
        body.lineTo(7, 24);
        body.closeSubpath();
        gate(p, body, {12, 20}, 7, 23);
        break;
    }
    case Gate::Or: gate(p, orBody(7), {12, 20}, 9.5, 24); break;
    case Gate::Xor:
        gate(p, orBody(8.5), {12, 20}, 9, 25.5);
        p.setPen(linePen(pal::ink, 1.3));
        p.setBrush(Qt::NoBrush);
        QPainterPath back(QPointF(5, 8));
        back.quadTo(QPointF(9, 16), QPointF(5, 24));
        p.drawPath(back);
        break;
    }
}

// 10012: an envelope.
void drawEmailIcon(QPainter& p)
{
    const QRectF envelope(3.5, 8.5, 25, 16);
    rounded(p, envelope, 1.5, Qt::white, pal::ink, 1.3);
    polygon(p, {{3.5, 8.5}, {16, 18}, {28.5, 8.5}}, QColor(0xd9, 0xea, 0xf7), pal::blue, 1.2);
    line(p, QPointF(3.5, 24.5), QPointF(12.5, 16), pal::recessEdge, 1.0);
    line(p, QPointF(28.5, 24.5), QPointF(19.5, 16), pal::recessEdge, 1.0);
}

// 10013: a folder with files going up and coming down.
void drawFtpIcon(QPainter& p)
{
    polygon(p, {{3.5, 9.5}, {11, 9.5}, {13.5, 12}, {28.5, 12}, {28.5, 27.5}, {3.5, 27.5}}, pal::amber,
            pal::amber.darker(150), 1.2);
    line(p, QPointF(3.5, 14.5), QPointF(28.5, 14.5), pal::amber.darker(130), 1.0);
    // Up on the left, down on the right.
    line(p, QPointF(11.5, 25), QPointF(11.5, 3.5), pal::blue, 1.8);
    polygon(p, {{8, 7.5}, {11.5, 3}, {15, 7.5}}, pal::blue, pal::blue, 1.0);
    line(p, QPointF(20.5, 3.5), QPointF(20.5, 25), pal::blue, 1.8);
    polygon(p, {{17, 21}, {20.5, 25.5}, {24, 21}}, pal::blue, pal::blue, 1.0);
}

void drawInitialsIcon(QPainter& p, const QString& initials, const QColor& colour)
{
    // A pale wash of the colour: a plain lighter() of the saturated colours glares.
    const auto wash = [&colour](qreal white) {
        return QColor::fromRgbF(colour.redF() + (1 - colour.redF()) * white,
                                colour.greenF() + (1 - colour.greenF()) * white,
                                colour.blueF() + (1 - colour.blueF()) * white);
    };
    rounded(p, QRectF(2.5, 2.5, 27, 27), 3.5, wash(0.82), colour.darker(115), 1.3);
    line(p, QPointF(6, 24.5), QPointF(26, 24.5), wash(0.4), 1.2);
    const int pixels = initials.size() >= 3 ? 10 : initials.size() == 2 ? 12 : 15;
    text(p, QRectF(2.5, 2.5, 27, 21), initials, pixels, true, colour.darker(170));
}

void drawRefusedIcon(QPainter& p, int pictureId)
{
    p.save();
    p.setOpacity(0.35);
    DrawPictureBitmap(p, pictureId, QRect(0, 0, 32, 32));
    p.restore();
    // The "no entry" sign in the corner.
    const QPointF centre(22.5, 22.5);
    ellipse(p, centre, 7, Qt::white, pal::red, 2.0);
    line(p, centre + QPointF(-4.6, -4.6), centre + QPointF(4.6, 4.6), pal::red, 2.0);
}

}  // namespace picture_art
