#pragma once
// The board's cold-junction icon: its name and whether it measures in
// Celsius or Fahrenheit. The output's units follow the choice when OK
// stores it, so that Cancel leaves them as they were.

#include "IconDialog.h"

class CTempBaseIcon;
class IconPropertyDialogs;

class CTempBaseIconDialog final : public CIconDialog {
public:
    enum { IDD = 289 };
    enum ControlId { IDC_FAHRENHEIT = 1044, IDC_CELSIUS = 1045, IDC_UNITS_GROUP = 1101 };

    explicit CTempBaseIconDialog(CTempBaseIcon& icon, QWidget* parent = nullptr);

protected:
    void OnInitDialog() override;
    void DoDataExchange(bool saveAndValidate) override;
    void StoreEntries() override;

private:
    CTempBaseIcon& m_Icon;
    int m_Units = 0;  // 0 Fahrenheit, 1 Celsius, in the radios' order
};

// The dialog a double click on the board's cold-junction icon opens.
void RegisterTempBaseIconDialog(IconPropertyDialogs& dialogs);
