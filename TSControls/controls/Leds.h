#pragma once
// The LEDs: the standard LED in three shapes, the rectangle LED and the LED
// bar in its straight and spiral forms.

#include "InstrumentControl.h"

namespace tsc {

class CShapedLed : public CInstrumentControl {
public:
    // Type 2 round (shape 0), 16 diamond (shape 1), 8 arrow (shape 2).
    explicit CShapedLed(int type) : CInstrumentControl(SetupOfType(type))
    {
        m_LedShape = type == 16 ? 1 : type == 8 ? 2 : 0;
        AddSetting("ThresholdValue", &m_ThresholdValue);
        AddSetting("LedShape", &m_LedShape);
    }

    double m_ThresholdValue = 0.0;
    int m_LedShape = 0;

protected:
    int CurrentType() const override { return m_LedShape == 1 ? 16 : m_LedShape == 2 ? 8 : 2; }
};

class CRectangleLed : public CInstrumentControl {
public:
    CRectangleLed() : CInstrumentControl(SetupOfType(15)) { AddSetting("ThresholdValue", &m_ThresholdValue); }

    double m_ThresholdValue = 0.0;
};

class CSpiralBarLed : public CInstrumentControl {
public:
    // Type 13 the straight bar, 14 the spiral.
    explicit CSpiralBarLed(int type) : CInstrumentControl(SetupOfType(type)), m_bSpiral(type == 14) {}

    // Hands the value to the instrument the control shows.
    void SetValue(double value)
    {
        m_dValue = value;
        Repaint();
    }
    double Value() const { return m_dValue; }

protected:
    int CurrentType() const override { return m_bSpiral ? 14 : 13; }

private:
    bool m_bSpiral;
    double m_dValue = 0.0;
};

}  // namespace tsc
