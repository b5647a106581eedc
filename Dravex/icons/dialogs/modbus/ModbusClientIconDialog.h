#pragma once
// "Modbus Addressable Icons for RTU/Master or TCP/Client Access": the
// Modbus register list's property dialog. One row per probe point,
// variable and remote switch of the net, each with the register number it
// is given (0 for none). OK checks every number before any is kept; the
// list closing, by OK or Cancel, builds the icon's table again.

#include "IconDialog.h"

#include "plat/ui/TreeOptionsCtrl.h"

#include <string>
#include <vector>

class CModbusClientIcon;
class IconPropertyDialogs;

class CModbusProperties final : public CIconDialog {
public:
    enum { IDD = 525 };
    enum ControlId { IDC_TREE = 1474 };
    static constexpr int kHelpTopic = 2151;

    explicit CModbusProperties(CModbusClientIcon& icon, QWidget* parent = nullptr);

    plat::ui::CTreeOptionsCtrl* Tree() const { return m_Tree; }
    // The row of the list's entry i; null past the list.
    plat::ui::HTREEITEM Row(int i) const;

protected:
    void OnInitDialog() override;
    bool ValidateEntries() override;
    void StoreEntries() override;

private:
    CModbusClientIcon& m_Icon;
    plat::ui::CTreeOptionsCtrl* m_Tree;
    std::vector<plat::ui::HTREEITEM> m_Rows;
    std::vector<std::string> m_Typed;
};

// The dialog a double click on the register list opens.
void RegisterModbusClientIconDialog(IconPropertyDialogs& dialogs);
