// The odometer: integer and decimal digits on wheels of their own colours,
// the last wheel rolling toward the next digit by the value's remainder,
// with borders between the digits, a decimal point and a 3D frame.

#include "InstrumentRenderer.h"

#include "ControlFont.h"
#include "EdgePainting.h"
#include "Instrument.h"
#include "InstrumentFont.h"
#include "InstrumentIds.h"

#include <QFontMetricsF>
#include <QLinearGradient>

#include <algorithm>
#include <cmath>

namespace tsc {
namespace {

// Reads the property as an integer in COLORREF layout, with red in the lowest byte.
QColor colourOf(const CInstrument& instrument, int id)
{
    return ColorFromColorRef(static_cast<COLORREF>(instrument.GetInt(id)));
}

// A font as the instrument keeps it, made no taller than the wheel.
QFont wheelFont(const CInstrument& instrument, int id, double height)
{
    // A property whose value holds its first alternative gives the application's default font
    // instead of going through ReadInstrumentFont.
    QFont f = instrument.GetProperty(id).index() == 0 ? QFont() : ToQFont(ReadInstrumentFont(instrument, id));
    const double fitting = std::max(4.0, height * 0.8);
    // A font sized in points reports a pixel size of -1, so it gets an explicit one here even when
    // it fits. In a wheel 30 high the limit is 24: a font 40 high is set to 24 pixels, a
    // point-sized one 15 high to 15.
    if (QFontMetricsF(f).height() > fitting || f.pixelSize() <= 0)
        f.setPixelSize(static_cast<int>(std::min(fitting, QFontMetricsF(f).height())));
    return f;
}

}  // namespace

void PaintOdometer(QPainter& painter, const QRectF& rect, const CInstrument& instrument)
{
    using namespace dispid::odometer;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const bool transparent = instrument.GetBool(Transparent);
    // A transparent odometer loses the frame along with its background, whatever Border3D says.
    const bool frame3d = !transparent && instrument.GetInt(Border3D) != 0;
    if (!transparent) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(colourOf(instrument, BackColor));
        painter.drawRect(rect);
    }
    const double inset = frame3d ? 3.0 : 1.0;
    const QRectF inner = rect.adjusted(inset, inset, -inset, -inset);
    const int decimals = std::clamp(instrument.GetInt(Decimals), 0, 30);
    // The lower bound keeps at least one integer wheel, so total is never zero in the division
    // below. With 2 decimals and a total of 1, three wheels are drawn.
    const int total = std::clamp(instrument.GetInt(TotalDigits), decimals + 1, 60);
    const int integers = total - decimals;
    const double fit = inner.width() / total;
    const int digitWidth = instrument.GetInt(DigitWidth);
    // DigitWidth can narrow the wheels but not widen them past the fit; zero or less fills the
    // width. With 120 pixels and 6 wheels the fit is 20; a DigitWidth of 15 gives 90 pixels of
    // wheels, set against the right edge.
    const double cellWidth = digitWidth > 0 ? std::min<double>(digitWidth, fit) : fit;
    const double left = inner.right() - cellWidth * total;

    // The wheels from the last: its digit, and how far it has rolled on.
    const double value = instrument.GetDouble(Value);
    // With 2 decimals, 12.345 scales to about 1234.5: the wheels show 1234 and the last has rolled
    // half way to 5. Digits beyond the leftmost wheel are dropped.
    const double scaled = std::fabs(value) * std::pow(10.0, decimals);
    const double whole = std::floor(scaled);
    const double roll = scaled - whole;
    const QFont integerFont = wheelFont(instrument, IntegerFont, inner.height());
    const QFont decimalFont = wheelFont(instrument, DecimalFont, inner.height());
    double below = whole;
    bool rolling = true;  // a wheel turns while every wheel after it shows 9
    for (int k = 0; k < total; ++k) {
        const bool isDecimal = k < decimals;
        const int digit = static_cast<int>(std::fmod(below, 10.0));
        below = std::floor(below / 10.0);
        // The shift is taken before rolling is updated, so the first wheel not showing 9 still
        // turns with the nines after it. For 1299.5 without decimals both nines and the 2 are half
        // rolled, and the 1 stands still.
        const double shift = rolling ? roll : 0.0;
        rolling = rolling && digit == 9;
        const QRectF cell(left + cellWidth * (total - 1 - k), inner.top(), cellWidth, inner.height());
        painter.save();
        // The rolled digits reach outside their cell, so each wheel is clipped to its own; the
        // restore at the loop's end lifts the clip.
        painter.setClipRect(cell);
        const QColor face = colourOf(instrument, isDecimal ? DecimalColor : IntegerColor);
        QLinearGradient drum(cell.topLeft(), cell.bottomLeft());
        drum.setColorAt(0, face.darker(135));
        drum.setColorAt(0.5, face);
        drum.setColorAt(1, face.darker(135));
        painter.setPen(Qt::NoPen);
        painter.setBrush(drum);
        painter.drawRect(cell);
        painter.setFont(isDecimal ? decimalFont : integerFont);
        painter.setPen(colourOf(instrument, isDecimal ? DecimalTextColor : IntegerTextColor));
        // The minus replaces the leftmost wheel's digit: -5 on four wheels without decimals reads
        // -005. A value that shows as all zeros gets no sign.
        const bool minus = value < 0 && k == total - 1 && whole > 0;
        const QRectF now = cell.translated(0, -shift * cell.height());
        painter.drawText(now, Qt::AlignCenter, minus ? QStringLiteral("-") : QString::number(digit));
        // The next digit follows one cell height below, and the modulo brings 0 after 9. In a cell
        // 40 high, a shift of 0.25 moves the digit up 10 and leaves the next one 30 below the
        // centre.
        if (shift > 0)
            painter.drawText(now.translated(0, cell.height()), Qt::AlignCenter, QString::number((digit + 1) % 10));
        painter.restore();
    }
    if (instrument.GetBool(DigitBorders)) {
        painter.setPen(QPen(colourOf(instrument, BorderColor), 1));
        for (int k = 0; k <= total; ++k) {
            const double x = left + cellWidth * k;
            painter.drawLine(QPointF(x, inner.top()), QPointF(x, inner.bottom()));
        }
        painter.drawLine(QPointF(left, inner.top()), QPointF(inner.right(), inner.top()));
        painter.drawLine(QPointF(left, inner.bottom()), QPointF(inner.right(), inner.bottom()));
    }
    if (instrument.GetBool(DecimalPoint) && decimals > 0) {
        const double r = std::max(1.0, cellWidth * 0.09);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colourOf(instrument, IntegerTextColor));
        // Centred on the edge between the last integer wheel and the first decimal one, and drawn
        // after the wheels so that neither covers half of it.
        painter.drawEllipse(QPointF(left + cellWidth * integers, inner.bottom() - r - 1), r, r);
    }
    if (frame3d) {
        // Sunken: dark above and left, light below and right.
        PaintEdgeLines(painter, rect.adjusted(0.5, 0.5, -0.5, -0.5), {QColor(90, 90, 90), QColor(245, 245, 245)});
    }
    painter.restore();
}

}  // namespace tsc
