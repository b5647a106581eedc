#pragma once
// The thermometer and the two bar meters: one instrument kind, a threshold
// that switches the bar's colour.

#include "InstrumentControl.h"

namespace tsc {

class CThermometer : public CInstrumentControl {
public:
    explicit CThermometer(int type = 3) : CInstrumentControl(SetupOfType(type))
    {
        AddSetting("ThresholdValue", &m_ThresholdValue);
        AddSetting("ControlStyle", &m_ControlStyle);
        AddSetting("ColorAboveThreshold", &m_ColorAboveThreshold);
        AddSetting("ColorBelowThreshold", &m_ColorBelowThreshold);
    }

    double m_ThresholdValue = 0.0;
    int m_ControlStyle = 0;
    int m_ColorAboveThreshold = 0x000000FF;  // 0x00BBGGRR
    int m_ColorBelowThreshold = 0x00FF0000;
};

class CBarVmeter : public CThermometer {
public:
    CBarVmeter() : CThermometer(30) {}
};

class CBarHmeter : public CThermometer {
public:
    CBarHmeter() : CThermometer(31) {}
};

}  // namespace tsc
