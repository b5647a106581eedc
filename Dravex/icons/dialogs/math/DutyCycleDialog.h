#pragma once
// "Duty Cycle": whether the HIGH or the LOW part of the period between
// triggers is measured, and whether it is output in percent or as a
// fraction (units "%" or none).

#include "IconDialog.h"

class CDCintIcon;

class CDutyCycleDialog final : public CIconDialog {
public:
    enum { IDD = 315 };
    enum ControlId {
        IDC_LOW = 1052,
        IDC_DECIMAL = 1053,
        IDC_HIGH = 1144,
        IDC_STATE_LABEL = 1315,
        IDC_MEASURE_LABEL = 1320,
        IDC_FUNCTION_LABEL = 1321,
        IDC_PERCENT = 11057,
    };

    explicit CDutyCycleDialog(CDCintIcon& icon, QWidget* parent = nullptr);

protected:
    void OnInitDialog() override;
    void DoDataExchange(bool saveAndValidate) override;
    void StoreEntries() override;

private:
    void ShowState();

    CDCintIcon& m_Icon;
    int m_State = 0;   // 0 HIGH, 1 LOW
    int m_Format = 1;  // 0 percent, 1 decimal
};
