#pragma once
// "Periodic Output": the initial delay and the ON and OFF times, each as
// hours, minutes, seconds and milliseconds (brought into range, and the
// milliseconds to a multiple of 5, when an edit is left), the number of
// cycles, and whether a disabled icon resets or is suspended.

#include "IconDialog.h"
#include "PeriodicOutputIcon.h"

#include <cstdint>

class IconPropertyDialogs;

class CPeriodicOutputIconDialog final : public CIconDialog {
public:
    enum { IDD = 300 };
    enum ControlId {
        IDC_DELAY_HOURS = 1125,
        IDC_DELAY_MILLISECONDS = 1129,
        IDC_ON_HOURS = 1130,
        IDC_ON_MINUTES = 1131,
        IDC_ON_SECONDS = 1132,
        IDC_ON_MILLISECONDS = 1133,
        IDC_OFF_HOURS = 1134,
        IDC_OFF_MINUTES = 1135,
        IDC_OFF_SECONDS = 1136,
        IDC_OFF_MILLISECONDS = 1137,
        IDC_SUSPEND = 1053,
        IDC_RESET = 1054,
        IDC_CYCLES = 1063,
        IDC_DELAY_MINUTES = 11068,
        IDC_DELAY_SECONDS = 11069,
    };
    enum Duration { kDelay, kOn, kOff };

    explicit CPeriodicOutputIconDialog(CPeriodicOutputIcon& icon, QWidget* parent = nullptr);

protected:
    void OnInitDialog() override;
    void DoDataExchange(bool saveAndValidate) override;
    bool ValidateEntries() override;
    void StoreEntries() override;

private:
    void OnTimeLeft(int duration, int part);
    std::uint32_t* Part(int duration, int part);

    CPeriodicOutputIcon& m_Icon;
    bool m_EntriesRead = true;
    ClockDuration m_Durations[3];
    std::uint32_t m_Cycles = 0;
    int m_Disabled = 0;  // 0 reset, 1 suspend
};

void RegisterPeriodicOutputIconDialog(IconPropertyDialogs& dialogs);
