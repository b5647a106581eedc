#pragma once
// Seven-segment readouts and the odometer.

#include "InstrumentControl.h"

namespace tsc {

class CDigitalReadout : public CInstrumentControl {
public:
    CDigitalReadout() : CInstrumentControl(SetupOfType(22)) {}
};

class CIntegerLCD : public CInstrumentControl {
public:
    CIntegerLCD() : CInstrumentControl(SetupOfType(23)) {}
};

class CClockLCD : public CInstrumentControl {
public:
    CClockLCD() : CInstrumentControl(SetupOfType(24)) {}
};

class COdometer : public CInstrumentControl {
public:
    COdometer() : CInstrumentControl(SetupOfType(26)) {}
};

}  // namespace tsc
