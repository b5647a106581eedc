/*
 * Reads an instrument's properties into a GaugeLook and paints from it the parts that gauges
 * share. ReadGaugeLook comes first: the painting functions work from the look or from pieces of it
 * and don't go back to the instrument. Scale values become places from 0 to 1 through
 * HeldFraction, and the caller's lineOf and boxOf turn ticks and labels into geometry, so the code
 * here needn't know whether the scale is bent or straight.
 */
#include "GaugePainting.h"

#include "EdgePainting.h"

#include "ColorRef.h"
#include "ControlFont.h"
#include "GaugeIds.h"
#include "Instrument.h"

#include <QPainterPath>
#include <QVector>

#include <algorithm>
#include <cmath>

namespace tsc {
namespace {

// The largest label font drawn, in points.
constexpr int kLargestLabelPoints = 144;

// A property's value, or the fallback for a role the kind lacks or a
// property never put.
class LookReader {
public:
    explicit LookReader(const CInstrument& instrument) : m_instrument(instrument) {}

    double number(int id, double fallback) const
    {
        // Id 0 marks a role the kind lacks, so the instrument isn't asked; a property that yields
        // no number takes the fallback too.
        return id ? NumberOf(m_instrument.GetProperty(id)).value_or(fallback) : fallback;
    }
    int integer(int id, int fallback) const
    {
        // Clamped before the cast, because converting a double outside int's range is undefined;
        // NaN and infinities take the fallback. The cast drops the fraction, so 4.9 reads as 4.
        const double d = number(id, fallback);
        return std::isfinite(d) ? static_cast<int>(std::clamp(d, -2147483648.0, 2147483647.0)) : fallback;
    }
    bool flag(int id, bool fallback) const { return number(id, fallback ? 1.0 : 0.0) != 0.0; }
    QColor color(int id, COLORREF fallback) const
    {
        return ColorFromColorRef(static_cast<COLORREF>(integer(id, static_cast<int>(fallback))));
    }
    std::string text(int id) const { return id ? m_instrument.GetText(id) : std::string(); }

private:
    const CInstrument& m_instrument;
};

}  // namespace

GaugeLook ReadGaugeLook(const CInstrument& instrument, const GaugeIds& ids, bool logarithmic)
{
    const LookReader r(instrument);
    GaugeLook look;
    GaugeScaleSpec& s = look.scale;
    s.logarithmic = logarithmic;
    // A logarithmic scale can't start at 0, so its default range is 1 to 1000 instead of 0 to 100.
    s.minimum = r.number(ids.scaleMin, logarithmic ? 1.0 : 0.0);
    s.maximum = r.number(ids.scaleMax, logarithmic ? 1000.0 : 100.0);
    s.autoScale = r.flag(ids.autoScale, false);
    s.majorTicks = r.integer(ids.majorTicks, 5);
    s.minorTicks = r.integer(ids.minorTicks, 4);
    s.autoMaximumTicks = r.integer(ids.autoMaximumTicks, 6);
    s.autoDesiredTicks = r.integer(ids.autoDesiredTicks, 4);
    s.decimals = r.integer(ids.decimals, 1);
    s.scientific = r.flag(ids.scientific, false);
    // Without a value the pointer rests at the scale's minimum, which must therefore be read
    // before this.
    look.value = r.number(ids.value, s.minimum);
    look.showScale = r.flag(ids.showScale, true);
    look.scaleOnFirstSide = r.flag(ids.scaleSide, true);
    look.offsetFromEnds = std::clamp(r.number(ids.offsetFromEnds, 10.0), 0.0, 1000.0);
    look.reverse = r.flag(ids.reverse, false);
    look.labelFont = ToQFont(ParseInstrumentFont(r.text(ids.labelFont)));
    if (look.labelFont.pointSize() > kLargestLabelPoints)
        look.labelFont.setPointSize(kLargestLabelPoints);
    look.labelColor = r.color(ids.labelColor, 0);
    look.majorTickColor = r.color(ids.majorTickColor, 0);
    look.minorTickColor = r.color(ids.minorTickColor, 0);
    look.bandCount = std::clamp(r.integer(ids.bandCount, 0), 0, 5);
    // The band ids run on from the first one. A missing first id must stay 0: adding k to it would
    // read the unrelated properties 1 to 4.
    for (int k = 0; k < 5; ++k)
        look.bandColors[k] = r.color(ids.bandColor1 ? ids.bandColor1 + k : 0, 0x00C0C0C0);
    // Four ends are enough for five bands, as the last band runs to the maximum.
    for (int k = 0; k < 4; ++k)
        look.bandEnds[k] = r.number(ids.bandEnd1 ? ids.bandEnd1 + k : 0, 0.0);
    look.pointerColor = r.color(ids.pointerColor, 0x00C80064);
    // The default style depends on the kind: 3 where there is a pivot role, 0 elsewhere.
    look.pointerStyle = std::clamp(r.integer(ids.pointerStyle, ids.showPivot ? 3 : 0), 0, 3);
    look.pointerSize = std::clamp(r.number(ids.pointerSize, 10.0), 1.0, 40.0);
    look.border3D = r.integer(ids.border3D, 1) != 0;
    look.transparent = r.flag(ids.transparent, false);
    look.background = r.color(ids.backgroundColor, 0x00FFFFFF);
    look.showPivot = r.flag(ids.showPivot, true);
    look.pivotSize = std::clamp(r.number(ids.pivotSize, 16.0), 1.0, 256.0);
    look.pivotColor = r.color(ids.pivotColor, 0x000000FF);
    look.sweep = std::clamp(r.number(ids.sweep, 270.0), 1.0, 360.0);
    // Whole turns are removed and the sign is kept: 585 becomes 225, and -90 stays. An infinite
    // angle comes out as NaN, which the next check replaces.
    look.startAngle = std::fmod(r.number(ids.startAngle, 225.0), 360.0);
    if (!std::isfinite(look.startAngle))
        look.startAngle = 225.0;
    look.minMarker = {r.flag(ids.showMin, false), 0.0, r.color(ids.minMarkerColor, 0x00FF0000)};
    look.maxMarker = {r.flag(ids.showMax, false), 0.0, r.color(ids.maxMarkerColor, 0x000000FF)};
    // Static markers stand at values put as properties, by default the ends of the scale;
    // otherwise they follow the range the instrument reports as reached.
    if (r.flag(ids.staticMarkers, true)) {
        look.minMarker.value = r.number(ids.minMarker, s.minimum);
        look.maxMarker.value = r.number(ids.maxMarker, s.maximum);
    } else {
        double lowest = 0.0, highest = 0.0;
        const bool reached = instrument.ReachedRange(lowest, highest);
        // With no range reached yet there is nothing to mark, so both markers stay hidden even
        // when switched on.
        look.minMarker.shown = look.minMarker.shown && reached;
        look.maxMarker.shown = look.maxMarker.shown && reached;
        look.minMarker.value = lowest;
        look.maxMarker.value = highest;
    }
    look.horizontal = r.flag(ids.orientation, true);
    return look;
}

QRectF PaintGaugeBackground(QPainter& painter, const QRectF& rect, const GaugeLook& look)
{
    if (look.transparent)
        return rect;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(rect, look.background);
    QRectF inner = rect;
    // The two rings take four pixels from each dimension, so a rectangle must be more than 6 wide
    // and high to get them; a smaller one is filled but keeps its full area.
    if (look.border3D && rect.width() > 6 && rect.height() > 6) {
        // Sunken: shadow on the top and left, light on the bottom and right,
        // twice.
        inner = PaintEdgeRings(painter, inner,
                               {{QColor(128, 128, 128), QColor(255, 255, 255)},
                                {QColor(64, 64, 64), QColor(212, 208, 200)}});
    }
    painter.restore();
    return inner;
}

double HeldFraction(const GaugeLook& look, double value)
{
    // Values beyond the ends stop at the ends: on a linear scale of 0 to 100, 130 gives 1. The
    // clamp alone wouldn't catch NaN, hence the finite check.
    const double f = ScaleFraction(look.scale, value);
    return std::isfinite(f) ? std::clamp(f, 0.0, 1.0) : 0.0;
}

std::vector<QString> ScaleLabelTexts(const GaugeLook& look, const std::vector<double>& values)
{
    std::vector<QString> texts;
    texts.reserve(values.size());
    for (const double v : values)
        texts.push_back(QString::fromStdString(FormatScaleLabel(v, look.scale.decimals, look.scale.scientific)));
    return texts;
}

void PaintScaleTicks(QPainter& painter, const GaugeLook& look, const GaugeScaleTicks& ticks, double majorLength,
                     double majorWidth, const std::function<QLineF(double fraction, double length)>& lineOf)
{
    // Gathers the ticks of one kind so that they go to the painter in a single call with one pen.
    const auto lines = [&](const std::vector<double>& values, double length) {
        QVector<QLineF> all;
        all.reserve(static_cast<int>(values.size()));
        for (const double v : values)
            all.append(lineOf(HeldFraction(look, v), length));
        return all;
    };
    painter.setPen(QPen(look.minorTickColor, 1.0, Qt::SolidLine, Qt::FlatCap));
    // Minor ticks are half as long as major ones, and drawing them first leaves the major tick on
    // top where two coincide.
    painter.drawLines(lines(ticks.minor, majorLength / 2));
    painter.setPen(QPen(look.majorTickColor, majorWidth, Qt::SolidLine, Qt::FlatCap));
    painter.drawLines(lines(ticks.major, majorLength));
}

void PaintScaleLabels(QPainter& painter, const GaugeLook& look, const std::vector<QString>& texts,
                      const std::function<QRectF(std::size_t)>& boxOf)
{
    const std::size_t n = texts.size();
    std::vector<std::size_t> order;
    order.reserve(n);
    if (n > 0)
        order.push_back(0);
    if (n > 1)
        order.push_back(n - 1);
    // Five labels are tried in the order 0, 4, 1, 2, 3. Writing i + 1 < n avoids n - 1, which
    // would wrap to a huge number for an empty list.
    for (std::size_t i = 1; i + 1 < n; ++i)
        order.push_back(i);
    painter.setFont(look.labelFont);
    painter.setPen(look.labelColor);
    std::vector<QRectF> drawn;
    for (const std::size_t i : order) {
        const QRectF box = boxOf(i);
        // The margin keeps neighbouring labels at least a unit apart. Only labels actually drawn
        // are compared, so one that was left out doesn't block the next.
        const QRectF spaced = box.adjusted(-1, -1, 1, 1);
        if (std::any_of(drawn.begin(), drawn.end(), [&spaced](const QRectF& r) { return spaced.intersects(r); }))
            continue;
        painter.drawText(box, Qt::AlignCenter, texts[i]);
        drawn.push_back(box);
    }
}

void PaintMarkerTriangle(QPainter& painter, const GaugeMarker& marker, const QPointF& tip, const QPointF& a,
                         const QPointF& b)
{
    QPainterPath triangle;
    triangle.moveTo(tip);
    triangle.lineTo(a);
    triangle.lineTo(b);
    triangle.closeSubpath();
    painter.setPen(QPen(marker.color.darker(150), 0.6));
    painter.setBrush(marker.color);
    painter.drawPath(triangle);
}

std::vector<GaugeBand> GaugeBands(const GaugeLook& look)
{
    std::vector<GaugeBand> bands;
    double from = 0.0;
    for (int k = 0; k < look.bandCount; ++k) {
        // The last band doesn't look up an end, so with at most five bands k stays within the four
        // stored ends.
        const double to = k + 1 == look.bandCount ? 1.0 : HeldFraction(look, look.bandEnds[k]);
        if (to > from)
            bands.push_back({from, to, look.bandColors[k]});
        // Keeps the start from moving back when ends are out of order. With three bands on a
        // linear 0 to 100 scale and ends 30 and 20, the first covers 0 to 0.3, the second is
        // dropped and the third covers 0.3 to 1.
        from = std::max(from, to);
    }
    return bands;
}

}  // namespace tsc
