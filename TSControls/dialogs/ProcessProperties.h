#pragma once
// "Motor Properties", "Pipe", "Tank Properties" and "Valve Properties": the
// probe point and the look of a process graphic, written into its
// instrument on OK in edit mode only; the motor and the pipe also edit the
// control's speed mode and thresholds, which the control takes back.

#include "PropertyDialog.h"

#include <QString>

#include <initializer_list>

class QGridLayout;
class QLineEdit;

namespace tsc {

class CInstrument;
class CPipe;
class CSpinButton;

// What the four share: colour buttons, checks and radio groups by id, read
// from the instrument once when first shown.
class CProcessProperties : public CPropertyDialog {
public:
    static constexpr int IDC_BACK_COLOR = 2023;

    CProcessProperties(QWidget* parent, int templateId, CInstrument* instrument, CControlsApp& app);

    void OnOK() override;

    int m_nProbe = 0;
    QString m_strProbe;

protected:
    void showEvent(QShowEvent* event) override;
    // Fields from the instrument, and the fields shown.
    virtual void ReadInstrument() = 0;
    virtual void ShowFields() = 0;
    // Fields from the controls; false (the focus on the field) when a number
    // field holds no number.
    virtual bool TakeFields() = 0;
    // The edit-mode steps of OK before the instrument is written: false
    // keeps the dialog open.
    virtual bool ValidateBeforeProbe() { return true; }
    virtual bool ValidateAfterProbe() { return true; }
    virtual void ApplyToInstrument() = 0;
    // After the fields were first shown.
    virtual void Initialized() {}

    // A labelled colour button at a row of grid.
    void AddColour(QGridLayout* grid, int row, const char* label, int id, int column = 0);
    void SetColour(int id, int colourRef);
    int ShownColour(int id) const;
    // Radio buttons of the ids in a group; the index of the one checked.
    void AddRadios(QGridLayout* grid, int row, std::initializer_list<std::pair<const char*, int>> radios,
                   bool across = false);
    void CheckRadio(std::initializer_list<int> ids, int index);
    int CheckedRadio(std::initializer_list<int> ids) const;
    bool IsChecked(int id) const;
    void SetChecked(int id, bool on);

    CInstrument* m_pInstrument;

private:
    bool m_bInitialized = false;
};

// The motor's and the pipe's speed mode and thresholds.
class CSpeedProperties : public CProcessProperties {
public:
    static constexpr int IDC_VARIABLE = 21932;
    static constexpr int IDC_ONOFF = 21933;
    static constexpr int IDC_STOP = 21974;
    static constexpr int IDC_FULL = 21975;
    static constexpr int IDC_FIRST_SPEED_LABEL = 21976;  // 21976 to 21979

    using CProcessProperties::CProcessProperties;

    // The speed-mode radio buttons.
    void OnSpeedMode();

    int m_nSpeedMode = 0;  // 0 variable speed, 1 on / off
    double m_dStopSpeed = 0.0;
    double m_dFullSpeed = 0.0;

protected:
    // The speed group into the dialog's grid at a row.
    void AddSpeedControls(QGridLayout* grid, int row);
    bool TakeSpeeds();
    void ShowSpeeds();
    void UpdateSpeedEnabling();
    void Initialized() override;
    // What Variable Speed shows as the full speed.
    virtual double VariableFullSpeed() const = 0;
    // A full speed below the stop speed becomes the stop speed.
    void RaiseFullSpeed();
};

class CMotorProperties : public CSpeedProperties {
public:
    static constexpr int IDD = 2037;
    static constexpr int IDC_ROTOR1 = 2061, IDC_ROTOR2 = 2062, IDC_ROTOR3 = 2063, IDC_PIPE_COLOR = 2065;
    static constexpr int IDC_TOP = 2068, IDC_BOTTOM = 2069, IDC_LEFT = 2070, IDC_RIGHT = 2071, IDC_BASE = 21909;

    CMotorProperties(QWidget* parent, CInstrument* motor, CControlsApp& app);

protected:
    void ReadInstrument() override;
    void ShowFields() override;
    bool TakeFields() override;
    void ApplyToInstrument() override;
    double VariableFullSpeed() const override;

private:
    bool m_bPipeTop = false, m_bPipeBottom = false, m_bPipeLeft = false, m_bPipeRight = false;
    bool m_bShowBase = false;
};

class CPipeProperties : public CSpeedProperties {
public:
    static constexpr int IDD = 2036;
    static constexpr int IDC_PIPE_COLOR = 2061, IDC_FLOW_COLOR = 2062;
    static constexpr int IDC_CIRCLE = 21934, IDC_SQUARE = 21935, IDC_TRIANGLE = 21936;
    static constexpr int IDC_REVERSE = 2068, IDC_HIDE = 2069;
    static constexpr int IDC_FLOW_SIZE = 21980, IDC_FLOW_SPACING = 21981;
    static constexpr int IDC_SIZE_SPIN = 2171, IDC_SPACING_SPIN = 2172;

    CPipeProperties(QWidget* parent, CInstrument* pipe, CPipe* control, CControlsApp& app);

    // Each count from 1 to 30; one out of range is reported, set to the
    // nearer bound and the fields shown again. False when either was out.
    bool ValidateFlow();

    int m_nFlowSize = 1;
    int m_nFlowSpacing = 1;

protected:
    void ReadInstrument() override;
    void ShowFields() override;
    bool TakeFields() override;
    bool ValidateBeforeProbe() override { return ValidateFlow(); }
    void ApplyToInstrument() override;
    double VariableFullSpeed() const override;
    void Initialized() override;

private:
    CPipe* m_pPipe;
    CSpinButton* m_pSizeSpin;
    CSpinButton* m_pSpacingSpin;
    int m_nSymbol = 0;
    bool m_bReverse = false;
    bool m_bHideWhenOff = false;
};

class CTankProperties : public CProcessProperties {
public:
    static constexpr int IDD = 2039;
    static constexpr int IDC_MIN = 2027, IDC_MAX = 2030;
    static constexpr int IDC_TRANSPARENT = 21944, IDC_BACKGROUND = 21945;
    static constexpr int IDC_SLOT = 21932;  // to 21935
    static constexpr int IDC_CONTENTS = 2061, IDC_OUTSIDE = 2062, IDC_SHADING = 2063;

    CTankProperties(QWidget* parent, CInstrument* tank, CControlsApp& app);

    double m_dMinLevel = 0.0;
    double m_dMaxLevel = 0.0;

protected:
    void ReadInstrument() override;
    void ShowFields() override;
    bool TakeFields() override;
    bool ValidateAfterProbe() override;
    void ApplyToInstrument() override;

private:
    int m_nBackgroundMode = 0;
    int m_nShape = 0;
};

class CValveProperties : public CProcessProperties {
public:
    static constexpr int IDD = 2038;
    static constexpr int IDC_TOP_ONLY = 21932, IDC_WHOLE_BODY = 21933;
    static constexpr int IDC_HIGH = 2061, IDC_LOW = 2062;

    CValveProperties(QWidget* parent, CInstrument* valve, CControlsApp& app);

protected:
    void ReadInstrument() override;
    void ShowFields() override;
    bool TakeFields() override;
    void ApplyToInstrument() override;

private:
    int m_nBodyMode = 0;
};

}  // namespace tsc
