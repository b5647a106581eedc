#pragma once
// "Sample Rate Clock": the clock's sample period and alternate period, each
// a number and a unit. The alternate controls are disabled while the
// alternate-rate input is unwired, yet its period must still be valid. A
// unit change to or from milliseconds asks the net for its notice first.

#include "IconDialog.h"

#include <cstdint>

class CSampleRateClockIcon;
class IconPropertyDialogs;
class QComboBox;

class CSampleRateClockIconDialog final : public CIconDialog {
public:
    enum { IDD = 269 };
    enum ControlId {
        IDC_ALTERNATE = 1002,
        IDC_SAMPLE = 1034,
        IDC_SAMPLE_UNIT = 1050,
        IDC_ALTERNATE_UNIT = 1052,
        IDC_WHEN_LABEL = 1293,
        IDC_HIGH_LABEL = 1294,
        IDC_ALTERNATE_LABEL = 1295,
    };

    explicit CSampleRateClockIconDialog(CSampleRateClockIcon& icon, QWidget* parent = nullptr);

protected:
    void OnInitDialog() override;
    void DoDataExchange(bool saveAndValidate) override;
    bool ValidateEntries() override;
    void StoreEntries() override;

private:
    void OnUnitChanged();

    CSampleRateClockIcon& m_Icon;
    // False after an entry the exchange refused (its box shown).
    bool m_EntriesRead = true;
    // [0] the sample period, [1] the alternate period.
    std::uint32_t m_Value[2] = {};
    int m_Unit[2] = {};
    std::uint32_t m_Ticks[2] = {};
    QComboBox* m_UnitCombos[2];
};

void RegisterSampleRateClockIconDialog(IconPropertyDialogs& dialogs);
