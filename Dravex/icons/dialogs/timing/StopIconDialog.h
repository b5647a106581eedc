#pragma once
// "Stop": the name and the input whose HIGH stops the program net.

#include "IconDialog.h"

class CStopIcon;
class IconPropertyDialogs;

class CStopIconDialog final : public CIconDialog {
public:
    enum { IDD = 340 };
    enum ControlId { IDC_STOP_TEXT = 1324 };

    explicit CStopIconDialog(CStopIcon& icon, QWidget* parent = nullptr);

protected:
    void OnInitDialog() override;
};

// The dialog a double click on a stop icon opens.
void RegisterStopIconDialog(IconPropertyDialogs& dialogs);
