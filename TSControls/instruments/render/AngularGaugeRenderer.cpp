// The angular gauges: a scale on an arc that starts at a compass angle and
// sweeps clockwise, values rising along it (or against it, reversed), with
// colour bands inside the arc, ticks pointing in, labels inside the ticks,
// markers outside, and a pointer from the pivot. The arc is as large as the
// window holds with its labels and markers, so that the dial follows a
// resize of its frame (the arc radius property is kept, not drawn by).

#include "InstrumentRenderer.h"

#include "GaugeIds.h"
#include "GaugePainting.h"
#include "Instrument.h"

#include <QFontMetricsF>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace tsc {
namespace {

constexpr double kPad = 3.0;

struct ScaleLabel {
    double fraction;
    QString text;
    QSizeF size;  // measured once: fitting the arc places the labels often
};

class ArcLayout {
public:
    ArcLayout(const GaugeLook& look, const std::vector<ScaleLabel>& labels) : m_look(look), m_labels(labels) {}

    // Degrees counter-clockwise from east of a fraction of the scale.
    double angleOf(double fraction) const
    {
        return m_look.startAngle - m_look.sweep * (m_look.reverse ? 1.0 - fraction : fraction);
    }
    double tickLength() const { return std::clamp(radius * 0.12, 3.0, 14.0); }
    double markerSize() const { return std::clamp(radius * 0.09, 3.0, 10.0); }
    double bandWidth() const { return std::clamp(radius * 0.08, 2.0, 12.0); }
    QPointF at(double r, double degrees) const
    {
        const double rad = degrees * M_PI / 180.0;
        return {centre.x() + r * std::cos(rad), centre.y() - r * std::sin(rad)};
    }
    // The label's box: its near edge inside the major ticks.
    QRectF labelBox(const ScaleLabel& label) const
    {
        const QSizeF& size = label.size;
        const double a = angleOf(label.fraction) * M_PI / 180.0;
        const double half = size.width() / 2 * std::abs(std::cos(a)) + size.height() / 2 * std::abs(std::sin(a));
        const QPointF c = at(radius - tickLength() - 2.0 - half, angleOf(label.fraction));
        return QRectF(c.x() - size.width() / 2, c.y() - size.height() / 2, size.width(), size.height());
    }

    // Picks the radius and places the centre so that the arc with its
    // markers, labels and pivot fills the area and lies in its middle. The
    // labels keep their size, so the arc grows by the room left (a part
    // circle may grow past the smaller side) and shrinks in a few steps.
    void fit(const QRectF& area)
    {
        radius = std::min(area.width(), area.height()) / 2;
        for (int pass = 0; pass < 8; ++pass) {
            centre = QPointF(0, 0);
            const QRectF box = extent();
            const double scale = std::min(area.width() / box.width(), area.height() / box.height());
            centre = area.center() - box.center();
            if ((scale >= 1.0 && scale < 1.02) || (scale < 1.0 && radius <= 2.0))
                return;
            radius = std::max(2.0, radius * (scale < 1.0 ? scale * 0.98 : scale));
        }
        centre = QPointF(0, 0);
        centre = area.center() - extent().center();
    }

    QPointF centre;
    double radius = 0.0;

private:
    QRectF extent() const
    {
        const double pivot = std::max(4.0, m_look.showPivot ? m_look.pivotSize / 2 : 0.0);
        QRectF box(centre.x() - pivot, centre.y() - pivot, 2 * pivot, 2 * pivot);
        const double outer = radius + markerSize();
        for (int i = 0; i <= 48; ++i)
            box |= QRectF(at(outer, angleOf(i / 48.0)), QSizeF(0.001, 0.001));
        for (double compass = 0; compass < 360; compass += 90) {
            const double along = std::fmod(m_look.startAngle - compass + 720.0, 360.0);
            if (along <= m_look.sweep)
                box |= QRectF(at(outer, compass), QSizeF(0.001, 0.001));
        }
        if (m_look.showScale)
            for (const ScaleLabel& label : m_labels)
                box |= labelBox(label);
        return box;
    }

    const GaugeLook& m_look;
    const std::vector<ScaleLabel>& m_labels;
};

// The ring between two radii over part of the scale: filled, which is
// cheaper than stroking an arc with a wide pen.
QPainterPath bandPath(const ArcLayout& layout, double inner, double outer, double fromFraction, double toFraction)
{
    const QRectF out(layout.centre.x() - outer, layout.centre.y() - outer, 2 * outer, 2 * outer);
    const QRectF in(layout.centre.x() - inner, layout.centre.y() - inner, 2 * inner, 2 * inner);
    const double a1 = layout.angleOf(fromFraction);
    const double a2 = layout.angleOf(toFraction);
    QPainterPath path;
    path.arcMoveTo(out, a1);
    path.arcTo(out, a1, a2 - a1);
    path.arcTo(in, a2, a1 - a2);
    path.closeSubpath();
    return path;
}

QPainterPath arcPath(const ArcLayout& layout, double r, double fromFraction, double toFraction)
{
    const QRectF circle(layout.centre.x() - r, layout.centre.y() - r, 2 * r, 2 * r);
    const double a1 = layout.angleOf(fromFraction);
    const double a2 = layout.angleOf(toFraction);
    QPainterPath path;
    path.arcMoveTo(circle, a1);
    path.arcTo(circle, a1, a2 - a1);
    return path;
}

void paintPointer(QPainter& painter, const ArcLayout& layout, const GaugeLook& look, double fraction)
{
    const double a = layout.angleOf(fraction);
    const double length = std::max(1.0, layout.radius - 2.0);
    const QPointF tip = layout.at(length, a);
    const QPointF base = layout.centre;
    const double width = std::clamp(layout.radius * 0.06, 2.0, 10.0);
    painter.setBrush(look.pointerColor);
    switch (look.pointerStyle) {
    case 0: {  // arrow line
        painter.setPen(QPen(look.pointerColor, std::max(1.5, width / 3), Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(base, layout.at(length - width * 1.5, a));
        QPainterPath head;
        head.moveTo(tip);
        head.lineTo(layout.at(length - width * 2.5, a) + (layout.at(width, a + 90) - base));
        head.lineTo(layout.at(length - width * 2.5, a) + (layout.at(width, a - 90) - base));
        head.closeSubpath();
        painter.setPen(Qt::NoPen);
        painter.drawPath(head);
        break;
    }
    case 1: {  // arrow: a needle with a tail
        QPainterPath needle;
        needle.moveTo(tip);
        needle.lineTo(layout.at(width * 0.8, a + 90));
        needle.lineTo(layout.at(length * 0.18, a + 180));
        needle.lineTo(layout.at(width * 0.8, a - 90));
        needle.closeSubpath();
        painter.setPen(QPen(look.pointerColor.darker(140), 0.8));
        painter.drawPath(needle);
        break;
    }
    case 2:  // line
        painter.setPen(QPen(look.pointerColor, std::max(1.0, width / 3), Qt::SolidLine, Qt::FlatCap));
        painter.drawLine(base, tip);
        break;
    default: {  // triangle from a base across the pivot
        QPainterPath triangle;
        triangle.moveTo(tip);
        triangle.lineTo(layout.at(width, a + 90));
        triangle.lineTo(layout.at(width, a - 90));
        triangle.closeSubpath();
        painter.setPen(Qt::NoPen);
        painter.drawPath(triangle);
        break;
    }
    }
}

void paintMarker(QPainter& painter, const ArcLayout& layout, const GaugeLook& look, const GaugeMarker& marker)
{
    if (!marker.shown)
        return;
    const double a = layout.angleOf(HeldFraction(look, marker.value));
    const double size = layout.markerSize();
    const double half = size * 0.6 / std::max(layout.radius, 1.0) * 180.0 / M_PI;
    PaintMarkerTriangle(painter, marker, layout.at(layout.radius, a), layout.at(layout.radius + size, a + half),
                        layout.at(layout.radius + size, a - half));
}

void paintArcGauge(QPainter& painter, const QRectF& rect, const CInstrument& instrument, const GaugeIds& ids,
                   bool logarithmic)
{
    const GaugeLook look = ReadGaugeLook(instrument, ids, logarithmic);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = PaintGaugeBackground(painter, rect, look).adjusted(kPad, kPad, -kPad, -kPad);
    if (area.width() < 2 || area.height() < 2) {
        painter.restore();
        return;
    }
    const GaugeScaleTicks ticks = ComputeScaleTicks(look.scale);
    const QFontMetricsF metrics(look.labelFont, painter.device());
    const std::vector<QString> texts = ScaleLabelTexts(look, ticks.major);
    std::vector<ScaleLabel> labels;
    labels.reserve(texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i)
        labels.push_back({HeldFraction(look, ticks.major[i]), texts[i], metrics.size(Qt::TextSingleLine, texts[i])});
    ArcLayout layout(look, labels);
    layout.fit(area);
    const double r = layout.radius;

    const std::vector<GaugeBand> bands = GaugeBands(look);
    for (const GaugeBand& band : bands) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(band.color);
        painter.drawPath(bandPath(layout, r - layout.bandWidth(), r, band.from, band.to));
    }
    if (look.showScale) {
        // Without bands a line carries the ticks; the bands' edge does it
        // otherwise.
        if (bands.empty()) {
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(look.majorTickColor, 1.0));
            painter.drawPath(arcPath(layout, r, 0.0, 1.0));
        }
        // Whole widths: thin lines take the painter's quick road.
        PaintScaleTicks(painter, look, ticks, layout.tickLength(), r >= 100 ? 2.0 : 1.0,
                        [&](double fraction, double length) {
                            const double a = layout.angleOf(fraction);
                            return QLineF(layout.at(r, a), layout.at(r - length, a));
                        });
    }
    paintMarker(painter, layout, look, look.minMarker);
    paintMarker(painter, layout, look, look.maxMarker);
    paintPointer(painter, layout, look, HeldFraction(look, look.value));
    // Over the pointer: the label of the value shown stays readable.
    if (look.showScale)
        PaintScaleLabels(painter, look, texts, [&](std::size_t i) { return layout.labelBox(labels[i]); });
    if (look.showPivot) {
        painter.setPen(QPen(look.pivotColor.darker(140), 0.8));
        painter.setBrush(look.pivotColor);
        painter.drawEllipse(layout.centre, look.pivotSize / 2, look.pivotSize / 2);
    }
    painter.restore();
}

}  // namespace

void PaintAngularGauge(QPainter& painter, const QRectF& rect, const CInstrument& instrument)
{
    paintArcGauge(painter, rect, instrument, kAngularGaugeIds, false);
}

void PaintAngularLogGauge(QPainter& painter, const QRectF& rect, const CInstrument& instrument)
{
    paintArcGauge(painter, rect, instrument, kAngularLogGaugeIds, true);
}

}  // namespace tsc
