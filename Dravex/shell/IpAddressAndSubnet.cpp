/*
 * Edits an address and mask through two public members that serve as both input and output. exec
 * copies them into the controls and accept copies the controls back, so a cancelled dialog leaves
 * the caller's values as they were.
 */
#include "IpAddressAndSubnet.h"

#include "DialogChores.h"
#include "AnimatedPicture.h"
#include "DialogHelpers.h"

#include "plat/ui/ControlId.h"
#include "plat/ui/DialogButtons.h"
#include "plat/ui/IPAddressCtrl.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

using plat::ui::withControlId;

namespace {

const QString kNetworkAddressTitle = QStringLiteral("Network Address");

}  // namespace

CIpAddressAndSubnet::CIpAddressAndSubnet(QWidget* parent) : QDialog(parent)
{
    plat::ui::InstallHelpKey(this, [this] { OnHelp(); });
    setWindowTitle(kNetworkAddressTitle);
    m_AddressCtrl = withControlId(new plat::ui::CIPAddressCtrl(this), IDC_IP_ADDRESS);
    m_MaskCtrl = withControlId(new plat::ui::CIPAddressCtrl(this), IDC_SUBNET_MASK);
    m_Picture = withControlId(new CAnimatedPicture(this), IDC_PICTURE);
    // The picture is sized and drawn only if the resource loads; the dialog works the same without
    // it.
    if (m_Picture->LoadFromResource(QString::number(kPictureResource), QStringLiteral("GIF"))) {
        // Set before drawing, so that the picture is drawn against the dialog's button colour.
        m_Picture->SetBackgroundColor(palette().color(QPalette::Button));
        m_Picture->setFixedSize(m_Picture->GetSize());
        m_Picture->Draw();
    }

    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("IP Address"), this), 0, 0);
    fields->addWidget(m_AddressCtrl, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("Subnet Mask"), this), 1, 0);
    fields->addWidget(m_MaskCtrl, 1, 1);

    // The lambda calls this class's accept, so OK goes through the copy back from the controls.
    const DialogButtons made =
        MakeOkCancelButtons(this, IDC_OK, IDC_CANCEL, [this] { accept(); }, IDC_HELP, [this] { OnHelp(); });
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(made.ok);
    buttons->addWidget(made.cancel);
    buttons->addWidget(made.help);
    buttons->addStretch();

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_Picture, 0, Qt::AlignTop);
    layout->addLayout(fields);
    layout->addSpacing(8);
    layout->addLayout(buttons);
}

int CIpAddressAndSubnet::exec()
{
    // Loaded here rather than in the constructor because the caller sets the members after
    // construction; each new run also starts from their current values.
    m_AddressCtrl->SetAddress(m_Address);
    m_MaskCtrl->SetAddress(m_Mask);
    return QDialog::exec();
}

void CIpAddressAndSubnet::accept()
{
    // Read before the base accept, which ends the modal loop and returns control to the caller.
    m_AddressCtrl->GetAddress(m_Address);
    m_MaskCtrl->GetAddress(m_Mask);
    QDialog::accept();
}

void CIpAddressAndSubnet::OnHelp()
{
    OpenHelpFile(this, kHelpTopic, kNetworkAddressTitle);
}
