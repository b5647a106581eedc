#pragma once
// "Power Management": the delay during which the output is high before an
// e-mail or FTP goes out, and the scheduled power-up input. While a VU-Vaze
// is connected it shows only the name and what the icon does to that
// logger. The connectors follow once the dialog has closed.

#include "IconDialog.h"

#include <cstdint>

class CPowerManagementIcon;
class IconPropertyDialogs;

class CPowerManagementIconDialog final : public CIconDialog {
public:
    enum { IDD = 542 };
    enum ControlId {
        IDC_DELAY = 1002,
        IDC_DESCRIPTION = 1391,
        IDC_SCHEDULED_INPUT = 1524,
        IDC_DELAY_LABEL = 1527,
        IDC_OPTIONAL_LABEL = 1586,
    };

    explicit CPowerManagementIconDialog(CPowerManagementIcon& icon, QWidget* parent = nullptr);

protected:
    void OnInitDialog() override;
    void DoDataExchange(bool saveAndValidate) override;
    void StoreEntries() override;

private:
    CPowerManagementIcon& m_Icon;
    std::uint32_t m_Delay = 0;
    bool m_ScheduledInput = false;
};

// The dialog a double click on the power management icon opens.
void RegisterPowerManagementIconDialog(IconPropertyDialogs& dialogs);
