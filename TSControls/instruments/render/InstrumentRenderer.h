#pragma once
// Drawing of the instruments with QPainter: one painter function per kind,
// found by the kind's name; kinds without one get a plain framed caption.

#include "ColorRef.h"

#include <QColor>
#include <QPainter>
#include <QRect>

#include <string>

namespace tsc {

class CInstrument;

using InstrumentPainter = void (*)(QPainter& painter, const QRectF& rect, const CInstrument& instrument);
// Whether the instrument as it stands covers every pixel of its rectangle,
// so that the window beneath need not be painted first.
using InstrumentOpacity = bool (*)(const CInstrument& instrument);

InstrumentPainter FindInstrumentPainter(const char* kindName);
// The instrument (or, without one, the caption) into rect.
void PaintInstrument(QPainter& painter, const QRectF& rect, const CInstrument* instrument,
                     const std::string& caption);
bool InstrumentPaintsOpaque(const CInstrument* instrument);
// The palette picture of a control type that has no instrument to draw
// (the image control and the scrolling chart), by its palette bitmap's
// resource id; false for any other.
bool PaintPaletteFace(QPainter& painter, const QRectF& rect, int paletteBitmap);
bool HasPaletteFace(int paletteBitmap);

void PaintAngularGauge(QPainter& painter, const QRectF& rect, const CInstrument& instrument);
void PaintAngularLogGauge(QPainter& painter, const QRectF& rect, const CInstrument& instrument);
void PaintLinearGauge(QPainter& painter, const QRectF& rect, const CInstrument& instrument);
void PaintLogGauge(QPainter& painter, const QRectF& rect, const CInstrument& instrument);
void PaintRoundLed(QPainter& painter, const QRectF& rect, const CInstrument& instrument);
void PaintDiamondLed(QPainter& painter, const QRectF& rect, const CInstrument& instrument);
void PaintArrowLed(QPainter& painter, const QRectF& rect, const CInstrument& instrument);
void PaintRectangleLed(QPainter& painter, const QRectF& rect, const CInstrument& instrument);
void PaintLedBar(QPainter& painter, const QRectF& rect, const CInstrument& instrument);
void PaintLedSpiral(QPainter& painter, const QRectF& rect, const CInstrument& instrument);
void PaintThermometer(QPainter& painter, const QRectF& rect, const CInstrument& instrument);
void PaintSevenSegmentAnalog(QPainter& painter, const QRectF& rect, const CInstrument& instrument);
void PaintSevenSegmentInteger(QPainter& painter, const QRectF& rect, const CInstrument& instrument);
void PaintSevenSegmentClock(QPainter& painter, const QRectF& rect, const CInstrument& instrument);
void PaintLabel(QPainter& painter, const QRectF& rect, const CInstrument& instrument);
bool LabelIsOpaque(const CInstrument& instrument);
void PaintPlot(QPainter& painter, const QRectF& rect, const CInstrument& instrument);
void PaintSwitchLed(QPainter& painter, const QRectF& rect, const CInstrument& instrument);
void PaintSwitchSlider(QPainter& painter, const QRectF& rect, const CInstrument& instrument);
void PaintSwitchRotary(QPainter& painter, const QRectF& rect, const CInstrument& instrument);
void PaintAnalogOutput(QPainter& painter, const QRectF& rect, const CInstrument& instrument);
void PaintOdometer(QPainter& painter, const QRectF& rect, const CInstrument& instrument);
void PaintMotor(QPainter& painter, const QRectF& rect, const CInstrument& instrument);
void PaintPipe(QPainter& painter, const QRectF& rect, const CInstrument& instrument);
void PaintTank(QPainter& painter, const QRectF& rect, const CInstrument& instrument);
void PaintValve(QPainter& painter, const QRectF& rect, const CInstrument& instrument);
bool PaintsWholeRect(const CInstrument& instrument);
bool TankIsOpaque(const CInstrument& instrument);

// A click at a point of an instrument drawn into rect, on a live page: a
// switch flips, slides or turns to the point nearest. False for the kinds
// a click does nothing to.
bool ClickInstrument(CInstrument& instrument, const QRectF& rect, const QPointF& at);

}  // namespace tsc
