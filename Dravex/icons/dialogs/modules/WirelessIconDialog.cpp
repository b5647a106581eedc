/*
 * Edits a wireless icon's node, bus address and channel through three pick lists in which the row
 * number is itself the value. The constructor builds the lists, OnInitDialog selects the rows the
 * icon holds, and StoreEntries writes the selected rows back to it.
 */
#include "WirelessIconDialog.h"

#include "DialogHelpers.h"
#include "IconDialogParts.h"
#include "ModalIconDialog.h"
#include "WirelessIcon.h"

#include "plat/ui/ControlId.h"

#include <QComboBox>
#include <QFormLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace {

constexpr std::array<const char*, 16> kNumbers{"0", "1", "2",  "3",  "4",  "5",  "6",  "7",
                                               "8", "9", "10", "11", "12", "13", "14", "15"};
// The row is stored as the channel number, so the order must stay as it is: picking "6 Out Float"
// stores 6.
constexpr std::array<const char*, 8> kChannels{"0 In  Boolean", "1 In  Boolean", "2 In  Float",   "3 In  Float",
                                               "4 Out Boolean", "5 Out Boolean", "6 Out Float",   "7 Out Float"};

// The cast is unchecked, so id has to be that of a combo box the constructor made.
QComboBox* Combo(QWidget* dialog, int id)
{
    return static_cast<QComboBox*>(plat::ui::findControl(dialog, id));
}

}  // namespace

CWirelessIconDialog::CWirelessIconDialog(CWirelessIcon& icon, QWidget* parent)
    : CIconDialog(&icon.GetRecord(), IDD, &icon, parent), m_Icon(icon)
{
    setWindowTitle(QStringLiteral("Generic TSIM-3 Icon"));
    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("Icon Name:"), NameEdit());
    fields->addRow(QStringLiteral("Node No"), IdCombo(this, IDC_NODE, kNumbers));
    fields->addRow(QStringLiteral("TBus Address"), IdCombo(this, IDC_ADDRESS, kNumbers));
    fields->addRow(QStringLiteral("Channel"), IdCombo(this, IDC_CHANNEL, kChannels));
    QVBoxLayout* layout = LayOutIconDialog(*this, nullptr, [] { return kDialogHelpContextBase + IDD; });
    layout->addLayout(fields);
    layout->addStretch();
}

void CWirelessIconDialog::OnInitDialog()
{
    CIconDialog::OnInitDialog();
    Combo(this, IDC_NODE)->setCurrentIndex(m_Icon.GetNode());
    Combo(this, IDC_ADDRESS)->setCurrentIndex(m_Icon.GetAddress());
    Combo(this, IDC_CHANNEL)->setCurrentIndex(m_Icon.GetChannel());
}

void CWirelessIconDialog::StoreEntries()
{
    // With no row selected currentIndex() is -1; the max makes that 0, where the bare cast would
    // give 255.
    const auto chosen = [this](int id) { return static_cast<std::uint8_t>(std::max(Combo(this, id)->currentIndex(), 0)); };
    // The address goes before the node here, against the order on screen; with equal types a swap
    // would still compile.
    m_Icon.SetChannelSettings(chosen(IDC_ADDRESS), chosen(IDC_NODE), chosen(IDC_CHANNEL));
}

void RegisterWirelessIconDialog(IconPropertyDialogs& dialogs)
{
    RegisterModalIconDialog<CWirelessIconDialog, CWirelessIcon>(dialogs, CWirelessIcon::kPaletteTypeId);
}
