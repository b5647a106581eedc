#pragma once
// The option tree's editors of the configuration: COptionsEdit, the text
// editor of the Modbus and remote-control trees, and CIPAddressButton, the
// browse button of an allowed-address item. Such an item's value indexes
// the allowed-address list of the window that owns the tree, which it
// reaches through IAllowedAddressOwner.

#include "ModbusBlock.h"

#include "plat/ui/TreeOptionsCtrl.h"

#include <cstdint>

class IAllowedAddressOwner {
public:
    virtual ~IAllowedAddressOwner() = default;
    // Null for an index past the list.
    virtual AllowedAddress* AllowedAddressAt(std::uint32_t index) = 0;
};

class COptionsEdit final : public plat::ui::CTreeOptionsEdit {};

class CIPAddressButton final : public plat::ui::CTreeOptionsBrowseButton {
public:
    // Runs "Network Address" on the item's entry; OK stores both values and
    // shows them in the item's text.
    void OnBrowse() override;

    // "192.168.1.10  /  255.255.255.0" of host-order values.
    static QString EntryText(std::uint32_t address, std::uint32_t mask);
};

// The tree creates its editors by these names.
inline const bool kConfigTreeEditorsRegistered =
    plat::ui::RegisterTreeOptionsClass<COptionsEdit>("COptionsEdit") &&
    plat::ui::RegisterTreeOptionsClass<CIPAddressButton>("CIPAddressButton");
