#pragma once
// "Generic TSIM-3 Icon": the wireless channel's node, module bus address and
// channel. OK stores them and turns the icon into an input or an output
// channel; wires already attached stay.

#include "IconDialog.h"

class CWirelessIcon;
class IconPropertyDialogs;

class CWirelessIconDialog final : public CIconDialog {
public:
    enum { IDD = 574 };
    enum ControlId { IDC_ADDRESS = 1385, IDC_CHANNEL = 1386, IDC_NODE = 1575 };

    explicit CWirelessIconDialog(CWirelessIcon& icon, QWidget* parent = nullptr);

protected:
    void OnInitDialog() override;
    void StoreEntries() override;

private:
    CWirelessIcon& m_Icon;
};

void RegisterWirelessIconDialog(IconPropertyDialogs& dialogs);
