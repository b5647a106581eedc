#pragma once
// The property dialog of constants, variables and remote switches, under
// the caption of the variant: "Constant", "Remote Constant" or "Remote
// Control". A constant or variable takes its value and units, a switch its
// initial state; a variable or switch also whether it returns to its
// initial value when disabled and enabled again, a choice offered only
// while the enable input is wired but stored whatever it shows.

#include "IconDialog.h"

class CConstIcon;
class IconPropertyDialogs;

class CConstIconDialog final : public CIconDialog {
public:
    enum { IDD = 313 };
    enum ControlId {
        IDC_FUNCTION = 1077,
        IDC_VALUE_LABEL = 1081,
        IDC_VALUE = 1082,
        IDC_STATE_LABEL = 1083,
        IDC_UNITS_LABEL = 1140,
        IDC_SPECIAL = 1174,
        IDC_HIGH = 1234,
        IDC_LOW = 1235,
        IDC_RETAIN = 1236,
        IDC_RESET = 1237,
        IDC_RETAIN_LABEL = 1332,
        IDC_RESET_LABEL = 1333,
        IDC_REMOTE_NOTE = 1391,
    };

    explicit CConstIconDialog(CConstIcon& icon, QWidget* parent = nullptr);

    // 501 constant, 711 variable, 721 switch.
    int HelpTopic() const;

protected:
    void OnInitDialog() override;
    void DoDataExchange(bool saveAndValidate) override;
    void StoreEntries() override;

private:
    CConstIcon& m_Icon;
    float m_Value = 0.0f;
    int m_State = 1;  // 0 High, 1 Low
    int m_Special = 0;  // 0 retain, 1 reset
};

// The dialog a double click on a constant, variable or switch opens.
void RegisterConstIconDialog(IconPropertyDialogs& dialogs);
