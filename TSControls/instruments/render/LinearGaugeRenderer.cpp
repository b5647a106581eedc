// The straight gauges, horizontal or vertical: a track carrying the colour
// bands, the scale's ticks and labels on one side of it (top or left, or
// bottom or right), the pointer on the other, markers beside the track.
// Values rise to the right or upwards, or the other way when reversed; the
// scale keeps its offset from the ends.

#include "InstrumentRenderer.h"

#include "GaugeIds.h"
#include "GaugePainting.h"
#include "Instrument.h"

#include <QFontMetricsF>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <vector>

namespace tsc {
namespace {

constexpr double kLinearPad = 3.0;
constexpr double kMajorTick = 6.0;
constexpr double kLabelGap = 2.0;

// Places along the scale and across it, mapped to the window: along runs
// from the scale's start, across from the first side.
class StraightLayout {
public:
    StraightLayout(const QRectF& area, const GaugeLook& look) : m_area(area), m_look(look)
    {
        m_length = look.horizontal ? area.width() : area.height();
        m_start = std::min(look.offsetFromEnds, m_length / 2);
    }

    double thickness() const { return m_look.horizontal ? m_area.height() : m_area.width(); }
    double alongOf(double fraction) const
    {
        const double f = m_look.reverse ? 1.0 - fraction : fraction;
        return m_start + (m_length - 2 * m_start) * f;
    }
    QPointF at(double along, double across) const
    {
        if (m_look.horizontal)
            return {m_area.left() + along, m_area.top() + across};
        return {m_area.left() + across, m_area.bottom() - along};
    }
    // A text box centred on a tick, its near edge at across, kept inside.
    QRectF labelBox(double along, double across, const QSizeF& size, bool towardsFirstSide) const
    {
        const QPointF tick = at(along, across);
        QRectF box(QPointF(0, 0), size);
        if (m_look.horizontal) {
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
    QRectF span(double alongFrom, double alongTo, double acrossFrom, double acrossTo) const
    {
        return QRectF(at(alongFrom, acrossFrom), at(alongTo, acrossTo)).normalized();
    }

private:
    QRectF m_area;
    const GaugeLook& m_look;
    double m_length = 0.0;
    double m_start = 0.0;
};

void linearPaintPointer(QPainter& painter, const StraightLayout& layout, const GaugeLook& look, double along,
                  double trackNear, double trackFar, double pointerFar)
{
    // "Near" is the track's edge on the scale's side; the pointer grows from
    // the far side.
    const double dir = pointerFar >= trackFar ? 1.0 : -1.0;
    const double size = std::abs(pointerFar - trackFar);
    painter.setPen(Qt::NoPen);
    painter.setBrush(look.pointerColor);
    switch (look.pointerStyle) {
    case 0: {  // pointer: a small triangle beside the track, its tip on it
        QPainterPath p;
        p.moveTo(layout.at(along, trackFar));
        p.lineTo(layout.at(along - size / 2, pointerFar));
        p.lineTo(layout.at(along + size / 2, pointerFar));
        p.closeSubpath();
        painter.drawPath(p);
        break;
    }
    case 1: {  // triangle: across the track, its tip on the scale's side
        const double half = std::abs(pointerFar - trackNear) / 2;
        QPainterPath p;
        p.moveTo(layout.at(along, trackNear));
        p.lineTo(layout.at(along - half, pointerFar));
        p.lineTo(layout.at(along + half, pointerFar));
        p.closeSubpath();
        painter.setPen(QPen(look.pointerColor.darker(140), 0.8));
        painter.drawPath(p);
        break;
    }
    case 2: {  // T-line: a line across the track with a bar at its end
        const double width = std::clamp(look.pointerSize, 1.0, 6.0);
        painter.setPen(QPen(look.pointerColor, width, Qt::SolidLine, Qt::FlatCap));
        const double end = pointerFar - dir * width / 2;
        painter.drawLine(layout.at(along, trackNear), layout.at(along, end));
        const double bar = std::max(size, 4.0) / 2;
        painter.drawLine(layout.at(along - bar, end), layout.at(along + bar, end));
        break;
    }
    default: {  // colour bar: the track filled from the minimum to the value
        const double from = layout.alongOf(0.0);
        painter.drawRect(layout.span(from, along, trackNear, trackFar));
        break;
    }
    }
}

void linearPaintMarker(QPainter& painter, const StraightLayout& layout, const GaugeLook& look, const GaugeMarker& marker,
                 double trackNear, double tickEnd)
{
    if (!marker.shown)
        return;
    const double along = layout.alongOf(HeldFraction(look, marker.value));
    const double size = std::abs(trackNear - tickEnd);
    PaintMarkerTriangle(painter, marker, layout.at(along, trackNear), layout.at(along - size * 0.6, tickEnd),
                        layout.at(along + size * 0.6, tickEnd));
}

void paintStraightGauge(QPainter& painter, const QRectF& rect, const CInstrument& instrument, const GaugeIds& ids,
                        bool logarithmic)
{
    const GaugeLook look = ReadGaugeLook(instrument, ids, logarithmic);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = PaintGaugeBackground(painter, rect, look).adjusted(kLinearPad, kLinearPad, -kLinearPad, -kLinearPad);
    if (area.width() < 2 || area.height() < 2) {
        painter.restore();
        return;
    }
    const StraightLayout layout(area, look);
    const GaugeScaleTicks ticks = ComputeScaleTicks(look.scale);
    const std::vector<QString> labels = ScaleLabelTexts(look, ticks.major);
    const QFontMetricsF metrics(look.labelFont, painter.device());
    std::vector<QSizeF> labelSizes;
    labelSizes.reserve(labels.size());
    double labelDepth = 0.0;  // across the gauge
    for (const QString& text : labels) {
        labelSizes.push_back(metrics.size(Qt::TextSingleLine, text));
        labelDepth = std::max(labelDepth, look.horizontal ? labelSizes.back().height() : labelSizes.back().width());
    }

    // Across, from the first side: labels, ticks, track, pointer (or the
    // other way round with the scale on the second side), centred.
    const bool bar = look.pointerStyle == 3;
    const double pointer = bar ? 0.0 : std::clamp(look.pointerSize, 3.0, 30.0);
    const double scaleDepth = look.showScale ? labelDepth + kLabelGap + kMajorTick : kMajorTick;
    const double track = std::clamp((layout.thickness() - scaleDepth - pointer) * 0.5, 3.0, bar ? 20.0 : 12.0);
    const double total = scaleDepth + track + pointer;
    const double origin = std::max(0.0, (layout.thickness() - total) / 2);
    const bool first = look.scaleOnFirstSide;
    // Each band across: [from, to] from the first side.
    const double labelsFrom = first ? origin : origin + pointer + track + kMajorTick + kLabelGap;
    const double tickFrom = first ? origin + scaleDepth - kMajorTick : origin + pointer + track;
    const double trackFrom = first ? origin + scaleDepth : origin + pointer;
    const double trackNear = first ? trackFrom : trackFrom + track;
    const double trackFar = first ? trackFrom + track : trackFrom;
    const double pointerFar = first ? trackFrom + track + pointer : origin;
    const double tickEnd = first ? tickFrom : tickFrom + kMajorTick;

    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(236, 236, 236));
    painter.drawRect(layout.span(layout.alongOf(0.0), layout.alongOf(1.0), trackFrom, trackFrom + track));
    for (const GaugeBand& band : GaugeBands(look)) {
        painter.setBrush(band.color);
        painter.drawRect(layout.span(layout.alongOf(band.from), layout.alongOf(band.to), trackFrom, trackFrom + track));
    }
    if (look.showScale) {
        PaintScaleTicks(painter, look, ticks, kMajorTick, 1.0, [&](double fraction, double length) {
            const double along = layout.alongOf(fraction);
            return QLineF(layout.at(along, trackNear), layout.at(along, first ? trackNear - length : trackNear + length));
        });
        const double near = first ? labelsFrom + labelDepth : labelsFrom;
        PaintScaleLabels(painter, look, labels, [&](std::size_t i) {
            const double along = layout.alongOf(HeldFraction(look, ticks.major[i]));
            return layout.labelBox(along, near, labelSizes[i], first);
        });
    }
    linearPaintMarker(painter, layout, look, look.minMarker, trackNear, tickEnd);
    linearPaintMarker(painter, layout, look, look.maxMarker, trackNear, tickEnd);
    linearPaintPointer(painter, layout, look, layout.alongOf(HeldFraction(look, look.value)), trackNear, trackFar,
                 pointerFar);
    painter.restore();
}

}  // namespace

void PaintLinearGauge(QPainter& painter, const QRectF& rect, const CInstrument& instrument)
{
    paintStraightGauge(painter, rect, instrument, kLinearGaugeIds, false);
}

void PaintLogGauge(QPainter& painter, const QRectF& rect, const CInstrument& instrument)
{
    paintStraightGauge(painter, rect, instrument, kLogGaugeIds, true);
}

}  // namespace tsc
