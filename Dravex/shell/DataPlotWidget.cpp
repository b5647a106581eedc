/*
 * Plots channels of time-stamped rows as coloured lines on one value scale shared by all channels.
 * SetData stores the rows and works out the finite minimum and maximum once; paintEvent then maps
 * times and values to pixels from that cached range. The time axis runs from the first row to the
 * last, so rows are expected in time order.
 */
#include "DataPlotWidget.h"

#include <QDate>
#include <QDateTime>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const QColor kChannelColours[] = {Qt::blue,       Qt::red,         Qt::darkGreen, Qt::magenta,
                                  Qt::darkYellow, Qt::darkCyan,    Qt::black,     QColor(255, 128, 0),
                                  Qt::darkBlue,   Qt::darkMagenta, Qt::darkRed,   Qt::gray};
constexpr int kMargin = 8;

}  // namespace

QString FormatPlotTime(double days)
{
    // UTC keeps daylight-saving jumps out of the sum. For example, 1.5 days is 129600000 ms and
    // gives 12/31/1899 12:00:00.
    const QDateTime origin(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC);
    const auto ms = static_cast<qint64>(std::llround(days * 86400000.0));
    return origin.addMSecs(ms).toString(QStringLiteral("MM/dd/yyyy hh:mm:ss"));
}

DataPlotWidget::DataPlotWidget(QWidget* parent) : QWidget(parent)
{
    // The white background is filled by Qt before paintEvent, which therefore draws only the
    // frame, texts and lines.
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
}

void DataPlotWidget::SetData(PlotData data)
{
    m_Data = std::move(data);
    // Starting from reversed infinities lets the first finite value set both ends; NaN and
    // infinite values are skipped so they cannot spoil the scale.
    m_MinValue = std::numeric_limits<double>::infinity();
    m_MaxValue = -std::numeric_limits<double>::infinity();
    for (const PlotRow& row : m_Data.rows)
        for (double v : row.values)
            if (std::isfinite(v)) {
                m_MinValue = std::min(m_MinValue, v);
                m_MaxValue = std::max(m_MaxValue, v);
            }
    // Still reversed means no finite value was found, and both ends fall back to 0.
    if (m_MinValue > m_MaxValue)
        m_MinValue = m_MaxValue = 0;
    update();
}

void DataPlotWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QFontMetrics metrics(font());
    const int line = metrics.height();

    // Room for the value labels at the left, the legend at the top and the
    // times at the bottom.
    const QString top = QString::number(m_MaxValue, 'g', 6);
    const QString bottom = QString::number(m_MinValue, 'g', 6);
    const int labelWidth = std::max(metrics.horizontalAdvance(top), metrics.horizontalAdvance(bottom));
    // The legend names at most eight channels so it cannot eat up the plot; lines are still drawn
    // for the others.
    const int legendRows = static_cast<int>(std::min<std::size_t>(m_Data.channels.size(), 8));
    const QRect area = rect().adjusted(kMargin + labelWidth + 4, kMargin + legendRows * line, -kMargin,
                                       -(kMargin + line + 2));
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawRect(area);
    // A window too small for a plot gets just the frame.
    if (area.width() < 2 || area.height() < 2)
        return;

    painter.drawText(QRect(kMargin, area.top() - line / 2, labelWidth, line), Qt::AlignRight, top);
    painter.drawText(QRect(kMargin, area.bottom() - line / 2, labelWidth, line), Qt::AlignRight, bottom);
    for (int i = 0; i < legendRows; ++i) {
        const PlotChannel& channel = m_Data.channels[static_cast<std::size_t>(i)];
        // The same index and modulo as for the lines below, so legend and line colours match; with
        // twelve colours, channel 12 is blue again.
        painter.setPen(kChannelColours[static_cast<std::size_t>(i) % std::size(kChannelColours)]);
        QString text = QString::fromLocal8Bit(channel.name.c_str());
        if (!channel.units.empty())
            text += QStringLiteral(" (%1)").arg(QString::fromLocal8Bit(channel.units.c_str()));
        painter.drawText(area.left(), kMargin + i * line + metrics.ascent(), text);
    }
    if (m_Data.rows.empty())
        return;

    const double first = m_Data.rows.front().time;
    const double last = m_Data.rows.back().time;
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(QRect(area.left(), area.bottom() + 2, area.width(), line), Qt::AlignLeft, FormatPlotTime(first));
    painter.drawText(QRect(area.left(), area.bottom() + 2, area.width(), line), Qt::AlignRight, FormatPlotTime(last));

    // A single row, or equal times, would divide by zero; a span of 1 puts such points at the left
    // edge.
    const double timeSpan = last > first ? last - first : 1.0;
    const double valueSpan = m_MaxValue > m_MinValue ? m_MaxValue - m_MinValue : 1.0;
    const auto xOf = [&](double t) { return area.left() + (t - first) / timeSpan * area.width(); };
    // Pixel y grows downwards, so the value is subtracted from the bottom: with a range of 10 to
    // 30, 15 gives 0.25, a quarter of the way up.
    const auto yOf = [&](double v) {
        // A constant channel is drawn across the middle.
        const double f = m_MaxValue > m_MinValue ? (v - m_MinValue) / valueSpan : 0.5;
        return area.bottom() - f * area.height();
    };

    painter.setClipRect(area);
    painter.setRenderHint(QPainter::Antialiasing);
    for (std::size_t c = 0; c < m_Data.channels.size(); ++c) {
        QPainterPath path;
        bool drawing = false;
        for (const PlotRow& row : m_Data.rows) {
            // A row with fewer values than there are channels counts as having no value here.
            const double v = c < row.values.size() ? row.values[c] : std::nan("");
            if (!std::isfinite(v)) {
                drawing = false;  // no value yet: a gap
                continue;
            }
            const QPointF at(xOf(row.time), yOf(v));
            // After a gap the path restarts with a move, so no line bridges the missing values.
            if (drawing)
                path.lineTo(at);
            else
                path.moveTo(at);
            drawing = true;
        }
        painter.setPen(QPen(kChannelColours[c % std::size(kChannelColours)], 1));
        painter.drawPath(path);
    }
}
