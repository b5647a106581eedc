#pragma once
// "Warning": which system conditions force the warning icon's output HIGH,
// and for the memory-full condition the percentage (1 to 100). OK checks
// the percentage while that condition is chosen and wants at least one
// condition; nothing is stored until both checks passed.

#include "IconDialog.h"

#include <cstdint>

class CWarningIcon;
class IconPropertyDialogs;

class CWarningIconDialog final : public CIconDialog {
public:
    enum { IDD = 336 };
    enum ControlId {
        IDC_MEMORY_FULL = 21,
        IDC_FALLING_BEHIND = 22,
        IDC_POWER_FAILURE = 23,
        IDC_SYSTEM_RESET = 24,
        IDC_RUNTIME_ERROR = 25,
        IDC_TBUS_ERROR = 26,
        IDC_BATTERY_LOW = 27,
        IDC_INVERTED_OUTPUT = 1092,
        // The base's third source field, which this dialog never shows as one.
        IDC_PERCENTAGE = 11057,
    };

    explicit CWarningIconDialog(CWarningIcon& icon, QWidget* parent = nullptr);

protected:
    void OnInitDialog() override;
    void DoDataExchange(bool saveAndValidate) override;
    bool ValidateEntries() override;
    void StoreEntries() override;

private:
    void EnablePercentage();
    std::uint16_t CheckedConditions() const;

    CWarningIcon& m_Icon;
    std::uint32_t m_Percentage = 100;
};

// The dialog a double click on a warning icon opens.
void RegisterWarningIconDialog(IconPropertyDialogs& dialogs);
