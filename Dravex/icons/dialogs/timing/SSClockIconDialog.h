#pragma once
// "Start / Stop Clock": delayed mode (a delay from enabling and a time
// HIGH, typed as hh:mm:ss) or absolute mode (a start and a stop date and
// time), with the reset and suspend options. OK refuses a duration past
// what the record's 32 bits of seconds hold and a stop that is not after the
// start, and stores nothing until every check passed.

#include "IconDialog.h"
#include "StartStopPickers.h"

#include <cstdint>

class CSSClockIcon;
class IconPropertyDialogs;

class CSSClockIconDialog final : public CIconDialog {
public:
    enum { IDD = 333 };
    enum ControlId {
        IDC_DELAY = 825,
        IDC_HIGH = 826,
        IDC_SUSPEND = 1053,
        IDC_RESET_ON_DISABLE = 1119,
        IDC_DELAY_LABEL = 1120,
        IDC_HIGH_LABEL = 1121,
        IDC_START_LABEL = 1123,
        IDC_STOP_LABEL = 1124,
        IDC_RESET_ON_LOGGER_RESET = 1125,
        IDC_SPECIAL = 1174,
        IDC_DELAYED = 1234,
        IDC_ABSOLUTE = 1235,
        IDC_FORMAT_LABEL = 1316,
    };
    enum Mode { kDelayed, kAbsolute };

    explicit CSSClockIconDialog(CSSClockIcon& icon, QWidget* parent = nullptr);

protected:
    void OnInitDialog() override;
    void DoDataExchange(bool saveAndValidate) override;
    bool ValidateEntries() override;
    void StoreEntries() override;

private:
    void OnMode();
    void FillModeFields();
    void ShowModeControls();
    void OnDurationLeft();

    CSSClockIcon& m_Icon;
    CStartStopPickers m_Pickers;
    int m_Mode = kDelayed;
    bool m_ResetOnDisable = false;
    bool m_Suspend = false;
    bool m_ResetOnLoggerReset = false;
    QString m_Delay;
    QString m_High;
    // What OK stores.
    std::uint16_t m_Flags = 0;
    std::uint32_t m_Start = 0;
    std::uint32_t m_Stop = 0;
};

void RegisterSSClockIconDialog(IconPropertyDialogs& dialogs);
