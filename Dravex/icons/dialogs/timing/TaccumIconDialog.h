#pragma once
// "Stop-Watch": the unit the accumulated time is output in and the
// clearing and output options.

#include "IconDialog.h"

class CTaccumIcon;
class IconPropertyDialogs;

class CTaccumIconDialog final : public CIconDialog {
public:
    enum { IDD = 317 };
    enum ControlId {
        IDC_UNIT = 1050,
        IDC_OUTPUT_ON_DISABLE = 1089,
        IDC_CLEAR_ON_ENABLE = 1090,
        IDC_CLEAR_ON_OUTPUT = 1091,
        IDC_OUTPUT_ON_NEGATION = 1092,
        IDC_FUNCTION_TEXT = 1324,
        IDC_INPUT_TEXT = 1325,
    };
    enum Unit { kSeconds, kMinutes, kHours };

    explicit CTaccumIconDialog(CTaccumIcon& icon, QWidget* parent = nullptr);

protected:
    void OnInitDialog() override;
    void DoDataExchange(bool saveAndValidate) override;
    void StoreEntries() override;

private:
    CTaccumIcon& m_Icon;
    int m_Unit = kSeconds;
    bool m_ClearOnOutput = false;
    bool m_ClearOnEnable = false;
    bool m_OutputOnDisable = false;
};

void RegisterTaccumIconDialog(IconPropertyDialogs& dialogs);
