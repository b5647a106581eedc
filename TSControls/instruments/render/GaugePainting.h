#pragma once
// What the gauge painters share: the look of a gauge read from its
// instrument by the ids of its kind (with a usable look for properties never
// put), its background and frame, and its colour bands.

#include "GaugeScale.h"

#include <QColor>
#include <QFont>
#include <QLineF>
#include <QPainter>
#include <QRectF>
#include <QString>

#include <functional>
#include <vector>

namespace tsc {

class CInstrument;
struct GaugeIds;

struct GaugeMarker {
    bool shown = false;
    double value = 0.0;
    QColor color;
};

struct GaugeLook {
    GaugeScaleSpec scale;
    double value = 0.0;
    bool showScale = true;
    bool scaleOnFirstSide = true;  // top or left
    double offsetFromEnds = 10.0;
    bool reverse = false;
    QFont labelFont;
    QColor labelColor, majorTickColor, minorTickColor;
    int bandCount = 0;
    QColor bandColors[5];
    double bandEnds[4] = {};
    QColor pointerColor;
    int pointerStyle = 0;
    double pointerSize = 10.0;
    bool border3D = true;
    bool transparent = false;
    QColor background;
    bool showPivot = true;
    double pivotSize = 16.0;
    QColor pivotColor;
    double sweep = 270.0;       // degrees, clockwise from the start
    double startAngle = 225.0;  // degrees counter-clockwise from east
    GaugeMarker minMarker, maxMarker;
    bool horizontal = true;
};

GaugeLook ReadGaugeLook(const CInstrument& instrument, const GaugeIds& ids, bool logarithmic);

// Fills the background unless transparent and draws the 3D frame when it
// has one; answers the rectangle inside the frame.
QRectF PaintGaugeBackground(QPainter& painter, const QRectF& rect, const GaugeLook& look);

struct GaugeBand {
    double from, to;  // scale fractions, 0 to 1
    QColor color;
};
// Band k runs from the end of band k - 1 (the minimum for the first) to its
// own end point (the maximum for the last), held to the scale.
std::vector<GaugeBand> GaugeBands(const GaugeLook& look);

// The value's place on the scale, held to it; 0 for a value that has none.
double HeldFraction(const GaugeLook& look, double value);

// The texts of labels at the given scale values, in the scale's format.
std::vector<QString> ScaleLabelTexts(const GaugeLook& look, const std::vector<double>& values);

// The scale's ticks, the minor then the major in their colours: lineOf
// gives the line of a tick at a fraction of the scale with its length.
void PaintScaleTicks(QPainter& painter, const GaugeLook& look, const GaugeScaleTicks& ticks, double majorLength,
                     double majorWidth, const std::function<QLineF(double fraction, double length)>& lineOf);

// The scale's labels in the label font and colour, each in the box its
// index is given; the two ends claim their place first, and a label that
// would overlap one already drawn is left out.
void PaintScaleLabels(QPainter& painter, const GaugeLook& look, const std::vector<QString>& texts,
                      const std::function<QRectF(std::size_t)>& boxOf);

// A marker: a triangle in the marker's colour.
void PaintMarkerTriangle(QPainter& painter, const GaugeMarker& marker, const QPointF& tip, const QPointF& a,
                         const QPointF& b);

}  // namespace tsc
