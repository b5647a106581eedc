#pragma once
// The gauges: angular, angular log, linear and log, the straight ones in a
// horizontal and a vertical form. Each puts its creation look into its
// instrument, keeps a few settings of its own beside the instrument's
// property set, and opens the gauge dialog of its kind.

#include "GaugeIds.h"
#include "InstrumentControl.h"
#include "InstrumentIds.h"

namespace tsc {

// The linear gauge's forms (its rows' form).
constexpr int kHorizontalLinearGauge = 0, kVerticalLinearGauge = 1;

class CGauge : public CInstrumentControl {
public:
    // The dialog kind (GaugeIds.h); writesColor1: the straight gauges write
    // Color1 into their settings (always 255, never read back).
    CGauge(int type, int dialogKind, bool writesColor1);

    int DialogKind() const { return m_nDialogKind; }
    const GaugeIds& Ids() const { return *GaugeIdsOfKind(m_nDialogKind); }
    // After the gauge dialog was confirmed: what the gauge takes back from
    // its instrument.
    virtual void ReadBackFromInstrument() {}

    int m_Color1 = 255;

protected:
    void PutCreationDefaults() override;

private:
    int m_nDialogKind;
};

// The angular and linear gauges keep their scale range and auto-scale in
// settings of their own, put into the instrument after the property set.
class CScaledGauge : public CGauge {
public:
    CScaledGauge(int type, int dialogKind, bool writesColor1);

    void ReadBackFromInstrument() override;

    double m_PositionMin = 0.0;
    double m_PositionMax = 100.0;
    int m_AutoScaleStyle = 0;
    int m_AutoScaleEnabled = 1;

protected:
    void ApplySettings() override;
};

class CAngularGauge : public CScaledGauge {
public:
    CAngularGauge() : CScaledGauge(1, kAngularGaugeKind, false) {}
};

class CLinearGauge : public CScaledGauge {
public:
    explicit CLinearGauge(int type = 21) : CScaledGauge(type, kLinearGaugeKind, true) {}
    // The horizontal gauge calls its instrument's repaint method.
    int Repaint() override;
};

class CLinearGaugeV : public CLinearGauge {
public:
    CLinearGaugeV() : CLinearGauge(33) {}
};

class CLogGauge : public CGauge {
public:
    explicit CLogGauge(int type = 20) : CGauge(type, kLinearLogGaugeKind, true) {}
};

class CLogGaugeV : public CLogGauge {
public:
    CLogGaugeV() : CLogGauge(32) {}
};

class CAngularLogGauge : public CGauge {
public:
    CAngularLogGauge() : CGauge(27, kAngularLogGaugeKind, false) {}
};

}  // namespace tsc
