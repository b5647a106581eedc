#pragma once
// The remote switches and the remote variable: display only, no value
// update reaches them. What they show is their instrument's own state; the
// controls keep only their probe point and a setting or two.

#include "InstrumentControl.h"

#include <string>

namespace tsc {

// The three switches write the probe point's registered name and data type
// and an IO type that is always "FALSE".
class CSwitchControl : public CInstrumentControl {
public:
    // readsIOType: the LED switch reads its IO type back, the others ignore it.
    CSwitchControl(int type, bool readsIOType);

    int IOType() const { return m_nProbePointIOType; }
    int DataType() const { return m_nProbePointDataType; }

private:
    std::string registeredDataType();
    std::string registeredName() const;
};

class CSwitchLed : public CSwitchControl {
public:
    CSwitchLed();

    // Kept and written; nothing shows it.
    double m_ThresholdValue = 0.5;

protected:
    void PutCreationDefaults() override;
};

// The slider and the rotary switch keep the indicator colour their dialog
// last handed back; written, never read (the instrument's property set
// carries the colour shown).
class CSwitchPoints : public CSwitchControl {
public:
    explicit CSwitchPoints(int type);

    int m_Color1 = 255;
};

class CSwitchSlider : public CSwitchPoints {
public:
    CSwitchSlider() : CSwitchPoints(18) {}

protected:
    void PutCreationDefaults() override;
};

class CSwitchRotary : public CSwitchPoints {
public:
    CSwitchRotary() : CSwitchPoints(19) {}

protected:
    void PutCreationDefaults() override;
};

// Answers its own type, 28: a page stores the number a control answers and
// re-creates the control from it, and 17 would bring it back as a switch.
class CRemoteVariable : public CInstrumentControl {
public:
    CRemoteVariable() : CInstrumentControl(SetupOfType(28)) {}

protected:
    void PutCreationDefaults() override;
};

}  // namespace tsc
