#pragma once
// "Supply Voltage": the supply voltage icon's name.

#include "IconDialog.h"

class CBattIcon;
class IconPropertyDialogs;

class CBattIconDialog final : public CIconDialog {
public:
    enum { IDD = 274 };

    explicit CBattIconDialog(CBattIcon& icon, QWidget* parent = nullptr);
};

// The dialog a double click on the supply voltage icon opens.
void RegisterBattIconDialog(IconPropertyDialogs& dialogs);
