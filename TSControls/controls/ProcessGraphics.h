#pragma once
// Process graphics: pipe, motor, valve and tank.

#include "InstrumentControl.h"

namespace tsc {

// Pipe and motor run at a speed between StopSpeed and the full value.
class CFlowControl : public CInstrumentControl {
public:
    CFlowControl(const ControlTypeEntry& setup, const char* fullName) : CInstrumentControl(setup)
    {
        AddSetting("OnOff", &m_OnOff);
        AddSetting("StopSpeed", &m_StopSpeed);
        AddSetting(fullName, &m_FullValue);
    }

    int m_OnOff = 0;
    double m_StopSpeed = 0.0;
    double m_FullValue = 250.0;
};

class CPipe : public CFlowControl {
public:
    CPipe() : CFlowControl(SetupOfType(6), "FullFlow") {}

protected:
    void PutCreationDefaults() override;
};

class CMotor : public CFlowControl {
public:
    CMotor() : CFlowControl(SetupOfType(12), "FullFan") {}

protected:
    void PutCreationDefaults() override;
};

class CValve : public CInstrumentControl {
public:
    CValve() : CInstrumentControl(SetupOfType(10)) {}

protected:
    void PutCreationDefaults() override;
};

class CTank : public CInstrumentControl {
public:
    CTank() : CInstrumentControl(SetupOfType(11)) {}

protected:
    void PutCreationDefaults() override;
};

}  // namespace tsc
