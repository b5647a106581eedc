// The thermometer instrument: a glass body with a column of the signal
// colour up to the value (the thermometer with a bulb at its foot, the bar
// meters a plain bar filled from the minimum or from an absolute origin),
// upright or lying, the scale on one side of it at its offset from the
// body, and the markers beside the body.

#include "InstrumentRenderer.h"

#include "GaugePainting.h"
#include "Instrument.h"
#include "ThermometerIds.h"

#include <QFontMetricsF>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <vector>

namespace tsc {
namespace {

constexpr double kThermometerPad = 3.0;
constexpr double kThermometerMajorTick = 6.0;
constexpr double kThermometerLabelGap = 2.0;

// A property that holds no number, or one that is infinite or not a number, gives the fallback, so
// the std::clamp calls below get a finite value.
double thermometerNumberOf(const CInstrument& i, int id, double fallback)
{
    const double d = NumberOf(i.GetProperty(id)).value_or(fallback);
    return std::isfinite(d) ? d : fallback;
}

// Along runs from the value's minimum end (bottom or left; top or right
// when reversed), across from the first side (top or left).
class MeterLayout {
public:
    MeterLayout(const QRectF& area, bool horizontal, bool reverse, double start, double end)
        : m_area(area), m_horizontal(horizontal), m_reverse(reverse), m_start(start), m_end(end)
    {
    }
    double length() const { return m_horizontal ? m_area.width() : m_area.height(); }
    double thickness() const { return m_horizontal ? m_area.height() : m_area.width(); }
    // Fraction 0 falls on the scale's start and 1 on its end. With a start of 20 and an end of
    // 180, 0.25 lies at 60. The fraction is not limited here.
    double alongOf(double fraction) const { return m_start + (m_end - m_start) * fraction; }
    QPointF at(double along, double across) const
    {
        // Reversing mirrors the along axis over the whole area: in a length of 200, along 20
        // becomes 180. Callers therefore work out their places as if the minimum were at the
        // bottom or left.
        const double a = m_reverse ? length() - along : along;
        if (m_horizontal)
            return {m_area.left() + a, m_area.top() + across};
        // Along grows upwards while y grows downwards, so it is taken from the bottom.
        return {m_area.left() + across, m_area.bottom() - a};
    }
    QRectF span(double alongFrom, double alongTo, double acrossFrom, double acrossTo) const
    {
        // Upright or reversed layouts can give the two corners in the opposite order. Normalizing
        // turns a negative width or height into a proper rectangle.
        return QRectF(at(alongFrom, acrossFrom), at(alongTo, acrossTo)).normalized();
    }
    // The box is centred on its tick along the scale and laid against the across position, on the
    // side away from the body. It is then pushed back inside the area, so that the labels at the
    // ends are not cut off. The std::max keeps the upper bound from falling below the lower one,
    // which std::clamp does not allow; a label larger than the area starts at its left or top
    // edge.
    QRectF labelBox(double along, double across, const QSizeF& size, bool towardsFirstSide) const
    {
        const QPointF tick = at(along, across);
        QRectF box(QPointF(0, 0), size);
        if (m_horizontal) {
            box.moveCenter(QPointF(tick.x(), 0));
            box.moveTop(towardsFirstSide ? tick.y() - size.height() : tick.y());
            box.moveLeft(std::clamp(box.left(), m_area.left(), std::max(m_area.left(), m_area.right() - size.width())));
        } else {
            box.moveCenter(QPointF(0, tick.y()));
            box.moveLeft(towardsFirstSide ? tick.x() - size.width() : tick.x());
            box.moveTop(std::clamp(box.top(), m_area.top(), std::max(m_area.top(), m_area.bottom() - size.height())));
        }
        return box;
    }

private:
    QRectF m_area;
    bool m_horizontal, m_reverse;
    double m_start, m_end;
};

}  // namespace

void PaintThermometer(QPainter& painter, const QRectF& rect, const CInstrument& instrument)
{
    const GaugeLook look = ReadGaugeLook(instrument, kThermometerIds, false);
    const bool withBulb = thermometerNumberOf(instrument, thermid::Style, 0.0) == 0.0;
    const double bodyWidth = std::clamp(thermometerNumberOf(instrument, thermid::BodyWidth, 6.0), 1.0, 100.0);
    const double bodyGap = std::clamp(thermometerNumberOf(instrument, thermid::OffsetFromBody, 10.0), 0.0, 200.0);
    const QColor glass =
        ColorFromColorRef(static_cast<COLORREF>(thermometerNumberOf(instrument, thermid::GlassColor, 0x00969696)));
    // The signal starts at the minimum, or at an absolute origin on a bar.
    const bool fromOrigin = !withBulb && thermometerNumberOf(instrument, thermid::OriginMode, 0.0) != 0.0;
    const double origin = thermometerNumberOf(instrument, thermid::Origin, 0.0);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = PaintGaugeBackground(painter, rect, look).adjusted(kThermometerPad, kThermometerPad, -kThermometerPad, -kThermometerPad);
    // The background is already painted here; only the instrument is left out. The restore must
    // match the save above on this way out too.
    if (area.width() < 4 || area.height() < 4) {
        painter.restore();
        return;
    }
    const double areaLength = look.horizontal ? area.width() : area.height();
    const double areaThickness = look.horizontal ? area.height() : area.width();
    const double bodyDepth = std::min(bodyWidth, areaThickness);
    // The bulb's diameter is 2.2 times the body, or 6 more than the body where that is larger: a
    // body of 6 gets 13.2, a body of 3 gets 9. It never exceeds the area's thickness.
    const double bulb = withBulb ? std::min(std::max(bodyDepth * 2.2, bodyDepth + 6.0), areaThickness) : 0.0;
    // The end offset takes at most a third of the length and the scale starts by the half, so the
    // scale keeps a positive length however small the area is. With a length of 200, an offset of
    // 10 and a bulb of 13.2 it runs from 23.2 to 190.
    const double ends = std::min(look.offsetFromEnds, areaLength / 3);
    const double scaleStart = std::min(ends + bulb, areaLength / 2);
    const MeterLayout layout(area, look.horizontal, look.reverse, scaleStart, areaLength - ends);

    const GaugeScaleTicks ticks = ComputeScaleTicks(look.scale);
    const std::vector<QString> labels = ScaleLabelTexts(look, ticks.major);
    const QFontMetricsF metrics(look.labelFont, painter.device());
    std::vector<QSizeF> labelSizes;
    labelSizes.reserve(labels.size());
    // The deepest label sets the room across for all of them: its height when lying, its width
    // when upright.
    double labelDepth = 0.0;
    for (const QString& text : labels) {
        labelSizes.push_back(metrics.size(Qt::TextSingleLine, text));
        labelDepth = std::max(labelDepth, look.horizontal ? labelSizes.back().height() : labelSizes.back().width());
    }

    // Across from the first side: labels, ticks, the gap, the body (the
    // other way round with the scale on the second side), centred.
    const double scaleDepth = look.showScale ? labelDepth + kThermometerLabelGap + kThermometerMajorTick + bodyGap : 0.0;
    const double widest = std::max(bodyDepth, bulb);
    // With a thickness of 100, a label depth of 20, a gap of 10, a body of 6 and a bulb of 13.2,
    // the scale takes 38 and the group starts at 24.4. On the first side that puts the body's
    // centre at 69, its near edge at 66, the ticks from 56 to 50 and the labels' edge at 48. A
    // group too deep for the area starts at 0 and runs over on the second side.
    const double originAcross = std::max(0.0, (areaThickness - scaleDepth - widest) / 2);
    const bool first = look.scaleOnFirstSide;
    const double bodyCentre = first ? originAcross + scaleDepth + widest / 2 : originAcross + widest / 2;
    const double bodyNear = first ? bodyCentre - bodyDepth / 2 : bodyCentre + bodyDepth / 2;  // scale side
    const double tickBase = first ? bodyNear - bodyGap : bodyNear + bodyGap;
    const double tickEnd = first ? tickBase - kThermometerMajorTick : tickBase + kThermometerMajorTick;
    const double labelsNear = first ? tickEnd - kThermometerLabelGap : tickEnd + kThermometerLabelGap;

    // The glass (or meter) body.
    const double bodyFrom = withBulb ? scaleStart - bulb / 2 : scaleStart;
    const double bodyTo = areaLength - ends + (withBulb ? bodyDepth / 2 : 0.0);
    const QRectF body =
        layout.span(bodyFrom, bodyTo, bodyCentre - bodyDepth / 2, bodyCentre + bodyDepth / 2);
    painter.setPen(QPen(glass.darker(150), 1.0));
    painter.setBrush(glass);
    const double round = withBulb ? bodyDepth / 2 : 1.0;
    painter.drawRoundedRect(body, round, round);

    // The column of the signal colour.
    const double valueAt = layout.alongOf(HeldFraction(look, look.value));
    // A bar with an origin is filled from there in either direction, since span() accepts its ends
    // in any order. With a bulb the column starts at the bulb's centre, so it stays joined to the
    // bulb even at the minimum.
    const double startAt = fromOrigin ? layout.alongOf(HeldFraction(look, origin)) : (withBulb ? bodyFrom : scaleStart);
    // A body wider than 4 leaves 1.5 of glass showing on each side, so a body of 6 holds a column
    // of 3. A thinner one is filled across its full width.
    const double inset = bodyDepth > 4 ? 1.5 : 0.0;
    painter.setPen(Qt::NoPen);
    painter.setBrush(look.pointerColor);
    if (valueAt != startAt)
        painter.drawRect(layout.span(startAt, valueAt, bodyCentre - bodyDepth / 2 + inset,
                                     bodyCentre + bodyDepth / 2 - inset));
    // The bulb is drawn after the column and covers its lower end. Only the pen changes, so the
    // bulb is filled with the signal colour.
    if (withBulb) {
        const QPointF c = layout.at(scaleStart - bulb / 2, bodyCentre);
        painter.setPen(QPen(glass.darker(150), 1.0));
        painter.drawEllipse(c, bulb / 2, bulb / 2);
    }

    if (look.showScale) {
        // The painter supplies each tick's fraction and length; the callback places it. Ticks
        // start at the gap's edge and grow away from the body.
        PaintScaleTicks(painter, look, ticks, kThermometerMajorTick, 1.0, [&](double fraction, double length) {
            const double along = layout.alongOf(fraction);
            return QLineF(layout.at(along, tickBase), layout.at(along, first ? tickBase - length : tickBase + length));
        });
        PaintScaleLabels(painter, look, labels, [&](std::size_t i) {
            // Labels go through the same HeldFraction and alongOf as the value, so the column's
            // end meets the label of an equal value.
            const double along = layout.alongOf(HeldFraction(look, ticks.major[i]));
            return layout.labelBox(along, labelsNear, labelSizes[i], first);
        });
    }
    // The markers point at the body from the scale's side.
    const double markerDepth = std::clamp(bodyGap, 4.0, 8.0);
    for (const GaugeMarker* marker : {&look.minMarker, &look.maxMarker}) {
        if (!marker->shown)
            continue;
        const double along = layout.alongOf(HeldFraction(look, marker->value));
        const double back = first ? bodyNear - markerDepth : bodyNear + markerDepth;
        PaintMarkerTriangle(painter, *marker, layout.at(along, bodyNear), layout.at(along - markerDepth * 0.6, back),
                            layout.at(along + markerDepth * 0.6, back));
    }
    painter.restore();
}

}  // namespace tsc
