#pragma once
// Where the plot's drawing puts its parts: the data area inside the
// instrument's rectangle, and a value's place in it.

#include <QPointF>
#include <QRectF>
#include <QString>

#include <string>

namespace tsc {

class CInstrument;

struct PlotLayout {
    QRectF data;    // the traces' area
    QRectF title;   // empty when the title is not shown
    QRectF legend;  // empty when the legend is not shown
    bool labels = true;  // false in a rectangle too small for the axes' labels
};

PlotLayout LayOutPlot(const QRectF& rect, const CInstrument& plot);
// The point of (x, y) for the X range from xMin over xSpan and the plot's Y
// axis; a reversed Y range puts its minimum at the top.
QPointF PlotPointToPixel(const PlotLayout& layout, double xMin, double xSpan, double yMin, double ySpan, double x,
                         double y);
// An automation date in a label format: hh, nn and ss the time of day, yyyy
// or yy, mm and dd the date; other characters as they are.
QString FormatPlotTime(double date, const std::string& format);

}  // namespace tsc
