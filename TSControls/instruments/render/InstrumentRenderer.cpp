#include "InstrumentRenderer.h"

#include "Instrument.h"

#include <cstring>

namespace tsc {
namespace {

struct PainterRow {
    const char* kind;
    InstrumentPainter painter;
    InstrumentOpacity opaque = nullptr;  // null: the window beneath shows through
};

constexpr PainterRow kPainters[] = {
    {"CiAngularGaugeX", PaintAngularGauge},
    {"CiAngularLogGaugeX", PaintAngularLogGauge},
    {"CiLinearGaugeX", PaintLinearGauge},
    {"CiLogGaugeX", PaintLogGauge},
    {"CiLedRoundX", PaintRoundLed},
    {"CiLedDiamondX", PaintDiamondLed},
    {"CiLedArrowX", PaintArrowLed},
    {"CiLedRectangleX", PaintRectangleLed},
    {"CiLedBarX", PaintLedBar},
    {"CiLedSpiralX", PaintLedSpiral},
    {"CiThermometerX", PaintThermometer},
    {"CiSevenSegmentAnalogX", PaintSevenSegmentAnalog},
    {"CiSevenSegmentIntegerX", PaintSevenSegmentInteger},
    {"CiSevenSegmentClockX", PaintSevenSegmentClock},
    {"CiLabelX", PaintLabel, LabelIsOpaque},
    {"CiPlotX", PaintPlot},
    // Switches, readouts and process graphics.
    {"CiSwitchLedX", PaintSwitchLed},
    {"CiSwitchSliderX", PaintSwitchSlider},
    {"CiSwitchRotaryX", PaintSwitchRotary},
    {"CiAnalogOutputX", PaintAnalogOutput},
    {"CiOdometerX", PaintOdometer},
    {"CiMotorX", PaintMotor, PaintsWholeRect},
    {"CiPipeX", PaintPipe, PaintsWholeRect},
    {"CiTankX", PaintTank, TankIsOpaque},
    {"CiValveX", PaintValve, PaintsWholeRect},
};

void paintPlain(QPainter& painter, const QRectF& rect, const QString& caption)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(120, 120, 130), 1));
    painter.setBrush(QColor(236, 236, 240));
    painter.drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    painter.setPen(QColor(60, 60, 70));
    painter.drawText(rect.adjusted(4, 2, -4, -2), Qt::AlignCenter | Qt::TextWordWrap, caption);
    painter.restore();
}

}  // namespace

bool InstrumentPaintsOpaque(const CInstrument* instrument)
{
    if (instrument)
        for (const PainterRow& row : kPainters)
            if (std::strcmp(row.kind, instrument->Kind().name) == 0)
                return row.opaque && row.opaque(*instrument);
    return false;
}

InstrumentPainter FindInstrumentPainter(const char* kindName)
{
    for (const PainterRow& row : kPainters)
        if (kindName && std::strcmp(row.kind, kindName) == 0)
            return row.painter;
    return nullptr;
}

void PaintInstrument(QPainter& painter, const QRectF& rect, const CInstrument* instrument, const std::string& caption)
{
    if (instrument)
        if (InstrumentPainter p = FindInstrumentPainter(instrument->Kind().name)) {
            p(painter, rect, *instrument);
            return;
        }
    paintPlain(painter, rect, QString::fromStdString(caption));
}

}  // namespace tsc
