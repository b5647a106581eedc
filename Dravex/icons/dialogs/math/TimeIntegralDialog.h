#pragma once
// "Time Integral": the rate unit of the integrated input and the output's
// units.

#include "IconDialog.h"

class CDCintIcon;

class CTimeIntegralDialog final : public CIconDialog {
public:
    enum { IDD = 338 };
    enum ControlId {
        IDC_PER_SECOND = 1145,
        IDC_PER_MINUTE = 1146,
        IDC_PER_HOUR = 1147,
        IDC_PER_DAY = 1148,
        IDC_RATE_LABEL = 1317,
        IDC_FUNCTION_LABEL = 1318,
    };

    explicit CTimeIntegralDialog(CDCintIcon& icon, QWidget* parent = nullptr);

protected:
    void OnInitDialog() override;
    void DoDataExchange(bool saveAndValidate) override;
    void StoreEntries() override;

private:
    CDCintIcon& m_Icon;
    int m_Rate = 0;  // per second, minute, hour, day
};
