#pragma once
// The thermometer and the two bar meters: one instrument kind in three
// looks, a threshold above which the column may take another colour, and a
// range of their own put into the instrument after the property set.

#include "InstrumentControl.h"

namespace tsc {

// The class's forms (its rows' form), as DialogKind answers them.
constexpr int kThermometerForm = 0, kVerticalBarMeter = 1, kHorizontalBarMeter = 2;

class CThermometer : public CInstrumentControl {
public:
    explicit CThermometer(int type = 3);

    // The kind the property dialog is opened with: the form.
    int DialogKind() const;
    // After the property dialog was confirmed: the range and auto scale as
    // the instrument now has them.
    void ReadBackFromInstrument();
    // The thermometer calls its instrument's repaint method.
    int Repaint() override;

    double m_ThresholdValue = 100.0;
    int m_ColorAboveThreshold = 0x00FF0000;  // 0x00BBGGRR
    int m_ColorBelowThreshold = 0x000000FF;
    int m_ControlStyle = 0;  // 1: the alternate colour above the threshold
    double m_PositionMin = 0.0;
    double m_PositionMax = 100.0;
    int m_AutoScaleStyle = 0;
    int m_AutoScaleEnabled = 1;

protected:
    void PutCreationDefaults() override;
    void ApplySettings() override;
};

class CBarVmeter : public CThermometer {
public:
    CBarVmeter() : CThermometer(30) {}
};

class CBarHmeter : public CThermometer {
public:
    CBarHmeter() : CThermometer(31) {}
};

// The puts that give a new meter of that form its look, in order; throws
// std::out_of_range for any other form.
std::vector<std::pair<int, InstrumentValue>> MeterCreationPuts(int form);

}  // namespace tsc
