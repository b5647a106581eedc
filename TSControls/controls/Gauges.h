#pragma once
// The gauges: angular, linear and logarithmic, each in its forms.

#include "InstrumentControl.h"
#include "InstrumentIds.h"

namespace tsc {

// The scale settings of the angular and linear gauges, kept in the
// instrument's own ids.
class CScaledGauge : public CInstrumentControl {
public:
    struct ScaleIds {
        int min, max, autoScaleStyle, autoScale;
    };
    CScaledGauge(const ControlTypeSetup& setup, const ScaleIds& ids) : CInstrumentControl(setup), m_ids(ids)
    {
        AddSetting("PositionMin", &m_PositionMin);
        AddSetting("PositionMax", &m_PositionMax);
        AddSetting("AutoScaleStyle", &m_AutoScaleStyle);
        AddSetting("AutoScaleEnabled", &m_AutoScaleEnabled);
    }

    double m_PositionMin = 0.0;
    double m_PositionMax = 100.0;
    int m_AutoScaleStyle = 0;
    int m_AutoScaleEnabled = 0;

protected:
    void ApplySettings() override
    {
        if (CInstrument* i = Instrument()) {
            i->PutProperty(m_ids.min, m_PositionMin);
            i->PutProperty(m_ids.max, m_PositionMax);
            i->PutProperty(m_ids.autoScaleStyle, m_AutoScaleStyle);
            i->PutProperty(m_ids.autoScale, m_AutoScaleEnabled != 0);
        }
    }

private:
    ScaleIds m_ids;
};

class CAngularGauge : public CScaledGauge {
public:
    CAngularGauge()
        : CScaledGauge(SetupOfType(1), {dispid::angular::Min, dispid::angular::Max, dispid::angular::AutoScaleStyle,
                                       dispid::angular::AutoScale})
    {
    }
};

class CLinearGauge : public CScaledGauge {
public:
    CLinearGauge(int type = 21)
        : CScaledGauge(SetupOfType(type), {dispid::linear::Min, dispid::linear::Max, dispid::linear::AutoScaleStyle,
                                          dispid::linear::AutoScale})
    {
    }
};

class CLinearGaugeV : public CLinearGauge {
public:
    CLinearGaugeV() : CLinearGauge(33) {}
};

class CLogGauge : public CInstrumentControl {
public:
    CLogGauge(int type = 20) : CInstrumentControl(SetupOfType(type)) {}
};

class CLogGaugeV : public CLogGauge {
public:
    CLogGaugeV() : CLogGauge(32) {}
};

class CAngularLogGauge : public CInstrumentControl {
public:
    CAngularLogGauge() : CInstrumentControl(SetupOfType(27)) {}
};

}  // namespace tsc
