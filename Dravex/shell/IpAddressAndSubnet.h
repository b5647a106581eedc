#pragma once
// "Network Address": an IP address and its subnet mask, edited together.
// The caller sets both (most significant byte the first segment), runs the
// dialog and, after OK, takes them back. Help (button or F1) opens its topic.

#include <QDialog>

#include <cstdint>

class CAnimatedPicture;
class QKeyEvent;

namespace plat::ui {
class CIPAddressCtrl;
}

class CIpAddressAndSubnet final : public QDialog {
public:
    enum ControlId {
        IDC_OK = 1,
        IDC_CANCEL = 2,
        IDC_SUBNET_MASK = 1222,
        IDC_IP_ADDRESS = 1484,
        IDC_PICTURE = 1485,
        IDC_HELP = 57670,
    };
    static constexpr int kTemplateId = 531;
    static constexpr int kHelpTopic = 2141;
    static constexpr int kPictureResource = 493;

    explicit CIpAddressAndSubnet(QWidget* parent = nullptr);

    std::uint32_t m_Address = 0;
    std::uint32_t m_Mask = 0;

    int exec() override;
    void accept() override;
    CAnimatedPicture* Picture() const { return m_Picture; }

private:
    void OnHelp();

    plat::ui::CIPAddressCtrl* m_AddressCtrl;
    plat::ui::CIPAddressCtrl* m_MaskCtrl;
    CAnimatedPicture* m_Picture;
};
