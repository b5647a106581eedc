/*
 * Declares the dialog for a CRateOfChangeIcon, held by reference, so the icon must outlive it;
 * edits wait in members until StoreEntries writes them to the icon.
 */
#pragma once
// "Derivative; Rate of Change": the rate unit and the number of sample
// intervals the derivative is calculated over.

#include "IconDialog.h"

#include <cstdint>

class CRateOfChangeIcon;
class IconPropertyDialogs;
class QLabel;

class CRateOfChangeIconDialog final : public CIconDialog {
public:
    enum { IDD = 302 };
    enum ControlId {
        IDC_INTERVALS = 1063,
        IDC_PER_SECOND = 1145,
        IDC_PER_MINUTE = 1146,
        IDC_PER_HOUR = 1147,
        IDC_PER_DAY = 1148,
        IDC_UNITS_TEXT = 1317,
        IDC_DERIVATIVE_TEXT = 1323,
    };

    explicit CRateOfChangeIconDialog(CRateOfChangeIcon& icon, QWidget* parent = nullptr);

protected:
    void OnInitDialog() override;
    void DoDataExchange(bool saveAndValidate) override;
    void StoreEntries() override;

private:
    CRateOfChangeIcon& m_Icon;
    // The position of the chosen radio, from 0 for per second to 3 for per day, not the icon's own
    // word.
    int m_Unit = 0;
    std::uint32_t m_Intervals = 0;
    QLabel* m_UnitsText;
    QLabel* m_DerivativeText;
};

void RegisterRateOfChangeIconDialog(IconPropertyDialogs& dialogs);
