#pragma once
// Process graphics: pipe, motor, valve and tank.

#include "InstrumentControl.h"

namespace tsc {

// Pipe and motor run at a speed between StopSpeed and the full value.
class CFlowControl : public CInstrumentControl {
public:
    CFlowControl(const ControlTypeSetup& setup, const char* fullName) : CInstrumentControl(setup)
    {
        AddSetting("OnOff", &m_OnOff);
        AddSetting("StopSpeed", &m_StopSpeed);
        AddSetting(fullName, &m_FullValue);
    }

    int m_OnOff = 0;
    double m_StopSpeed = 0.0;
    double m_FullValue = 250.0;
};

// The motor's and the valve's windows lie one pixel outside the rectangle
// a host places them in, all round; a Control element's X and Y still
// place them exactly.
template <class Base>
class CFramedWindow : public Base {
public:
    using Base::Base;
    int MoveTo(int x, int y) override;
    int SetSize(int width, int height) override;
};

class CPipe : public CFlowControl {
public:
    CPipe() : CFlowControl(SetupOfType(6), "FullFlow") {}

protected:
    void PutCreationDefaults() override;
};

class CMotor : public CFramedWindow<CFlowControl> {
public:
    CMotor() : CFramedWindow<CFlowControl>(SetupOfType(12), "FullFan") {}

protected:
    void PutCreationDefaults() override;
};

class CValve : public CFramedWindow<CInstrumentControl> {
public:
    CValve() : CFramedWindow<CInstrumentControl>(SetupOfType(10)) {}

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
