#pragma once
// "Scheduler": the start and stop (or "Stay On forever."), the HIGH time of
// each cycle, and the frequency: monthly on a day or the n-th weekday of
// the ticked months, weekly on the ticked weekdays of every n-th week, or
// periodically. The month and weekday boxes the user ticks are kept for
// each frequency while the dialog is open and reach the icon only when OK
// stores, after every check passed.

#include "IconDialog.h"
#include "StartStopPickers.h"

#include <cstdint>

class CSchedIcon;
class IconPropertyDialogs;
class QComboBox;
struct SchedEntries;

class CSchedIconDialog final : public CIconDialog {
public:
    enum { IDD = 318 };
    enum ControlId {
        IDC_WEEK_LABEL = 3,
        IDC_MONTH_LABEL = 5,
        IDC_FIRST_BOX = 21,  // to 32
        IDC_EVERY = 1049,
        IDC_CHOICE = 1050,
        IDC_HIGH_UNIT = 1051,
        IDC_MONTHLY = 1055,
        IDC_WEEKLY = 1056,
        IDC_PERIODIC = 1057,
        IDC_SUFFIX = 1112,
        IDC_MAINTAIN = 1604,
        IDC_FOREVER = 1605,
        IDC_HIGH = 11057,
    };
    // The stop that "Stay On forever." sets, and the one it set before.
    static constexpr std::uint32_t kForever = 2145944700;        // 2038-01-01 07:45:00
    static constexpr std::uint32_t kEarlierForever = 1451634300;  // 2016-01-01 07:45:00

    explicit CSchedIconDialog(CSchedIcon& icon, QWidget* parent = nullptr);

protected:
    void OnInitDialog() override;
    void DoDataExchange(bool saveAndValidate) override;
    bool ValidateEntries() override;
    void StoreEntries() override;

private:
    void SetupFrequency();
    void OnFrequency();
    void OnEvery();
    void OnForever();
    // The ticked boxes in the layout of the frequency shown.
    std::uint16_t BoxMask() const;
    void ShowBoxes(std::uint16_t mask);
    SchedEntries Entries() const;

    CSchedIcon& m_Icon;
    CStartStopPickers m_Pickers;
    // False after an entry the exchange refused (its box shown).
    bool m_EntriesRead = true;
    int m_Frequency = 1;
    int m_ShownFrequency = -1;
    int m_Every = 0;   // index in the "Every:" list; -1 none
    int m_Choice = 0;  // index in the day or unit list
    std::uint32_t m_HighValue = 0;
    int m_HighUnit = 0;
    bool m_Maintain = false;
    std::uint16_t m_Weekdays = 0;
    std::uint16_t m_Months = 0;
    QComboBox* m_EveryCombo;
    QComboBox* m_ChoiceCombo;
};

void RegisterSchedIconDialog(IconPropertyDialogs& dialogs);
