#pragma once
// How the value update drives each kind of control.

#include "ControlCatalogue.h"

namespace tsc {

void UpdateAngularGauge(CVisualControl&, const UpdateContext&);
void UpdateShapedLed(CVisualControl&, const UpdateContext&);
void UpdateThermometer(CVisualControl&, const UpdateContext&);
void UpdatePipe(CVisualControl&, const UpdateContext&);
void UpdatePlotter(CVisualControl&, const UpdateContext&);
void UpdateTogglingText(CVisualControl&, const UpdateContext&);
void UpdateValve(CVisualControl&, const UpdateContext&);
void UpdateTank(CVisualControl&, const UpdateContext&);
void UpdateMotor(CVisualControl&, const UpdateContext&);
void UpdateSpiralBarLed(CVisualControl&, const UpdateContext&);
void UpdateLogGauge(CVisualControl&, const UpdateContext&);
void UpdateLinearGauge(CVisualControl&, const UpdateContext&);
void UpdateDigitalReadout(CVisualControl&, const UpdateContext&);
void UpdateIntegerLCD(CVisualControl&, const UpdateContext&);
void UpdateClockLCD(CVisualControl&, const UpdateContext&);
void UpdateOdometer(CVisualControl&, const UpdateContext&);
void UpdateAngularLogGauge(CVisualControl&, const UpdateContext&);
void UpdateScrollingChart(CVisualControl&, const UpdateContext&);

// The flow rule's speed: 2000 just above the stop speed down to 50 at the
// full value, in steps of 50.
int FlowSpeed(double value, double stopSpeed, double fullValue);

}  // namespace tsc
