// Seven-segment readouts: the analog readout (a value with decimals), the
// integer readout and the clock.

#include "InstrumentRenderer.h"

#include "DecimalText.h"
#include "EdgePainting.h"
#include "Instrument.h"
#include "InstrumentIds.h"

#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <string>

namespace tsc {
namespace {

// Bits a b c d e f g (a top, then clockwise, g the middle).
int segmentsOf(char ch)
{
    switch (ch) {
    case '0': return 0b1111110;
    case '1': return 0b0110000;
    case '2': return 0b1101101;
    case '3': return 0b1111001;
    case '4': return 0b0110011;
    case '5': return 0b1011011;
    case '6': return 0b1011111;
    case '7': return 0b1110000;
    case '8': return 0b1111111;
    case '9': return 0b1111011;
    case '-': return 0b0000001;
    default: return 0;
    }
}

// One cell of the display: a character and whether a point or a colon
// follows it.
struct Cell {
    char ch = ' ';
    bool point = false;
    bool colon = false;
};

QPolygonF horizontal(double x, double y, double len, double t)
{
    return QPolygonF({QPointF(x, y), QPointF(x + t / 2, y - t / 2), QPointF(x + len - t / 2, y - t / 2),
                      QPointF(x + len, y), QPointF(x + len - t / 2, y + t / 2), QPointF(x + t / 2, y + t / 2)});
}

QPolygonF vertical(double x, double y, double len, double t)
{
    return QPolygonF({QPointF(x, y), QPointF(x + t / 2, y + t / 2), QPointF(x + t / 2, y + len - t / 2),
                      QPointF(x, y + len), QPointF(x - t / 2, y + len - t / 2), QPointF(x - t / 2, y + t / 2)});
}

// Segment thickness, the gap between neighbouring segments and the space
// between digits, in pixels; below 0: in proportion to the digit.
struct SegmentLook {
    double size = -1;
    double gap = -1;
    double space = -1;
};

void drawDigit(QPainter& painter, const QRectF& cell, int bits, const QColor& on, const QColor& off,
               const SegmentLook& look)
{
    const double t = look.size > 0 ? std::clamp(look.size, 1.0, std::max(1.0, cell.width() / 4))
                                   : std::max(1.5, cell.width() * 0.16);
    const double gap = look.gap >= 0 ? std::min(look.gap, cell.width() / 4) : t * 0.18;
    const double l = cell.left() + t / 2, r = cell.right() - t / 2;
    const double top = cell.top() + t / 2, bottom = cell.bottom() - t / 2, mid = (top + bottom) / 2;
    const double w = r - l, hh = mid - top;
    const QPolygonF segs[7] = {
        horizontal(l + gap, top, w - 2 * gap, t),      // a
        vertical(r, top + gap, hh - 2 * gap, t),       // b
        vertical(r, mid + gap, hh - 2 * gap, t),       // c
        horizontal(l + gap, bottom, w - 2 * gap, t),   // d
        vertical(l, mid + gap, hh - 2 * gap, t),       // e
        vertical(l, top + gap, hh - 2 * gap, t),       // f
        horizontal(l + gap, mid, w - 2 * gap, t),      // g
    };
    for (int i = 0; i < 7; ++i) {
        const bool lit = bits & (1 << (6 - i));
        painter.setBrush(lit ? on : off);
        painter.drawPolygon(segs[i]);
    }
}

void drawCells(QPainter& painter, const QRectF& rect, const std::vector<Cell>& cells, const CInstrument& instrument,
               const SegmentLook& look = {})
{
    using namespace dispid::seg7;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor background = ColorFromColorRef(instrument.GetInt(BackgroundColor));
    if (!instrument.GetBool(Transparent)) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(background);
        painter.drawRect(rect);
        if (instrument.GetInt(Border3D)) {
            PaintEdgeLines(painter, rect, {background.lighter(160), background.darker(200)});
        }
    }
    const QColor on = ColorFromColorRef(instrument.GetInt(SegmentColor));
    QColor off = on;
    off.setAlphaF(0.12);

    const int n = std::max<int>(1, static_cast<int>(cells.size()));
    const double margin = std::max(2.0, std::min(rect.width(), rect.height()) * 0.1);
    const QRectF inner = rect.adjusted(margin, margin, -margin, -margin);
    // Cells of width 0.55 h with a spacing of 0.25 of a cell.
    double h = inner.height();
    double cw = h * 0.55;
    // A space of its own in pixels, but never wider than half a digit.
    const auto spacing = [&look](double digit) {
        return look.space >= 0 ? std::min(look.space, digit * 0.5) : digit * 0.3;
    };
    double space = spacing(cw);
    const double need = n * cw + (n - 1) * space;
    if (need > inner.width()) {
        cw *= inner.width() / need;
        space = spacing(cw);
        cw = (inner.width() - (n - 1) * space) / n;
        h = std::min(h, cw / 0.55);
    }
    const double total = n * cw + (n - 1) * space;
    double x = inner.right() - total;
    const double y = inner.center().y() - h / 2;
    painter.setPen(Qt::NoPen);
    for (const Cell& c : cells) {
        const QRectF cell(x, y, cw, h);
        drawDigit(painter, cell, segmentsOf(c.ch), on, off, look);
        const double dot = std::max(1.5, cw * 0.16);
        if (c.point) {
            painter.setBrush(on);
            painter.drawEllipse(QPointF(x + cw + space / 2, y + h - dot / 2), dot / 2, dot / 2);
        }
        if (c.colon) {
            painter.setBrush(on);
            painter.drawEllipse(QPointF(x + cw + space / 2, y + h * 0.3), dot / 2, dot / 2);
            painter.drawEllipse(QPointF(x + cw + space / 2, y + h * 0.7), dot / 2, dot / 2);
        }
        x += cw + space;
    }
    painter.restore();
}

// The digits of a number in cells: the sign cell when the display shows
// one, the integer cells filled by the leading-digits choice, then the
// decimals.
std::vector<Cell> numberCells(double value, int decimals, int integerCells, bool showSign, int leading)
{
    decimals = std::clamp(decimals, 0, 30);
    // With a point whatever the user's locale: the point is the cell's.
    const std::string digits = decimal::FormatFixed(std::fabs(value), decimals);
    const std::size_t dot = digits.find('.');
    std::string whole = dot == std::string::npos ? digits : digits.substr(0, dot);
    const std::string fraction = dot == std::string::npos ? std::string() : digits.substr(dot + 1);
    if (static_cast<int>(whole.size()) < integerCells)
        whole.insert(0, static_cast<std::size_t>(integerCells) - whole.size(), leading == 1 ? '0' : ' ');
    if (leading != 1 && whole.size() > 1) {
        // Keep one zero before the point.
        for (std::size_t i = 0; i + 1 < whole.size() && whole[i] == '0'; ++i)
            whole[i] = ' ';
    }
    const bool negative = value < 0 && decimal::Leading(digits) != 0.0;
    std::vector<Cell> cells;
    if (showSign)
        cells.push_back({negative ? '-' : ' '});
    for (char ch : whole)
        cells.push_back({ch});
    if (!fraction.empty())
        cells.back().point = true;
    for (char ch : fraction)
        cells.push_back({ch});
    if (!showSign && negative) {
        cells.insert(cells.begin(), Cell{'-'});
    }
    return cells;
}

}  // namespace

void PaintSevenSegmentAnalog(QPainter& painter, const QRectF& rect, const CInstrument& instrument)
{
    using namespace dispid::seg7;
    const int decimals = std::max(0, instrument.GetInt(Decimals));
    const int integerCells = std::max(1, instrument.GetInt(TotalDigits) - decimals);
    const SegmentLook look{static_cast<double>(instrument.GetInt(SegmentSize)), static_cast<double>(instrument.GetInt(Gap)),
                           static_cast<double>(instrument.GetInt(Space))};
    drawCells(painter, rect,
              numberCells(instrument.GetDouble(Value), decimals, integerCells, instrument.GetBool(ShowSign),
                          instrument.GetInt(LeadingDigits)),
              instrument, look);
}

void PaintSevenSegmentInteger(QPainter& painter, const QRectF& rect, const CInstrument& instrument)
{
    using namespace dispid::seg7;
    drawCells(painter, rect,
              numberCells(instrument.GetInt(IntegerValue), 0, std::max(1, instrument.GetInt(TotalDigits)), false, 2),
              instrument);
}

void PaintSevenSegmentClock(QPainter& painter, const QRectF& rect, const CInstrument& instrument)
{
    std::time_t seconds = 0;
    if (const auto* call = instrument.LastCall(dispid::seg7::ClockSetTime); call && !call->empty())
        if (const int* v = std::get_if<int>(&call->front()))
            seconds = *v;
    std::tm fields{};
    ::gmtime_r(&seconds, &fields);
    char text[16];
    std::snprintf(text, sizeof text, "%02d%02d%02d", fields.tm_hour, fields.tm_min, fields.tm_sec);
    std::vector<Cell> cells;
    for (int i = 0; i < 6; ++i)
        cells.push_back({text[i], false, i == 1 || i == 3});
    drawCells(painter, rect, cells, instrument);
}

}  // namespace tsc
