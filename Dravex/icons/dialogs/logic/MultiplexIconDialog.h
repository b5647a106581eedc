#pragma once
// "Multiplexer": the name, and which input passes to the output while the
// select input is low and while it is high, each field naming the icon
// wired there (disabled when none is).

#include "IconDialog.h"

class CMultiplexIcon;
class IconPropertyDialogs;

class CMultiplexIconDialog final : public CIconDialog {
public:
    enum { IDD = 296 };
    enum ControlId {
        IDC_INPUT_A = 1064,
        IDC_INPUT_B = 1065,
        IDC_SELECT_LOW = 11066,
        IDC_SELECT_HIGH = 11067,
    };

    explicit CMultiplexIconDialog(CMultiplexIcon& icon, QWidget* parent = nullptr);

protected:
    void OnInitDialog() override;

private:
    CMultiplexIcon& m_Icon;
};

// The dialog a double click on a multiplexer opens.
void RegisterMultiplexIconDialog(IconPropertyDialogs& dialogs);
