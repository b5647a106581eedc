// The angular gauge: a round dial with a 270-degree scale from the minimum
// at the lower left to the maximum at the lower right, and a pointer.

#include "InstrumentRenderer.h"

#include "Instrument.h"
#include "InstrumentIds.h"

#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

namespace tsc {
namespace {

constexpr double kStartDeg = 225.0;  // the minimum, counter-clockwise from 3 o'clock
constexpr double kSweepDeg = 270.0;
constexpr int kMajorTicks = 5;
constexpr int kMinorPerMajor = 4;

QPointF polar(const QPointF& centre, double radius, double degrees)
{
    const double rad = degrees * M_PI / 180.0;
    return {centre.x() + radius * std::cos(rad), centre.y() - radius * std::sin(rad)};
}

QString scaleLabel(double value, double span)
{
    const int decimals = span >= 10.0 ? 0 : span >= 1.0 ? 1 : 2;
    return QString::number(value, 'f', decimals);
}

}  // namespace

void PaintAngularGauge(QPainter& painter, const QRectF& rect, const CInstrument& instrument)
{
    using namespace dispid::angular;
    double minimum = instrument.GetDouble(Min);
    double maximum = instrument.GetDouble(Max);
    if (!(maximum > minimum))
        maximum = minimum + 1.0;
    const double position = instrument.GetDouble(Position);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const double side = std::min(rect.width(), rect.height());
    const QRectF dial(rect.center().x() - side / 2 + 1, rect.center().y() - side / 2 + 1, side - 2, side - 2);
    const QPointF c = dial.center();
    const double r = dial.width() / 2;

    QRadialGradient bezel(c, r);
    bezel.setColorAt(0.0, QColor(90, 94, 104));
    bezel.setColorAt(0.93, QColor(60, 63, 72));
    bezel.setColorAt(1.0, QColor(30, 32, 38));
    painter.setPen(Qt::NoPen);
    painter.setBrush(bezel);
    painter.drawEllipse(dial);

    const double faceR = r * 0.90;
    QRadialGradient face(c - QPointF(faceR * 0.3, faceR * 0.3), faceR * 1.4);
    face.setColorAt(0.0, QColor(255, 255, 255));
    face.setColorAt(1.0, QColor(214, 218, 226));
    painter.setBrush(face);
    painter.drawEllipse(c, faceR, faceR);

    // Ticks and labels.
    const double tickOuter = faceR * 0.94;
    const int steps = kMajorTicks * kMinorPerMajor;
    for (int i = 0; i <= steps; ++i) {
        const double deg = kStartDeg - kSweepDeg * i / steps;
        const bool major = i % kMinorPerMajor == 0;
        painter.setPen(QPen(QColor(40, 40, 48), major ? std::max(1.5, r * 0.025) : 1.0, Qt::SolidLine, Qt::FlatCap));
        painter.drawLine(polar(c, tickOuter, deg), polar(c, tickOuter - (major ? faceR * 0.14 : faceR * 0.07), deg));
    }
    QFont font = painter.font();
    font.setPixelSize(std::max(7, static_cast<int>(faceR * 0.16)));
    painter.setFont(font);
    painter.setPen(QColor(30, 30, 36));
    const double labelR = faceR * 0.62;
    for (int i = 0; i <= kMajorTicks; ++i) {
        const double deg = kStartDeg - kSweepDeg * i / kMajorTicks;
        const double value = minimum + (maximum - minimum) * i / kMajorTicks;
        const QPointF at = polar(c, labelR, deg);
        const QRectF box(at.x() - faceR * 0.4, at.y() - faceR * 0.12, faceR * 0.8, faceR * 0.24);
        painter.drawText(box, Qt::AlignCenter, scaleLabel(value, maximum - minimum));
    }

    // The value, under the hub.
    font.setPixelSize(std::max(7, static_cast<int>(faceR * 0.17)));
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QColor(20, 60, 140));
    painter.drawText(QRectF(c.x() - faceR * 0.6, c.y() + faceR * 0.38, faceR * 1.2, faceR * 0.3), Qt::AlignCenter,
                     scaleLabel(position, maximum - minimum));

    // The pointer stays on the scale when the value leaves it.
    const double fraction = std::clamp((position - minimum) / (maximum - minimum), 0.0, 1.0);
    const double deg = kStartDeg - kSweepDeg * fraction;
    const double needleLen = faceR * 0.82;
    QPainterPath needle;
    needle.moveTo(polar(c, needleLen, deg));
    needle.lineTo(polar(c, faceR * 0.05, deg + 90));
    needle.lineTo(polar(c, faceR * 0.16, deg + 180));
    needle.lineTo(polar(c, faceR * 0.05, deg - 90));
    needle.closeSubpath();
    painter.setPen(QPen(QColor(120, 0, 0), 0.8));
    painter.setBrush(QColor(210, 30, 30));
    painter.drawPath(needle);

    QRadialGradient hub(c, faceR * 0.09);
    hub.setColorAt(0.0, QColor(150, 150, 160));
    hub.setColorAt(1.0, QColor(40, 40, 48));
    painter.setPen(Qt::NoPen);
    painter.setBrush(hub);
    painter.drawEllipse(c, faceR * 0.08, faceR * 0.08);
    painter.restore();
}

}  // namespace tsc
