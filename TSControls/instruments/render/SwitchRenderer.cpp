// The remote switches and the remote variable: an LED push switch with its
// caption, a slider and a rotary knob over their labelled switch points, and
// a number with its units that turns to the error colour out of its range.
// A click on a live page changes a switch's own state.

#include "InstrumentRenderer.h"

#include "DecimalText.h"
#include "Instrument.h"
#include "InstrumentIds.h"
#include "SwitchLabels.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace tsc {
namespace {

const QColor kText(20, 20, 20);
const QColor kTrack(70, 70, 76);
constexpr double kRotarySweep = 270.0;
constexpr double kRotaryStart = 225.0;  // degrees, counter-clockwise from three o'clock

int pointCount(const CInstrument& instrument, int id)
{
    return std::clamp(instrument.GetInt(id), 1, 100);
}

std::vector<QString> pointLabels(const CInstrument& instrument, int labelsId, int count)
{
    std::vector<QString> labels;
    for (const std::string& label : SplitSwitchLabels(instrument.GetText(labelsId), count))
        labels.push_back(QString::fromStdString(label));
    return labels;
}

// The slider's track and the y of each point, point 0 at the bottom.
struct SliderLayout {
    double trackX;
    double top;
    double bottom;
    double yOf(int point, int count) const
    {
        return count <= 1 ? bottom : bottom - (bottom - top) * point / (count - 1);
    }
};

SliderLayout sliderLayout(const QRectF& rect)
{
    const double margin = std::max(8.0, rect.height() * 0.08);
    return {rect.left() + std::min(rect.width() * 0.3, 22.0), rect.top() + margin, rect.bottom() - margin};
}

struct RotaryLayout {
    QPointF centre;
    double knob;
    double labels;
    double angleOf(int point, int count) const
    {
        const double sweep = count <= 1 ? 0.0 : kRotarySweep * point / (count - 1);
        return (kRotaryStart - sweep) * std::numbers::pi / 180.0;
    }
    QPointF at(double angle, double radius) const
    {
        return centre + QPointF(std::cos(angle) * radius, -std::sin(angle) * radius);
    }
};

RotaryLayout rotaryLayout(const QRectF& rect)
{
    const double side = std::min(rect.width(), rect.height());
    return {rect.center(), side * 0.27, side * 0.41};
}

// The point whose distance from the click is least.
template <class Distance>
int nearestPoint(int count, Distance distance)
{
    int nearest = 0;
    for (int i = 1; i < count; ++i)
        if (distance(i) < distance(nearest))
            nearest = i;
    return nearest;
}

QFont smallFont(const QPainter& painter, double pixels)
{
    QFont f = painter.font();
    f.setPixelSize(std::max(6, static_cast<int>(pixels)));
    return f;
}

}  // namespace

void PaintSwitchLed(QPainter& painter, const QRectF& rect, const CInstrument& instrument)
{
    using namespace dispid::switchled;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF body = rect.adjusted(1, 1, -1, -1);
    const QColor face = ColorFromColorRef(static_cast<COLORREF>(instrument.GetInt(BodyColor)));
    const bool on = instrument.GetBool(Active);
    // A raised key, pressed in while on.
    QLinearGradient shade(body.topLeft(), body.bottomLeft());
    shade.setColorAt(0, on ? face.darker(115) : face.lighter(125));
    shade.setColorAt(1, on ? face.lighter(110) : face.darker(125));
    painter.setPen(QPen(face.darker(190), 1));
    painter.setBrush(shade);
    painter.drawRoundedRect(body, 3, 3);
    const QRectF lamp(body.left() + body.width() * 0.2, body.top() + body.height() * 0.14, body.width() * 0.6,
                      body.height() * 0.22);
    painter.setPen(QPen(QColor(30, 30, 30), 1));
    painter.setBrush(on ? QColor(40, 230, 60) : QColor(20, 80, 28));
    painter.drawRoundedRect(lamp, 2, 2);
    painter.setPen(kText);
    painter.setFont(smallFont(painter, body.height() * 0.22));
    const QRectF captionBox(body.left(), lamp.bottom(), body.width(), body.bottom() - lamp.bottom());
    painter.drawText(captionBox, Qt::AlignCenter, QString::fromStdString(instrument.GetText(dispid::Caption)));
    painter.restore();
}

void PaintSwitchSlider(QPainter& painter, const QRectF& rect, const CInstrument& instrument)
{
    using namespace dispid::slider;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const int count = pointCount(instrument, Points);
    const std::vector<QString> labels = pointLabels(instrument, Labels, count);
    const SliderLayout l = sliderLayout(rect);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kTrack);
    painter.drawRoundedRect(QRectF(l.trackX - 3, l.top - 3, 6, l.bottom - l.top + 6), 3, 3);
    painter.setFont(smallFont(painter, std::min(12.0, (l.bottom - l.top) / std::max(1, count) * 0.8 + 4)));
    const double labelX = l.trackX + 16;
    for (int i = 0; i < count; ++i) {
        const double y = l.yOf(i, count);
        painter.setPen(QPen(kTrack, 1));
        painter.drawLine(QPointF(l.trackX + 8, y), QPointF(l.trackX + 12, y));
        painter.setPen(kText);
        painter.drawText(QRectF(labelX, y - 8, rect.right() - labelX, 16), Qt::AlignLeft | Qt::AlignVCenter,
                         labels[static_cast<std::size_t>(i)]);
    }
    const int position = std::clamp(instrument.GetInt(Position), 0, count - 1);
    const double y = l.yOf(position, count);
    const QRectF knob(l.trackX - 11, y - 6, 22, 12);
    QLinearGradient metal(knob.topLeft(), knob.bottomLeft());
    metal.setColorAt(0, QColor(235, 235, 240));
    metal.setColorAt(1, QColor(150, 150, 158));
    painter.setPen(QPen(QColor(60, 60, 66), 1));
    painter.setBrush(metal);
    painter.drawRoundedRect(knob, 2, 2);
    painter.setPen(QPen(ColorFromColorRef(static_cast<COLORREF>(instrument.GetInt(IndicatorColor))), 3));
    painter.drawLine(QPointF(knob.left() + 3, y), QPointF(knob.right() - 3, y));
    painter.restore();
}

void PaintSwitchRotary(QPainter& painter, const QRectF& rect, const CInstrument& instrument)
{
    using namespace dispid::rotary;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const int count = pointCount(instrument, Points);
    const std::vector<QString> labels = pointLabels(instrument, Labels, count);
    const RotaryLayout l = rotaryLayout(rect);
    painter.setFont(smallFont(painter, l.knob * 0.45));
    for (int i = 0; i < count; ++i) {
        const double a = l.angleOf(i, count);
        painter.setPen(QPen(kTrack, 1.5));
        painter.drawLine(l.at(a, l.knob + 2), l.at(a, l.knob + 6));
        const QPointF c = l.at(a, l.labels);
        painter.setPen(kText);
        painter.drawText(QRectF(c.x() - 20, c.y() - 8, 40, 16), Qt::AlignCenter, labels[static_cast<std::size_t>(i)]);
    }
    QRadialGradient metal(l.centre - QPointF(l.knob * 0.3, l.knob * 0.3), l.knob * 1.6);
    metal.setColorAt(0, QColor(245, 245, 248));
    metal.setColorAt(1, QColor(120, 120, 128));
    painter.setPen(QPen(QColor(60, 60, 66), 1));
    painter.setBrush(metal);
    painter.drawEllipse(l.centre, l.knob, l.knob);
    const int position = std::clamp(instrument.GetInt(Position), 0, count - 1);
    const double a = l.angleOf(position, count);
    painter.setPen(QPen(ColorFromColorRef(static_cast<COLORREF>(instrument.GetInt(IndicatorColor))),
                        std::max(2.0, l.knob * 0.14), Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(l.at(a, l.knob * 0.25), l.at(a, l.knob * 0.85));
    painter.restore();
}

void PaintAnalogOutput(QPainter& painter, const QRectF& rect, const CInstrument& instrument)
{
    using namespace dispid::analogout;
    painter.save();
    const QRectF box = rect.adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(QColor(120, 120, 128), 1));
    painter.setBrush(Qt::white);
    painter.drawRect(box);
    const double value = instrument.GetDouble(Value);
    const double minimum = instrument.GetDouble(Min);
    const double maximum = instrument.GetDouble(Max);
    const int precision = std::clamp(instrument.GetInt(Precision), 0, 15);
    const std::string valueText = decimal::FormatFixed(value, precision);
    const bool outside = value < minimum || value > maximum;
    const QString units = QString::fromStdString(instrument.GetText(Units));
    const QRectF valueBox(box.left() + 4, box.top(), box.width() - 8, box.height() * 0.68);
    painter.setFont(smallFont(painter, valueBox.height() * 0.62));
    painter.setPen(outside ? ColorFromColorRef(static_cast<COLORREF>(instrument.GetInt(ErrorColor))) : kText);
    painter.drawText(valueBox, Qt::AlignRight | Qt::AlignVCenter, QString::fromStdString(valueText) + units);
    const std::string range = decimal::FormatGeneral(minimum, 6) + " to " + decimal::FormatGeneral(maximum, 6);
    painter.setFont(smallFont(painter, box.height() * 0.22));
    painter.setPen(QColor(110, 110, 118));
    painter.drawText(QRectF(box.left() + 4, valueBox.bottom(), box.width() - 8, box.bottom() - valueBox.bottom()),
                     Qt::AlignRight | Qt::AlignVCenter, QString::fromStdString(range) + units);
    painter.restore();
}

bool ClickInstrument(CInstrument& instrument, const QRectF& rect, const QPointF& at)
{
    const std::string kind = instrument.Kind().name;
    if (kind == "CiSwitchLedX") {
        instrument.PutProperty(dispid::switchled::Active, !instrument.GetBool(dispid::switchled::Active));
        return true;
    }
    if (kind == "CiSwitchSliderX") {
        using namespace dispid::slider;
        const int count = pointCount(instrument, Points);
        const SliderLayout l = sliderLayout(rect);
        instrument.PutProperty(Position,
                               nearestPoint(count, [&](int i) { return std::abs(l.yOf(i, count) - at.y()); }));
        return true;
    }
    if (kind == "CiSwitchRotaryX") {
        using namespace dispid::rotary;
        const int count = pointCount(instrument, Points);
        const RotaryLayout l = rotaryLayout(rect);
        const QPointF d = at - l.centre;
        const double clicked = std::atan2(-d.y(), d.x());
        instrument.PutProperty(Position, nearestPoint(count, [&](int i) {
                                   return std::abs(std::remainder(l.angleOf(i, count) - clicked, 2 * std::numbers::pi));
                               }));
        return true;
    }
    return false;
}

}  // namespace tsc
