// The plot: a strip chart. The X axis shows the span up to the newest
// point with time labels, the Y axis its minimum and span; each channel a
// trace in its colour, thinned to the data area's pixel columns, with its
// symbols; the title above and the legend on the right when shown.

#include "PlotRenderer.h"

#include "InstrumentRenderer.h"

#include "Instrument.h"
#include "InstrumentIds.h"
#include "PlotModel.h"

#include <QFontMetricsF>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <ctime>

namespace tsc {
namespace {

namespace plot = dispid::plot;

// Counts of intervals: 4 give three inner grid lines and five labels, since the labels include
// both ends.
constexpr int kXDivisions = 4;
constexpr int kYDivisions = 5;
constexpr double kMargin = 8.0;
constexpr double kLegendSwatch = 16.0;
// Below this the plot is drawn without labels, title or legend (the
// palette's picture).
constexpr double kSmallWidth = 150.0;
constexpr double kSmallHeight = 100.0;

// LayOutPlot measures with this font and PaintPlot draws with it; the reserved space fits only
// while both use the same one.
QFont labelFont()
{
    QFont font;
    font.setPixelSize(11);
    return font;
}

QFont titleFont()
{
    QFont font;
    font.setPixelSize(13);
    font.setBold(true);
    return font;
}

// A negative span passes and turns the axis upside down; zero would divide by zero in
// PlotPointToPixel.
bool drawableSpan(double span)
{
    return std::isfinite(span) && span != 0.0;
}

QString yLabel(double value)
{
    return QString::number(value, 'g', 6);
}

// The trace as lines: from one pixel column's last point to the next
// column's first, and within a column one vertical line over its points,
// which covers the same pixels as going from point to point there.
QVector<QLineF> traceLines(const QPolygonF& points)
{
    // Points at x 10.2, 10.7 and 10.9 with y 5, 9 and 3, then one at 11.4, give a vertical line
    // from 3 to 9 at 10.2 and a line from the third point to the fourth. Only neighbours in the
    // list are grouped, so the points must come in order of x. A column adds no more lines than it
    // has points, so the reserve is enough.
    QVector<QLineF> lines;
    lines.reserve(points.size());
    for (qsizetype i = 0; i < points.size();) {
        const double column = std::floor(points[i].x());
        double low = points[i].y();
        double high = low;
        qsizetype j = i + 1;
        for (; j < points.size() && std::floor(points[j].x()) == column; ++j) {
            low = std::min(low, points[j].y());
            high = std::max(high, points[j].y());
        }
        if (i > 0)
            lines.append(QLineF(points[i - 1], points[i]));
        if (j - i > 1)
            lines.append(QLineF(points[i].x(), low, points[i].x(), high));
        i = j;
    }
    return lines;
}

// Uses the pen and brush already set on the painter. Any style other than 1 or 2 gives a square.
void drawSymbol(QPainter& painter, const QPointF& at, int style, double size)
{
    const double h = size / 2.0;
    switch (style) {
    case 1: {
        const QPointF diamond[] = {{at.x(), at.y() - h}, {at.x() + h, at.y()}, {at.x(), at.y() + h}, {at.x() - h, at.y()}};
        painter.drawPolygon(diamond, 4);
        break;
    }
    case 2:
        painter.drawEllipse(at, h, h);
        break;
    default:
        painter.drawRect(QRectF(at.x() - h, at.y() - h, size, size));
        break;
    }
}

}  // namespace

QString FormatPlotTime(double date, const std::string& format)
{
    // Days since 30 December 1899 of the logger's wall time, counted as UTC.
    const double seconds = std::round((date - 25569.0) * 86400.0);
    // The range is checked before the cast, because converting a NaN or a value too large for the
    // integer type is undefined. Such dates give an empty text. In the line above, 25569 is the
    // day number of 1 January 1970, so 25569.5 becomes 43200 seconds, or 12:00:00.
    if (!std::isfinite(seconds) || std::fabs(seconds) > 1e13)
        return {};
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm f{};
    if (!::gmtime_r(&t, &f))
        return {};
    auto two = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    QString out;
    for (std::size_t i = 0; i < format.size();) {
        const std::string_view rest = std::string_view(format).substr(i);
        // The four-letter year has to be tried before "yy", or 2024 would come out as 2424. Months
        // are "mm" and minutes "nn"; the match is case-sensitive, and anything else is copied as
        // it stands. At five past nine "hh:nn" gives 09:05.
        if (rest.substr(0, 4) == "yyyy") {
            out += QString::number(f.tm_year + 1900);
            i += 4;
        } else if (rest.substr(0, 2) == "yy") {
            out += two((f.tm_year + 1900) % 100);
            i += 2;
        } else if (rest.substr(0, 2) == "mm") {
            out += two(f.tm_mon + 1);
            i += 2;
        } else if (rest.substr(0, 2) == "dd") {
            out += two(f.tm_mday);
            i += 2;
        } else if (rest.substr(0, 2) == "hh") {
            out += two(f.tm_hour);
            i += 2;
        } else if (rest.substr(0, 2) == "nn") {
            out += two(f.tm_min);
            i += 2;
        } else if (rest.substr(0, 2) == "ss") {
            out += two(f.tm_sec);
            i += 2;
        } else {
            out += QLatin1Char(format[i]);
            ++i;
        }
    }
    return out;
}

// Takes the title off the top, the legend off the right, the Y labels off the left and the X
// labels off the bottom; the data area is what remains. PaintPlot must use the same layout for its
// labels to land in the space kept for them.
PlotLayout LayOutPlot(const QRectF& rect, const CInstrument& plotInstrument)
{
    PlotLayout layout;
    // One short side is enough to drop the labels. Title and legend stay null rectangles, which
    // PaintPlot takes as not shown.
    if (rect.width() < kSmallWidth || rect.height() < kSmallHeight) {
        layout.labels = false;
        layout.data = rect.adjusted(3, 3, -3, -3);
        return layout;
    }
    const CPlotModel* model = PlotModelOf(plotInstrument);
    const QFontMetricsF labels(labelFont());
    double top = rect.top() + kMargin;
    if (plotInstrument.GetBool(plot::TitleShown)) {
        const double h = QFontMetricsF(titleFont()).height() + 4;
        layout.title = QRectF(rect.left(), top, rect.width(), h);
        top += h;
    }
    double right = rect.right() - kMargin;
    if (model && model->Legend().GetBool(plot::legend::Shown)) {
        double widest = 0;
        for (const PlotTrace& t : model->View(0).traces)
            widest = std::max(widest, labels.horizontalAdvance(QString::fromStdString(t.title)));
        // With a widest title of 100 the legend is 132 wide, but in a plot 300 wide it is held to
        // 120.
        const double w = std::min(widest + kLegendSwatch + 16, rect.width() * 0.4);
        // The height is filled in once the data area's bottom is known. Until then the rectangle
        // still counts as present, because isNull needs both width and height to be zero.
        layout.legend = QRectF(right - w, top, w, 0);
        right -= w + kMargin;
    }
    double widestY = 0;
    if (model) {
        const double yMin = model->YAxis().GetDouble(plot::axis::Min);
        const double ySpan = model->YAxis().GetDouble(plot::axis::Span);
        // Each label is measured, as the widest need not be at an end: from 0 to 1, "0.2" is wider
        // than both.
        for (int i = 0; i <= kYDivisions; ++i)
            widestY = std::max(widestY, labels.horizontalAdvance(yLabel(yMin + ySpan * i / kYDivisions)));
    }
    const double left = rect.left() + kMargin + widestY + 6;
    const double bottom = rect.bottom() - kMargin - labels.height() - 4;
    // The top Y label is centred on the data area's upper edge, so half its height is kept free
    // above.
    layout.data = QRectF(QPointF(left, top + labels.height() / 2), QPointF(right, bottom));
    if (!layout.legend.isNull())
        layout.legend.setBottom(layout.data.bottom());
    return layout;
}

// Pixel y grows downwards, hence the subtraction from the bottom. With data from 100 to 500
// across, x 2.5 in a span of 10 from 0 lands at 200. Both spans must be nonzero. Points outside
// the range are not held back; PaintPlot clips them.
QPointF PlotPointToPixel(const PlotLayout& layout, double xMin, double xSpan, double yMin, double ySpan, double x,
                         double y)
{
    const QRectF& d = layout.data;
    return {d.left() + (x - xMin) / xSpan * d.width(), d.bottom() - (y - yMin) / ySpan * d.height()};
}

void PaintPlot(QPainter& painter, const QRectF& rect, const CInstrument& instrument)
{
    const CPlotModel* model = PlotModelOf(instrument);
    const PlotLayout layout = LayOutPlot(rect, instrument);
    const QRectF& data = layout.data;
    // The layout comes first because the data area's width decides how many columns are asked for,
    // at least one. Without a model the Y span stays 0, so the background and grid are drawn but
    // no trace.
    const PlotView view = model ? model->View(std::max(1, static_cast<int>(data.width()))) : PlotView{};
    const double yMin = model ? model->YAxis().GetDouble(plot::axis::Min) : 0.0;
    const double ySpan = model ? model->YAxis().GetDouble(plot::axis::Span) : 0.0;
    const std::string format = model ? model->XAxis().GetText(plot::axis::LabelFormat) : std::string();

    painter.save();
    // Without antialiasing one-pixel lines cover whole pixels, which the merging of columns in
    // traceLines counts on.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(rect, ColorFromColorRef(static_cast<COLORREF>(instrument.GetInt(plot::BackColor))));
    painter.fillRect(data, Qt::black);

    // The grid and the axes' labels at the same divisions.
    painter.setPen(QPen(QColor(70, 70, 70), 1, Qt::DotLine));
    for (int i = 1; i < kXDivisions; ++i) {
        const double x = data.left() + data.width() * i / kXDivisions;
        painter.drawLine(QPointF(x, data.top()), QPointF(x, data.bottom()));
    }
    for (int i = 1; i < kYDivisions; ++i) {
        const double y = data.bottom() - data.height() * i / kYDivisions;
        painter.drawLine(QPointF(data.left(), y), QPointF(data.right(), y));
    }
    painter.setPen(QPen(QColor(40, 40, 48), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(data);
    if (layout.labels) {
        painter.setFont(labelFont());
        const QFontMetricsF fm(labelFont());
        for (int i = 0; i <= kYDivisions; ++i) {
            const double y = data.bottom() - data.height() * i / kYDivisions;
            const QRectF box(rect.left(), y - fm.height() / 2, data.left() - 6 - rect.left(), fm.height());
            painter.drawText(box, Qt::AlignRight | Qt::AlignVCenter, yLabel(yMin + ySpan * i / kYDivisions));
        }
        for (int i = 0; i <= kXDivisions; ++i) {
            const double x = data.left() + data.width() * i / kXDivisions;
            const QString text = FormatPlotTime(view.xMin + view.xSpan * i / kXDivisions, format);
            const double w = fm.horizontalAdvance(text);
            // Centred on its division but held inside the plot: a label 40 wide at x 592 in a plot
            // ending at 600 starts at 560, not 572.
            const double at = std::clamp(x - w / 2, rect.left(), rect.right() - w);
            painter.drawText(QRectF(at, data.bottom() + 4, w + 1, fm.height()), Qt::AlignLeft | Qt::AlignTop, text);
        }
    }

    // The X span has to be positive, while the Y span may also be negative.
    if (drawableSpan(ySpan) && view.xSpan > 0.0) {
        painter.save();
        // Values outside the Y range map beyond the data area, so the clip is needed; it also
        // spares the outline's left and top pixels.
        painter.setClipRect(data.adjusted(1, 1, 0, 0));
        for (const PlotTrace& t : view.traces) {
            if (t.vertices.empty())
                continue;
            const QColor colour = ColorFromColorRef(static_cast<COLORREF>(t.colour));
            QPolygonF line;
            line.reserve(static_cast<qsizetype>(t.vertices.size()));
            for (const PlotPoint& p : t.vertices)
                line << PlotPointToPixel(layout, view.xMin, view.xSpan, yMin, ySpan, p.x, p.y);
            // A cosmetic pen: one pixel wide, drawn without the stroker.
            painter.setPen(QPen(colour, 0));
            painter.setBrush(Qt::NoBrush);
            painter.drawLines(traceLines(line));
            if (t.symbols) {
                painter.setBrush(colour);
                const double size = t.symbolSize > 0 ? t.symbolSize : 5.0;
                // Symbols go on every point of the thinned trace, over its own lines but under the
                // traces that follow.
                for (const QPointF& p : std::as_const(line))
                    drawSymbol(painter, p, t.symbolStyle, size);
            }
        }
        painter.restore();
    }

    if (!layout.title.isNull()) {
        painter.setFont(titleFont());
        painter.setPen(Qt::black);
        painter.drawText(layout.title, Qt::AlignCenter, QString::fromStdString(instrument.GetText(plot::TitleText)));
    }
    if (!layout.legend.isNull()) {
        painter.setFont(labelFont());
        const QFontMetricsF fm(labelFont());
        const double row = fm.height() + 4;
        // Three rows of 18 plus 4 pixels of padding above and below make 62, unless the data area
        // ends sooner.
        const QRectF box(layout.legend.left(), layout.legend.top(), layout.legend.width(),
                         std::min(layout.legend.height(), row * static_cast<double>(view.traces.size()) + 8));
        painter.setPen(QPen(QColor(40, 40, 48), 1));
        painter.setBrush(Qt::black);
        painter.drawRect(box);
        double y = box.top() + 4;
        for (const PlotTrace& t : view.traces) {
            // Stops before a row that would cross the bottom: in a box cut to 50 pixels, rows of
            // 18 end at 22, 40 and 58, so two are shown.
            if (y + row > box.bottom() + 1)
                break;
            const QColor colour = ColorFromColorRef(static_cast<COLORREF>(t.colour));
            painter.setPen(QPen(colour, 3));
            painter.drawLine(QPointF(box.left() + 4, y + row / 2), QPointF(box.left() + 4 + kLegendSwatch, y + row / 2));
            painter.setPen(Qt::white);
            painter.drawText(QRectF(box.left() + kLegendSwatch + 10, y, box.width() - kLegendSwatch - 12, row),
                             Qt::AlignLeft | Qt::AlignVCenter, QString::fromStdString(t.title));
            y += row;
        }
    }
    painter.restore();
}

}  // namespace tsc
