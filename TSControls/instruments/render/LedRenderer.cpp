// The standard LEDs: round, diamond and arrow, lit or dark.

#include "InstrumentRenderer.h"

#include "Instrument.h"
#include "InstrumentIds.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>

#include <algorithm>

namespace tsc {
namespace {

const QColor kOn(40, 230, 60);
const QColor kOff(20, 80, 28);

void fillLens(QPainter& painter, const QPainterPath& shape, const QRectF& box, bool lit)
{
    const QColor base = lit ? kOn : kOff;
    QRadialGradient glow(box.center() - QPointF(box.width() * 0.18, box.height() * 0.18),
                         std::max(box.width(), box.height()) * 0.75);
    glow.setColorAt(0.0, lit ? QColor(220, 255, 220) : base.lighter(170));
    glow.setColorAt(0.45, base);
    glow.setColorAt(1.0, base.darker(lit ? 160 : 140));
    painter.setPen(QPen(QColor(30, 30, 30), std::max(1.0, box.width() * 0.05)));
    painter.setBrush(glow);
    painter.drawPath(shape);
}

QRectF square(const QRectF& rect)
{
    const double side = std::min(rect.width(), rect.height()) - 2;
    return {rect.center().x() - side / 2, rect.center().y() - side / 2, side, side};
}

}  // namespace

void PaintRoundLed(QPainter& painter, const QRectF& rect, const CInstrument& instrument)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = square(rect);
    // A metal ring around the lens.
    QLinearGradient ring(box.topLeft(), box.bottomRight());
    ring.setColorAt(0.0, QColor(230, 230, 235));
    ring.setColorAt(1.0, QColor(90, 90, 100));
    painter.setPen(Qt::NoPen);
    painter.setBrush(ring);
    painter.drawEllipse(box);
    const QRectF lens = box.adjusted(box.width() * 0.12, box.height() * 0.12, -box.width() * 0.12,
                                     -box.height() * 0.12);
    QPainterPath path;
    path.addEllipse(lens);
    fillLens(painter, path, lens, instrument.GetInt(dispid::led::RoundActive) != 0);
    painter.restore();
}

void PaintDiamondLed(QPainter& painter, const QRectF& rect, const CInstrument& instrument)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = square(rect).adjusted(1, 1, -1, -1);
    QPainterPath path;
    path.addPolygon(QPolygonF({QPointF(box.center().x(), box.top()), QPointF(box.right(), box.center().y()),
                               QPointF(box.center().x(), box.bottom()), QPointF(box.left(), box.center().y())}));
    path.closeSubpath();
    fillLens(painter, path, box, instrument.GetInt(dispid::led::DiamondActive) != 0);
    painter.restore();
}

void PaintArrowLed(QPainter& painter, const QRectF& rect, const CInstrument& instrument)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = square(rect).adjusted(1, 1, -1, -1);
    const double w = box.width(), h = box.height();
    QPainterPath path;
    path.addPolygon(QPolygonF({QPointF(box.left(), box.top() + h * 0.3), QPointF(box.left() + w * 0.55, box.top() + h * 0.3),
                               QPointF(box.left() + w * 0.55, box.top()), QPointF(box.right(), box.center().y()),
                               QPointF(box.left() + w * 0.55, box.bottom()),
                               QPointF(box.left() + w * 0.55, box.top() + h * 0.7),
                               QPointF(box.left(), box.top() + h * 0.7)}));
    path.closeSubpath();
    fillLens(painter, path, box, instrument.GetInt(dispid::led::ArrowActive) != 0);
    painter.restore();
}

}  // namespace tsc
