#pragma once
// The remote switches and the remote variable: display only, no value
// update reaches them.

#include "InstrumentControl.h"

namespace tsc {

class CSwitchLed : public CInstrumentControl {
public:
    CSwitchLed() : CInstrumentControl(SetupOfType(17)) {}
};

class CSwitchSlider : public CInstrumentControl {
public:
    CSwitchSlider() : CInstrumentControl(SetupOfType(18)) {}
};

class CSwitchRotary : public CInstrumentControl {
public:
    CSwitchRotary() : CInstrumentControl(SetupOfType(19)) {}
};

// Answers its own type, 28: a page stores the number a control answers and
// re-creates the control from it, and 17 would bring it back as a switch.
class CRemoteVariable : public CInstrumentControl {
public:
    CRemoteVariable() : CInstrumentControl(SetupOfType(28)) {}
};

}  // namespace tsc
