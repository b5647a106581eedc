#pragma once
// Seven-segment readouts and the odometer: a probe value shown as digits.

#include "InstrumentControl.h"

namespace tsc {

// The digital readout and the integer and clock LCDs share one settings
// document: the probe's data type and a threshold that nothing uses, and
// an IO type that is read but never written.
class CSevenSegmentReadout : public CInstrumentControl {
public:
    explicit CSevenSegmentReadout(int type);

    int DataType() const { return m_nProbePointDataType; }
    int IOType() const { return m_nProbePointIOType; }

    double m_ThresholdValue = 0.5;
};

class CDigitalReadout : public CSevenSegmentReadout {
public:
    CDigitalReadout() : CSevenSegmentReadout(22) {}

protected:
    void PutCreationDefaults() override;
    // The display takes what it read in at once.
    void ApplySettings() override;
};

class CIntegerLCD : public CSevenSegmentReadout {
public:
    CIntegerLCD() : CSevenSegmentReadout(23) {}

protected:
    void PutCreationDefaults() override;
};

class CClockLCD : public CSevenSegmentReadout {
public:
    CClockLCD() : CSevenSegmentReadout(24) {}

protected:
    void PutCreationDefaults() override;
};

class COdometer : public CInstrumentControl {
public:
    COdometer() : CInstrumentControl(SetupOfType(26)) {}

protected:
    void PutCreationDefaults() override;
};

}  // namespace tsc
