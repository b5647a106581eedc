// Process graphics: a motor with three turning rotors, a pipe with moving
// flow indicators, a tank filled to its level behind a sightglass, and a
// valve coloured by its input state. The motor and the pipe move one
// animation step at a time (CInstrument::AnimationStep).

#include "InstrumentRenderer.h"

#include "Instrument.h"
#include "InstrumentIds.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tsc {
namespace {

QColor processColourOf(const CInstrument& instrument, int id)
{
    return ColorFromColorRef(static_cast<COLORREF>(instrument.GetInt(id)));
}

// A bar lit from above (or from the left when upright).
QLinearGradient barShading(const QRectF& bar, const QColor& colour, bool upright)
{
    QLinearGradient g(bar.topLeft(), upright ? bar.topRight() : bar.bottomLeft());
    g.setColorAt(0, colour.lighter(140));
    g.setColorAt(0.5, colour);
    g.setColorAt(1, colour.darker(150));
    return g;
}

constexpr double kRotorStepDegrees = 15.0;
constexpr double kFlowStepPixels = 2.0;

}  // namespace

bool PaintsWholeRect(const CInstrument&)
{
    return true;
}

bool TankIsOpaque(const CInstrument& instrument)
{
    return !instrument.GetBool(dispid::tank::Transparent);
}

void PaintMotor(QPainter& painter, const QRectF& rect, const CInstrument& instrument)
{
    using namespace dispid::motor;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(processColourOf(instrument, BackColor));
    painter.drawRect(rect);

    const double side = std::min(rect.width(), rect.height());
    const QPointF c = rect.center();
    const double radius = side * 0.3;
    const double pipe = side * 0.2;
    const QColor pipeColour = processColourOf(instrument, PipeColor);
    const struct {
        int id;
        QRectF bar;
        bool upright;
    } pipes[] = {
        {PipeLeft, QRectF(rect.left(), c.y() - pipe / 2, c.x() - rect.left(), pipe), false},
        {PipeRight, QRectF(c.x(), c.y() - pipe / 2, rect.right() - c.x(), pipe), false},
        {PipeTop, QRectF(c.x() - pipe / 2, rect.top(), pipe, c.y() - rect.top()), true},
        {PipeBottom, QRectF(c.x() - pipe / 2, c.y(), pipe, rect.bottom() - c.y()), true},
    };
    for (const auto& p : pipes)
        if (instrument.GetBool(p.id)) {
            painter.setBrush(barShading(p.bar, pipeColour, p.upright));
            painter.drawRect(p.bar);
        }
    if (instrument.GetBool(ShowBase)) {
        const double top = c.y() + radius * 0.6;
        const QPolygonF base({QPointF(c.x() - radius * 0.7, top), QPointF(c.x() + radius * 0.7, top),
                              QPointF(c.x() + radius * 1.3, rect.bottom() - 1),
                              QPointF(c.x() - radius * 1.3, rect.bottom() - 1)});
        painter.setPen(QPen(QColor(50, 50, 55), 1));
        painter.setBrush(QColor(110, 110, 118));
        painter.drawPolygon(base);
    }
    QRadialGradient housing(c - QPointF(radius * 0.3, radius * 0.3), radius * 1.5);
    housing.setColorAt(0, QColor(235, 235, 238));
    housing.setColorAt(1, QColor(120, 120, 128));
    painter.setPen(QPen(QColor(50, 50, 55), 1));
    painter.setBrush(housing);
    painter.drawEllipse(c, radius, radius);

    // Three blades, a third of a turn apart, turning clockwise.
    const double turn = kRotorStepDegrees * static_cast<double>(instrument.AnimationStep() % 360u);
    const int rotors[3] = {Rotor1, Rotor2, Rotor3};
    for (int i = 0; i < 3; ++i) {
        painter.save();
        painter.translate(c);
        painter.rotate(turn + 120.0 * i);
        QPainterPath blade;
        blade.moveTo(0, 0);
        blade.cubicTo(radius * 0.35, -radius * 0.35, radius * 0.85, -radius * 0.2, radius * 0.85, 0);
        blade.cubicTo(radius * 0.85, radius * 0.2, radius * 0.35, radius * 0.2, 0, 0);
        painter.setPen(QPen(QColor(40, 40, 40), 0.8));
        painter.setBrush(processColourOf(instrument, rotors[i]));
        painter.drawPath(blade);
        painter.restore();
    }
    painter.setBrush(QColor(60, 60, 66));
    painter.drawEllipse(c, radius * 0.12, radius * 0.12);
    painter.restore();
}

void PaintPipe(QPainter& painter, const QRectF& rect, const CInstrument& instrument)
{
    using namespace dispid::pipe;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const bool upright = rect.height() > rect.width();
    painter.setPen(Qt::NoPen);
    painter.setBrush(barShading(rect, processColourOf(instrument, PipeColor), upright));
    painter.drawRect(rect);

    const bool running = instrument.GetBool(Running);
    if (!running && instrument.GetBool(HideWhenOff)) {
        painter.restore();
        return;
    }
    const double length = upright ? rect.height() : rect.width();
    const double across = upright ? rect.width() : rect.height();
    const double size = std::clamp<double>(instrument.GetInt(FlowSize), 1.0, across);
    const double pitch = size + std::max(0, instrument.GetInt(FlowSpacing));
    const bool reverse = instrument.GetBool(Reverse);
    const double moved = std::fmod(kFlowStepPixels * instrument.AnimationStep(), pitch);
    const double offset = reverse ? pitch - moved : moved;
    const int symbol = instrument.GetInt(Symbol);
    painter.setBrush(processColourOf(instrument, FlowColor));
    painter.setPen(Qt::NoPen);
    // Along the pipe in its own coordinates: x along, y across.
    painter.translate(rect.topLeft());
    if (upright) {
        painter.translate(rect.width(), 0);
        painter.rotate(90);
    }
    const double mid = across / 2;
    for (double x = offset - pitch; x < length; x += pitch) {
        const QRectF box(x, mid - size / 2, size, size);
        if (symbol == 0) {
            painter.drawEllipse(box);
        } else if (symbol == 1) {
            painter.drawRect(box);
        } else {
            // Pointing the way the flow goes.
            const double tip = reverse ? box.left() : box.right();
            const double back = reverse ? box.right() : box.left();
            painter.drawPolygon(QPolygonF({QPointF(back, box.top()), QPointF(tip, mid), QPointF(back, box.bottom())}));
        }
    }
    painter.restore();
}

void PaintTank(QPainter& painter, const QRectF& rect, const CInstrument& instrument)
{
    using namespace dispid::tank;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (!instrument.GetBool(Transparent)) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(processColourOf(instrument, BackColor));
        painter.drawRect(rect);
    }
    const QRectF body = rect.adjusted(rect.width() * 0.08, 2, -rect.width() * 0.08, -2);
    const double dome = std::min(body.height() * 0.12, body.width() * 0.3);
    QPainterPath shell;
    shell.addRoundedRect(body, body.width() * 0.5, dome);
    QLinearGradient steel(body.topLeft(), body.topRight());
    steel.setColorAt(0, processColourOf(instrument, ShadingColor));
    steel.setColorAt(0.35, processColourOf(instrument, OutsideColor).lighter(125));
    steel.setColorAt(1, processColourOf(instrument, ShadingColor));
    painter.setPen(QPen(QColor(50, 50, 55), 1));
    painter.setBrush(steel);
    painter.drawPath(shell);

    // The sightglass by its shape: a slot, two jagged cutouts, a large window.
    const QRectF span = body.adjusted(0, dome + 2, 0, -dome - 2);
    const int shape = std::clamp(instrument.GetInt(Shape), 0, 3);
    const double halfWidth = body.width() * (shape == 0 ? 0.1 : shape == 3 ? 0.38 : 0.26);
    const double cx = body.center().x();
    const int teeth = std::max(2, static_cast<int>(span.height() / 12));
    QPolygonF glass;
    const auto edge = [&](bool right, bool jagged) {
        const double x = cx + (right ? halfWidth : -halfWidth);
        for (int i = 0; i <= teeth; ++i) {
            const int k = right ? i : teeth - i;
            const double y = span.top() + span.height() * k / teeth;
            const double bite = jagged && k % 2 == 1 ? (right ? -halfWidth * 0.3 : halfWidth * 0.3) : 0.0;
            glass << QPointF(x + bite, y);
        }
    };
    edge(true, shape == 2);
    edge(false, shape == 1 || shape == 2);
    const double minimum = instrument.GetDouble(Min);
    const double maximum = instrument.GetDouble(Max);
    const double level = instrument.GetDouble(Level);
    double fraction = maximum != minimum ? (level - minimum) / (maximum - minimum) : 0.0;
    if (std::isnan(fraction))
        fraction = 0.0;
    fraction = std::clamp(fraction, 0.0, 1.0);
    painter.setPen(QPen(QColor(40, 40, 44), 1));
    painter.setBrush(QColor(235, 238, 242));
    painter.drawPolygon(glass);
    const double surface = span.bottom() - span.height() * fraction;
    QPainterPath glassPath;
    glassPath.addPolygon(glass);
    QPainterPath below;
    below.addRect(QRectF(body.left(), surface, body.width(), span.bottom() - surface + 1));
    painter.setPen(Qt::NoPen);
    painter.setBrush(processColourOf(instrument, ContentsColor));
    painter.drawPath(glassPath.intersected(below));
    painter.restore();
}

void PaintValve(QPainter& painter, const QRectF& rect, const CInstrument& instrument)
{
    using namespace dispid::valve;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(processColourOf(instrument, BackColor));
    painter.drawRect(rect);
    const QColor state = processColourOf(instrument, instrument.GetBool(Open) ? HighColor : LowColor);
    const QColor body = instrument.GetBool(WholeBody) ? state : QColor(150, 150, 150);
    const double w = rect.width();
    const double h = rect.height();
    // Two cones meeting at the middle of the lower part, a stem, and the
    // actuator's dome on top.
    const double midY = rect.top() + h * 0.68;
    const double half = h * 0.22;
    const QPolygonF left({QPointF(rect.left() + w * 0.08, midY - half), QPointF(rect.center().x(), midY),
                          QPointF(rect.left() + w * 0.08, midY + half)});
    const QPolygonF right({QPointF(rect.right() - w * 0.08, midY - half), QPointF(rect.center().x(), midY),
                           QPointF(rect.right() - w * 0.08, midY + half)});
    painter.setPen(QPen(QColor(30, 30, 30), 1));
    painter.setBrush(body);
    painter.drawPolygon(left);
    painter.drawPolygon(right);
    painter.drawLine(QPointF(rect.center().x(), midY), QPointF(rect.center().x(), rect.top() + h * 0.36));
    const QRectF top(rect.left() + w * 0.2, rect.top() + h * 0.06, w * 0.6, h * 0.3);
    QPainterPath dome;
    dome.moveTo(top.bottomLeft());
    dome.arcTo(QRectF(top.left(), top.top(), top.width(), top.height() * 2), 180, -180);
    dome.closeSubpath();
    painter.setBrush(state);
    painter.drawPath(dome);
    painter.restore();
}

}  // namespace tsc
