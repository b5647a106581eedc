#pragma once
// "Warm-Up": the time a trigger pulse is held back while the output is
// forced HIGH, a number and a unit (milliseconds to hours). A unit change
// to or from milliseconds asks the net for its notice first.

#include "IconDialog.h"

#include <cstdint>

class CWarmupIcon;
class IconPropertyDialogs;
class QComboBox;

class CWarmupIconDialog final : public CIconDialog {
public:
    enum { IDD = 298 };
    enum ControlId {
        IDC_TIME = 1003,
        IDC_UNIT = 1050,
    };

    explicit CWarmupIconDialog(CWarmupIcon& icon, QWidget* parent = nullptr);

protected:
    void OnInitDialog() override;
    void DoDataExchange(bool saveAndValidate) override;
    bool ValidateEntries() override;
    void StoreEntries() override;

private:
    void OnUnitChanged();

    CWarmupIcon& m_Icon;
    bool m_EntriesRead = true;
    std::uint32_t m_Value = 0;
    int m_Unit = 0;
    std::uint32_t m_Ticks = 0;
    QComboBox* m_UnitCombo;
};

void RegisterWarmupIconDialog(IconPropertyDialogs& dialogs);
