#pragma once
// "Count Accumulator" (the counter) or "Timed Counter": the edge counted,
// the clearing and output options, and for the counter the number of
// transitions per output (1 to 9999).

#include "IconDialog.h"

#include <cstdint>

class CCountIcon;
class IconPropertyDialogs;

class CCountIconDialog final : public CIconDialog {
public:
    enum { IDD = 314 };
    enum ControlId {
        IDC_TRIGGER_SOURCE = 1061,
        IDC_FUNCTION_TEXT = 1081,
        IDC_BUFFER_TEXT = 1083,
        IDC_RISING = 1085,
        IDC_FALLING = 1088,
        IDC_OUTPUT_ON_DISABLE = 1089,
        IDC_CLEAR_ON_ENABLE = 1090,
        IDC_WHEN_LABEL = 1091,
        IDC_SAMPLE_COUNT = 1233,
        IDC_CLEAR_ON_OUTPUT = 11062,
    };
    static constexpr int kCounterHelp = 511;

    explicit CCountIconDialog(CCountIcon& icon, QWidget* parent = nullptr);

    int HelpTopic() const;

protected:
    void OnInitDialog() override;
    void DoDataExchange(bool saveAndValidate) override;
    bool ValidateEntries() override;
    void StoreEntries() override;

private:
    CCountIcon& m_Icon;
    bool m_EntriesRead = true;
    std::uint32_t m_Count = 0;
    int m_Edge = 0;  // 0 rising, 1 falling
    bool m_ClearOnOutput = false;
    bool m_OutputOnDisable = false;
    bool m_ClearOnEnable = false;
};

void RegisterCountIconDialog(IconPropertyDialogs& dialogs);
