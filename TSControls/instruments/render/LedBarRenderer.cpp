// The LED bar graphs: a straight row of segments (rectangles, rounds or
// triangles, rising in one of four directions, of a size and gap, as many
// as fit) or segments on an arc (a quantity of them over the arc size from
// its start, growing outwards like a spiral). The segments up to the value
// are lit in the colour of the band they lie in; the others are dim, or
// hidden on a bar that hides them.

#include "InstrumentRenderer.h"

#include "GaugePainting.h"
#include "Instrument.h"
#include "LedIds.h"

#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tsc {
namespace {

constexpr double kLedBarPad = 3.0;

double numberOf(const CInstrument& i, int id, double fallback)
{
    if (id == 0)
        return fallback;
    const double d = NumberOf(i.GetProperty(id)).value_or(fallback);
    return std::isfinite(d) ? d : fallback;
}

QColor colorOf(const CInstrument& i, int id, COLORREF fallback)
{
    return ColorFromColorRef(static_cast<COLORREF>(static_cast<long long>(numberOf(i, id, fallback))));
}

struct BarLook {
    double minimum, maximum, value;
    int bands;
    QColor colors[3];
    double borders[2];
    bool transparent, border;
    QColor background;

    // The colour of the band that a segment reaching up to top lies in.
    QColor bandOf(double top) const
    {
        if (bands >= 2 && top > borders[0]) {
            if (bands >= 3 && top > borders[1])
                return colors[2];
            return colors[1];
        }
        return colors[0];
    }
    // Segment k of n (from the minimum) is lit when the value passes the
    // segment's lower edge.
    bool lit(int k, int n) const
    {
        const double span = maximum - minimum;
        if (!(span > 0) || n <= 0)
            return false;
        return value > minimum + span * k / n;
    }
    double topOf(int k, int n) const { return minimum + (maximum - minimum) * (k + 1) / n; }
};

BarLook readLook(const CInstrument& i, const LedBarIds& ids)
{
    BarLook look;
    look.minimum = numberOf(i, ids.min, 0.0);
    look.maximum = numberOf(i, ids.max, 100.0);
    look.value = numberOf(i, ids.value, look.minimum);
    look.bands = static_cast<int>(std::clamp(numberOf(i, ids.bandCount, 1.0), 1.0, 3.0));
    const COLORREF fallback[3] = {0x000000FF, 0x0000FF00, 0x00FF0000};
    for (int k = 0; k < 3; ++k)
        look.colors[k] = colorOf(i, ids.color1 + k, fallback[k]);
    look.borders[0] = numberOf(i, ids.border12, 25.0);
    look.borders[1] = numberOf(i, ids.border12 + 1, 50.0);
    look.transparent = numberOf(i, ids.transparent, 0.0) != 0.0;
    look.border = numberOf(i, ids.show3D, 1.0) != 0.0;
    look.background = colorOf(i, ids.background, 0x00FFFFFF);
    return look;
}

// The gauges' background and sunken frame.
QRectF paintFrame(QPainter& painter, const QRectF& rect, const BarLook& bar)
{
    GaugeLook look;
    look.transparent = bar.transparent;
    look.border3D = bar.border;
    look.background = bar.background;
    return PaintGaugeBackground(painter, rect, look);
}

QColor dim(const QColor& c)
{
    return QColor::fromRgbF(c.redF() * 0.25 + 0.1, c.greenF() * 0.25 + 0.1, c.blueF() * 0.25 + 0.1);
}

}  // namespace

void PaintLedBar(QPainter& painter, const QRectF& rect, const CInstrument& instrument)
{
    const LedBarIds& ids = kLedBarIds;
    const BarLook look = readLook(instrument, ids);
    const int direction = static_cast<int>(std::clamp(numberOf(instrument, ids.direction, 0.0), 0.0, 3.0));
    const double size = std::clamp(numberOf(instrument, ids.segmentSize, 9.0), 1.0, 1000.0);
    const double gap = std::clamp(numberOf(instrument, ids.between, 4.0), 0.0, 1000.0);
    const int shape = static_cast<int>(numberOf(instrument, ids.segmentShape, 0.0));
    const bool showOff = numberOf(instrument, ids.showOff, 1.0) != 0.0;
    painter.save();
    const QRectF area = paintFrame(painter, rect, look).adjusted(kLedBarPad, kLedBarPad, -kLedBarPad, -kLedBarPad);
    // Square segments lie on whole pixels; rounds and triangles are smoothed.
    painter.setRenderHint(QPainter::Antialiasing, shape == 1 || shape == 2);
    const bool vertical = direction < 2;
    const double length = vertical ? area.height() : area.width();
    const double across = vertical ? area.width() : area.height();
    const int n = length > 0 && across > 0 ? static_cast<int>((length + gap) / (size + gap)) : 0;
    // Centred along the bar.
    const double used = n * size + std::max(0, n - 1) * gap;
    const double lead = std::floor((length - used) / 2);
    painter.setPen(Qt::NoPen);
    for (int k = 0; k < n; ++k) {
        const bool on = look.lit(k, n);
        if (!on && !showOff)
            continue;
        const double from = lead + k * (size + gap);
        QRectF seg;
        switch (direction) {
        case 0: seg = QRectF(area.left(), area.bottom() - from - size, across, size); break;
        case 1: seg = QRectF(area.left(), area.top() + from, across, size); break;
        case 2: seg = QRectF(area.left() + from, area.top(), size, across); break;
        default: seg = QRectF(area.right() - from - size, area.top(), size, across); break;
        }
        const QColor band = look.bandOf(look.topOf(k, n));
        painter.setBrush(on ? band : dim(band));
        if (shape == 1) {
            painter.drawEllipse(seg);
        } else if (shape == 2) {
            // Pointing the way the bar rises.
            QPolygonF tri;
            switch (direction) {
            case 0: tri << seg.bottomLeft() << seg.bottomRight() << QPointF(seg.center().x(), seg.top()); break;
            case 1: tri << seg.topLeft() << seg.topRight() << QPointF(seg.center().x(), seg.bottom()); break;
            case 2: tri << seg.topLeft() << seg.bottomLeft() << QPointF(seg.right(), seg.center().y()); break;
            default: tri << seg.topRight() << seg.bottomRight() << QPointF(seg.left(), seg.center().y()); break;
            }
            painter.drawPolygon(tri);
        } else {
            painter.drawRect(seg);
        }
    }
    painter.restore();
}

void PaintLedSpiral(QPainter& painter, const QRectF& rect, const CInstrument& instrument)
{
    const LedBarIds& ids = kLedSpiralIds;
    const BarLook look = readLook(instrument, ids);
    const int n = static_cast<int>(std::clamp(numberOf(instrument, ids.quantity, 32.0), 1.0, 720.0));
    const double segmentLength = std::clamp(numberOf(instrument, ids.segmentHeight, 10.0), 1.0, 1000.0);
    const double segmentWidth = std::clamp(numberOf(instrument, ids.segmentWidth, 5.0), 1.0, 1000.0);
    const double arcSize = std::clamp(numberOf(instrument, ids.arcSize, 270.0), 1.0, 360.0);
    const double arcStart = std::fmod(numberOf(instrument, ids.arcStart, 180.0), 360.0);
    painter.save();
    const QRectF area = paintFrame(painter, rect, look).adjusted(kLedBarPad, kLedBarPad, -kLedBarPad, -kLedBarPad);
    painter.setRenderHint(QPainter::Antialiasing);
    const double outer = std::min(area.width(), area.height()) / 2;
    if (outer > 1) {
        const QPointF centre = area.center();
        const double step = arcSize / n;
        // Thin enough to leave a gap between neighbours at mid length.
        const double room = 2 * std::numbers::pi * std::max(1.0, outer - segmentLength / 2) * step / 360.0;
        const double thickness = std::clamp(std::min(segmentWidth, room * 0.8), 1.0, outer);
        painter.setPen(Qt::NoPen);
        for (int k = 0; k < n; ++k) {
            const bool on = look.lit(k, n);
            // From the start clockwise; later segments reach further in.
            const double angle = arcStart - (k + 0.5) * step;
            const double reach = std::min(outer, segmentLength * (0.5 + 0.5 * (k + 1) / n));
            painter.save();
            painter.translate(centre);
            painter.rotate(-angle);
            const QColor band = look.bandOf(look.topOf(k, n));
            painter.setBrush(on ? band : dim(band));
            painter.drawRect(QRectF(outer - reach, -thickness / 2, reach, thickness));
            painter.restore();
        }
    }
    painter.restore();
}

}  // namespace tsc
