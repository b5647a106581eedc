#include "OptionEditors.h"

#include "IpAddressAndSubnet.h"

#include <QtEndian>

namespace {

IAllowedAddressOwner* FindOwner(QWidget* tree)
{
    for (QWidget* w = tree ? tree->parentWidget() : nullptr; w; w = w->parentWidget())
        if (auto* owner = dynamic_cast<IAllowedAddressOwner*>(w))
            return owner;
    return nullptr;
}

}  // namespace

QString CIPAddressButton::EntryText(std::uint32_t address, std::uint32_t mask)
{
    return QStringLiteral("%1  /  ").arg(plat::ui::CIPAddressCtrl::DottedText(address)) +
           plat::ui::CIPAddressCtrl::DottedText(mask);
}

void CIPAddressButton::OnBrowse()
{
    plat::ui::CTreeOptionsCtrl* tree = GetTreeCtrl();
    IAllowedAddressOwner* owner = FindOwner(tree);
    AllowedAddress* entry = owner ? owner->AllowedAddressAt(tree->GetItemData(GetTreeItem())) : nullptr;
    if (!entry)
        return;
    CIpAddressAndSubnet dialog(tree);
    dialog.m_Address = qFromBigEndian(entry->address);
    dialog.m_Mask = qFromBigEndian(entry->mask);
    if (dialog.exec() != QDialog::Accepted)
        return;
    entry->address = qToBigEndian(dialog.m_Address);
    entry->mask = qToBigEndian(dialog.m_Mask);
    tree->SetItemText(GetTreeItem(), EntryText(dialog.m_Address, dialog.m_Mask));
}
