// The LEDs: the round, diamond and arrow lamps and the rectangle LED, lit in
// their HIGH colour or dark in their LOW colour (or, with the automatic LOW
// colour, a dim HIGH), on their background unless transparent, in a raised
// 3D frame when they have one.

#include "InstrumentRenderer.h"

#include "EdgePainting.h"
#include "Instrument.h"
#include "LedIds.h"

#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

namespace tsc {
namespace {

double ledNumberOf(const CInstrument& i, int id, double fallback)
{
    if (id == 0)
        return fallback;
    const double d = NumberOf(i.GetProperty(id)).value_or(fallback);
    return std::isfinite(d) ? d : fallback;
}

QColor ledColorOf(const CInstrument& i, int id, COLORREF fallback)
{
    return ColorFromColorRef(static_cast<COLORREF>(static_cast<long long>(ledNumberOf(i, id, fallback))));
}

// A dim lamp in the colour of the lit one.
QColor automaticLow(const QColor& high)
{
    return high.darker(300);
}

struct LedLook {
    bool lit;
    QColor high, low;
    bool transparent;
    bool border;
    QColor background;
    QColor lamp() const { return lit ? high : low; }
};

LedLook ledReadLook(const CInstrument& i, const LedShapeIds& ids)
{
    LedLook look;
    look.lit = ledNumberOf(i, ids.on, 0.0) != 0.0;
    look.high = ledColorOf(i, ids.highColor, 0x0000FF00);
    look.low = ledNumberOf(i, ids.autoLowColor, 0.0) != 0.0 ? automaticLow(look.high) : ledColorOf(i, ids.lowColor, 0x00009600);
    look.transparent = ledNumberOf(i, ids.transparent, 0.0) != 0.0;
    look.border = ledNumberOf(i, ids.border3D, 2.0) != 0.0;
    look.background = ledColorOf(i, ids.backgroundColor, 0x00FFFFFF);
    return look;
}

// Background and raised frame; answers the rectangle inside.
QRectF ledPaintFrame(QPainter& painter, const QRectF& rect, bool transparent, bool border, const QColor& background)
{
    if (transparent)
        return rect;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(rect, background);
    QRectF inner = rect;
    if (border && rect.width() > 6 && rect.height() > 6) {
        inner = PaintEdgeRings(painter, inner,
                               {{QColor(255, 255, 255), QColor(64, 64, 64)},
                                {QColor(212, 208, 200), QColor(128, 128, 128)}});
    }
    painter.restore();
    return inner;
}

// The lamp in its colour, a rim and a small highlight near its top left;
// its middle keeps the colour as it is.
void fillLens(QPainter& painter, const QPainterPath& shape, const QRectF& box, const LedLook& look)
{
    const QColor base = look.lamp();
    painter.setPen(QPen(base.darker(220), std::max(1.0, std::min(box.width(), box.height()) * 0.05)));
    painter.setBrush(base);
    painter.drawPath(shape);
    const double side = std::min(box.width(), box.height());
    const QRectF shine(box.left() + box.width() * 0.22, box.top() + box.height() * 0.18, side * 0.22, side * 0.16);
    QRadialGradient glow(shine.center(), side * 0.12);
    glow.setColorAt(0.0, QColor(255, 255, 255, look.lit ? 200 : 90));
    glow.setColorAt(1.0, QColor(255, 255, 255, 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(glow);
    painter.drawEllipse(shine);
}

QRectF square(const QRectF& rect)
{
    const double side = std::max(0.0, std::min(rect.width(), rect.height()) - 2);
    return {rect.center().x() - side / 2, rect.center().y() - side / 2, side, side};
}

// The arrow along the x axis from 0 to length, pointing right (and left too
// when doubled), its head head long and as wide as the box, its shank
// thinner.
QPolygonF arrowShape(double length, double width, double head, double shank, bool doubled)
{
    const double heads = doubled ? 2 : 1;
    const double total = heads * head + shank;
    const double scale = total > 0 ? length / total : 0.0;
    const double h = head * scale;
    const double half = width / 2, shankHalf = width * 0.22;
    QPolygonF p;
    if (doubled) {
        p << QPointF(0, 0) << QPointF(h, -half) << QPointF(h, -shankHalf);
    } else {
        p << QPointF(0, -shankHalf);
    }
    p << QPointF(length - h, -shankHalf) << QPointF(length - h, -half) << QPointF(length, 0)
      << QPointF(length - h, half) << QPointF(length - h, shankHalf);
    if (doubled)
        p << QPointF(h, shankHalf) << QPointF(h, half);
    else
        p << QPointF(0, shankHalf);
    return p;
}

}  // namespace

void PaintRoundLed(QPainter& painter, const QRectF& rect, const CInstrument& instrument)
{
    const LedLook look = ledReadLook(instrument, kRoundLedIds);
    painter.save();
    const QRectF inner = ledPaintFrame(painter, rect, look.transparent, look.border, look.background);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = square(inner);
    const QRectF lens = box.adjusted(box.width() * 0.1, box.height() * 0.1, -box.width() * 0.1, -box.height() * 0.1);
    QPainterPath path;
    path.addEllipse(lens);
    fillLens(painter, path, lens, look);
    painter.restore();
}

void PaintDiamondLed(QPainter& painter, const QRectF& rect, const CInstrument& instrument)
{
    const LedLook look = ledReadLook(instrument, kDiamondLedIds);
    painter.save();
    const QRectF inner = ledPaintFrame(painter, rect, look.transparent, look.border, look.background);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = square(inner).adjusted(1, 1, -1, -1);
    QPainterPath path;
    path.addPolygon(QPolygonF({QPointF(box.center().x(), box.top()), QPointF(box.right(), box.center().y()),
                               QPointF(box.center().x(), box.bottom()), QPointF(box.left(), box.center().y())}));
    path.closeSubpath();
    fillLens(painter, path, box, look);
    painter.restore();
}

void PaintArrowLed(QPainter& painter, const QRectF& rect, const CInstrument& instrument)
{
    const LedLook look = ledReadLook(instrument, kArrowLedIds);
    const double head = std::clamp(ledNumberOf(instrument, kArrowLedIds.headSize, 20.0), 1.0, 1000.0);
    const double shank = std::clamp(ledNumberOf(instrument, kArrowLedIds.shankLength, 30.0), 0.0, 1000.0);
    const int orientation = static_cast<int>(std::clamp(ledNumberOf(instrument, kArrowLedIds.orientation, 0.0), 0.0, 5.0));
    painter.save();
    const QRectF inner = ledPaintFrame(painter, rect, look.transparent, look.border, look.background);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = inner.adjusted(2, 2, -2, -2);
    if (box.width() > 0 && box.height() > 0) {
        // 0 right, 1 left, 2 up, 3 down, 4 left and right, 5 up and down.
        const bool vertical = orientation == 2 || orientation == 3 || orientation == 5;
        const double length = vertical ? box.height() : box.width();
        const double width = vertical ? box.width() : box.height();
        const QPolygonF shape = arrowShape(length, width, head, shank, orientation >= 4);
        QTransform t;
        t.translate(box.center().x(), box.center().y());
        const double angle[] = {0, 180, -90, 90, 0, 90};
        t.rotate(angle[orientation]);
        t.translate(-length / 2, 0);
        QPainterPath path;
        path.addPolygon(t.map(shape));
        path.closeSubpath();
        fillLens(painter, path, box, look);
    }
    painter.restore();
}

void PaintRectangleLed(QPainter& painter, const QRectF& rect, const CInstrument& instrument)
{
    LedLook look;
    look.lit = ledNumberOf(instrument, rectled::On, 0.0) != 0.0;
    look.high = ledColorOf(instrument, rectled::OnColor, 0x0000FF00);
    look.low = ledColorOf(instrument, rectled::OffColor, 0x00009600);
    look.transparent = ledNumberOf(instrument, rectled::Transparent, 0.0) != 0.0;
    painter.save();
    QRectF lens = rect.adjusted(1, 1, -1, -1);
    if (!look.transparent) {
        painter.fillRect(rect, QColor(64, 64, 64));
        lens = rect.adjusted(2, 2, -2, -2);
    }
    painter.fillRect(lens, look.lamp());
    // A highlight along the top edge.
    painter.fillRect(QRectF(lens.left(), lens.top(), lens.width(), std::max(1.0, lens.height() * 0.2)),
                     look.lamp().lighter(130));
    const QString caption = QString::fromStdString(instrument.GetText(rectled::Caption));
    if (!caption.isEmpty()) {
        painter.setPen(QColor(0, 0, 0));
        painter.drawText(lens, Qt::AlignCenter, caption);
    }
    painter.restore();
}

}  // namespace tsc
