#pragma once
// The property dialog of the statistics icons ("Summation", "Statistical
// Average", "Minimum and Maximum"): output after a number of samples or
// accumulated until the trigger input goes HIGH, and when the value is
// output and cleared.

#include "IconDialog.h"

#include <cstdint>

class CMaxMinAvgSumIcon;
class IconPropertyDialogs;

class CStatisticsIconDialog final : public CIconDialog {
public:
    enum { IDD = 306 };
    enum ControlId {
        IDC_OUTPUT_ON_DISABLE = 21,
        IDC_CLEAR_ON_ENABLE = 22,
        IDC_CLEAR_AFTER_OUTPUT = 23,
        IDC_CLEAR_ON_RESET = 24,
        IDC_DATE_AND_TIME = 1003,
        IDC_SAMPLES = 1233,
        IDC_ACCUMULATED = 1303,
        IDC_AFTER_SAMPLES = 1304,
        IDC_TRIGGER_SOURCE = IDC_SOURCE_3,
    };

    explicit CStatisticsIconDialog(CMaxMinAvgSumIcon& icon, QWidget* parent = nullptr);

    int HelpContext() const;

protected:
    void OnInitDialog() override;
    void DoDataExchange(bool saveAndValidate) override;
    void StoreEntries() override;

private:
    void OnModeRadio();
    void EnableModeFields();

    CMaxMinAvgSumIcon& m_Icon;
    int m_Mode = 0;  // 0 after a number of samples, 1 accumulated
    std::uint32_t m_Samples = 0;
    bool m_Checks[4] = {};
};

void RegisterStatisticsIconDialog(IconPropertyDialogs& dialogs);
