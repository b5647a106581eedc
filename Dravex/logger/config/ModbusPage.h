#pragma once
// "Modbus": the logger's Modbus roles (RTU master, RTU slave, TCP server),
// the RTU link's serial settings, the server's TCP port and the client
// addresses it lets in, edited in configuration item 42 (ModbusBlock.h)
// and kept in section "Modbus" of the settings file. A tab bar switches
// between the settings and one option tree that shows either the allowed
// addresses (with masks, each through "Network Address") or the four
// priority addresses.
//
// The address lists are the page's own until a store: a store checks every
// entry first and writes item 42 only when all pass, so a refused port,
// address or delay changes nothing in the item, and the addresses typed in
// the tree stay in the page.

#include "ConfigPage.h"
#include "ModbusBlock.h"
#include "OptionEditors.h"

#include <array>
#include <cstdint>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabBar;
class QWidget;

namespace plat::ui {
class CTreeOptionsCtrl;
}

class CModbusPage final : public CConfigPage, public IAllowedAddressOwner {
public:
    enum ControlId {
        IDC_USE_SUBNET_MASKS = 21,
        IDC_PORT = 1001,
        IDC_LOGGER_ADDRESS = 1002,
        IDC_DELAY = 1004,
        IDC_DEFAULT_PORT = 1036,
        IDC_RESPONSE_TIMEOUT = 1189,
        IDC_BIT_RATE = 1299,
        IDC_ADDRESS_TREE = 1474,
        IDC_TABS = 1483,
        IDC_SWAPPED = 1486,
        IDC_RTU_GROUP = 1499,
        IDC_TCP_GROUP = 1500,
        IDC_ROLE_GROUP = 1502,
        IDC_PORT_LABEL = 1503,
        IDC_BIT_RATE_LABEL = 1504,
        IDC_LOGGER_ADDRESS_LABEL = 1508,
        IDC_FILTER_CLIENTS = 1511,
        IDC_PARITY_FIRST = 1546,  // to 1549, in the order of flags word A
        IDC_RTU_MASTER = 1552,
        IDC_RTU_SLAVE = 1554,
        IDC_TCP_SERVER = 1555,
        IDC_TIMEOUT_LABEL = 1556,
        IDC_TIMEOUT_UNITS = 1557,
        IDC_DELAY_LABEL = 1558,
        IDC_DELAY_DEFAULT = 1560,
    };
    // What the option tree shows.
    enum TreeMode { kAllowedAddresses = 1, kMaskedAddresses = 2, kPriorityAddresses = 3 };

    explicit CModbusPage(CConfigSheet& sheet);

    // From item 42: the address lists, the port, the check boxes and texts,
    // the tabs and the tree.
    void LoadFromImage() override;
    // Until the page is first shown item 42 is the logger's (or the file's)
    // as it came: the page neither loads nor stores it, nor keeps its section.
    bool IsOpened() const { return m_Opened; }
    // Checks the page and writes item 42; false after a warning box.
    bool Validate() override { return !m_Opened || SaveToConfiguration(); }
    std::optional<ConfigSection> Section() const override;
    QString WriteErrorTitle() const override { return QStringLiteral("Modbus Configuration"); }
    // The first time all from item 42; later the controls alone (the
    // address lists stay the page's).
    void OnSetActive() override;
    // Stores on the way out, but a refused store does not keep the page.
    bool OnKillActive() override;

    bool SaveToConfiguration();
    void LoadFromConfiguration();

    AllowedAddress* AllowedAddressAt(std::uint32_t index) override;
    const modbus::AllowedList& AllowedEntries() const { return m_Allowed; }
    const modbus::PriorityList& PriorityEntries() const { return m_Priority; }
    TreeMode GetTreeMode() const { return m_TreeMode; }
    plat::ui::CTreeOptionsCtrl* Tree() const { return m_Tree; }
    QTabBar* Tabs() const { return m_Tabs; }

private:
    enum class Content { Settings, Allowed, Priority };
    std::uint8_t* Block();
    std::uint16_t FlagsA();
    void SetFlagsA(std::uint16_t flags);
    Content ContentOf(int tab);
    void FillControls();
    void RebuildTree();
    void RebuildTabs();
    // What the tree shows goes into the page's lists.
    void TakeTreeValues();
    void UpdateEnables();
    void OnTabChanged(int tab);
    void OnUseSubnetMasks();
    void OnFilterClients();
    void OnRtuRole(QCheckBox* clicked, QCheckBox* other);

    modbus::AllowedList m_Allowed{};
    modbus::PriorityList m_Priority{};
    TreeMode m_TreeMode = kAllowedAddresses;
    bool m_Opened = false;

    QTabBar* m_Tabs;
    QWidget* m_Settings;
    plat::ui::CTreeOptionsCtrl* m_Tree;
    QCheckBox* m_Master;
    QCheckBox* m_Slave;
    QCheckBox* m_TcpServer;
    QLineEdit* m_Timeout;
    QLabel* m_TimeoutLabel;
    QLabel* m_TimeoutUnits;
    QLineEdit* m_Delay;
    QLabel* m_DelayLabel;
    QLabel* m_DelayDefault;
    QCheckBox* m_Swapped;
    QGroupBox* m_TcpGroup;
    QLabel* m_PortLabel;
    QLineEdit* m_Port;
    QPushButton* m_DefaultPort;
    QCheckBox* m_FilterClients;
    QCheckBox* m_UseSubnetMasks;
    QLabel* m_BitRateLabel;
    QComboBox* m_BitRate;
    QLabel* m_LoggerAddressLabel;
    QLineEdit* m_LoggerAddress;
    QButtonGroup* m_Parity;
};
