#pragma once
// "Delay": the on-delay and off-delay, each a number and a unit, beside the
// name of the icon feeding the input. A unit change to or from
// milliseconds asks the net for its notice first.

#include "IconDialog.h"

#include <cstdint>

class CDelayIcon;
class IconPropertyDialogs;
class QComboBox;

class CDelayIconDialog final : public CIconDialog {
public:
    enum { IDD = 293 };
    enum ControlId {
        IDC_HIGH_TEXT = 1003,
        IDC_ON_UNIT = 1050,
        IDC_OFF_UNIT = 1052,
        IDC_LOW_TEXT = 1150,
        IDC_ON_DELAY = 11057,
        IDC_OFF_DELAY = 11058,
    };

    explicit CDelayIconDialog(CDelayIcon& icon, QWidget* parent = nullptr);

protected:
    void OnInitDialog() override;
    void DoDataExchange(bool saveAndValidate) override;
    bool ValidateEntries() override;
    void StoreEntries() override;

private:
    void OnUnitChanged();

    CDelayIcon& m_Icon;
    // False after an entry the exchange refused (its box shown).
    bool m_EntriesRead = true;
    // [0] the on-delay, [1] the off-delay.
    std::uint32_t m_Value[2] = {};
    int m_Unit[2] = {};
    std::uint32_t m_Ticks[2] = {};
    QComboBox* m_UnitCombos[2];
};

void RegisterDelayIconDialog(IconPropertyDialogs& dialogs);
