#pragma once
// "Network": the logger's IP address, subnet mask, gateway, DNS servers and
// domain, in four decimal segments per address; it opens the SMTP settings
// and "Advanced Network Settings". Its fields are enabled while Ethernet is
// chosen on the Communication page.

#include "ConfigPage.h"

#include <array>
#include <cstdint>

class QLabel;
class QLineEdit;
class QCheckBox;
class QPushButton;

namespace plat::ui {
class CIPAddressCtrl;
}

class CNetworkPage final : public CConfigPage {
public:
    enum ControlId {
        IDC_ADVANCED = 3,
        IDC_SMTP_SETTINGS = 1036,
        IDC_USE_DHCP = 1201,
        IDC_DOMAIN = 1202,
        IDC_ADDRESS_CONTROL = 1221,
        IDC_CAPTION_FIRST = 1398,  // to 1403
        IDC_DISABLED_NOTE = 1406,
    };
    // The addresses in the order they are checked.
    enum Address { kPrimaryServer, kSecondaryServer, kIpAddress, kNetMask, kGateway, kAddressCount };

    explicit CNetworkPage(CConfigSheet& sheet);

    void LoadFromImage() override;
    bool Validate() override;
    bool OnOK() override;
    std::optional<ConfigSection> Section() const override { return ConfigSection::Network; }
    QString WriteErrorTitle() const override { return QStringLiteral("Network Configuration"); }
    void OnSetActive() override;
    void RefreshEnables() override { UpdateEnables(); }

    void UpdateEnables();
    void OnSmtpSettings();
    void OnAdvanced();

    // The control id of an address's segment (0 to 3).
    static int SegmentId(Address address, int segment);

private:
    std::uint32_t& ImageAddress(Address address);

    std::array<std::array<QLineEdit*, 4>, kAddressCount> m_Segments{};
    QLineEdit* m_Domain;
    QCheckBox* m_UseDhcp;
    plat::ui::CIPAddressCtrl* m_AddressControl;
    QPushButton* m_SmtpButton;
    QLabel* m_DisabledNote;
    std::array<QLabel*, 6> m_Captions{};
};
