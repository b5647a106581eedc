#pragma once
// "Scratchpad": the register (0 to 15), read or write mode, and for write
// mode the initial value, whether the register keeps its last value for
// later sessions, and Min/Max bounding (which the wiring of the Min and
// Max terminals decides when the record is written).

#include "IconDialog.h"

class CScratchPadIcon;
class IconPropertyDialogs;

class CScratchPadIconDialog final : public CIconDialog {
public:
    enum { IDD = 566 };
    enum ControlId {
        IDC_READ = 1111,
        IDC_WRITE = 1112,
        IDC_RETAIN = 1212,
        IDC_BOUNDING = 1062,
        IDC_REGISTER = 1299,
        IDC_INITIAL_VALUE = 1570,
        IDC_INITIAL_VALUE_LABEL = 1571,
        IDC_MAX_NOTE = 1572,
        IDC_MIN_NOTE = 1573,
    };
    static constexpr int kHelpTopic = 2281;

    explicit CScratchPadIconDialog(CScratchPadIcon& icon, QWidget* parent = nullptr);

protected:
    void OnInitDialog() override;
    void DoDataExchange(bool saveAndValidate) override;
    void StoreEntries() override;

private:
    // The write-mode controls while write is chosen, the notes while bounding is ticked.
    void ApplyEnabling();

    CScratchPadIcon& m_Icon;
    int m_Register = 0;
    int m_Mode = 1;  // 0 read, 1 write
    float m_Value = 0.0f;
    bool m_Retain = false;
    bool m_Bounding = false;
};

// The dialog a double click on a scratchpad icon opens.
void RegisterScratchPadIconDialog(IconPropertyDialogs& dialogs);
