/*
 * Edits the logger's five addresses and its domain name, working on the sheet's shared
 * ConfigImage. LoadFromImage splits each 32-bit address into four decimal fields, and OnOK checks
 * the fields and packs them back. OnOK writes to the image only after its last check, so a refused
 * field leaves the image as it was. OnSetActive copies the sheet's live Ethernet choice into the
 * image before UpdateEnables reads it there. The SMTP and advanced dialogs write to the same image
 * as soon as they are accepted, without waiting for OnOK.
 */
#include "NetworkPage.h"

#include "AdvancedNetworkDialog.h"
#include "ConfigFields.h"
#include "ConfigSheet.h"
#include "LoggerTextEdit.h"
#include "NumberEdit.h"
#include "RangeChecks.h"
#include "SmtpSettingsDialog.h"

#include "plat/ui/ControlId.h"
#include "plat/ui/IPAddressCtrl.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtEndian>

#include <cstring>

using plat::ui::withControlId;

namespace {

// One address's row: the ids of its four fields, its caption and the name its range check uses.
// kRows must keep the order of the Address enum, whose value is the index. kShownOrder may differ,
// but has to list each address once, as the constructor makes fields only for the rows it names.
struct AddressRow {
    int ids[4];
    const char* caption;
    int captionId;
    const char* checkName;  // of the range check
};

// Indexed by CNetworkPage::Address.
constexpr AddressRow kRows[] = {
    {{1192, 1193, 1194, 1195}, "Primary DNS Server:", 1401, "Primary Server segment"},
    {{1196, 1197, 1198, 1199}, "Secondary DNS Server:", 1402, "Secondary Server segment"},
    {{1188, 1189, 1190, 1191}, "IP Address:", 1398, "IP Address segment"},
    {{1200, 1204, 1205, 1206}, "Subnet Mask:", 1399, "Net Mask segment"},
    {{1207, 1208, 1209, 1210}, "Default Gateway:", 1400, "Gateway segment"},
};
// The rows as the page shows them.
constexpr CNetworkPage::Address kShownOrder[] = {CNetworkPage::kIpAddress, CNetworkPage::kNetMask,
                                                 CNetworkPage::kGateway, CNetworkPage::kPrimaryServer,
                                                 CNetworkPage::kSecondaryServer};
constexpr int kDomainCaptionId = 1403;

}  // namespace

int CNetworkPage::SegmentId(Address address, int segment)
{
    return kRows[address].ids[segment];
}

CNetworkPage::CNetworkPage(CConfigSheet& sheet) : CConfigPage(sheet, 348, QStringLiteral("Network"))
{
    auto* grid = new QGridLayout;
    int row = 0;
    for (Address address : kShownOrder) {
        const AddressRow& shown = kRows[address];
        auto* caption = withControlId(new QLabel(QString::fromLatin1(shown.caption), this), shown.captionId);
        // Caption ids 1398 to 1403 map to slots 0 to 5, so the subnet mask's 1399 goes to slot 1.
        // UpdateEnables follows all six pointers untested, so each slot must be filled here or by
        // the domain caption.
        m_Captions[static_cast<std::size_t>(shown.captionId - IDC_CAPTION_FIRST)] = caption;
        grid->addWidget(caption, row, 0);
        auto* segments = new QHBoxLayout;
        for (int i = 0; i < 4; ++i) {
            auto* segment = withControlId(new QLineEdit(this), shown.ids[i]);
            GuardNumberEdit(segment, NumberForm::Whole, 3);
            segment->setAlignment(Qt::AlignRight);
            segment->setFixedWidth(segment->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 8);
            m_Segments[address][static_cast<std::size_t>(i)] = segment;
            segments->addWidget(segment);
            if (i < 3)
                segments->addWidget(new QLabel(QStringLiteral("."), this));
        }
        segments->addStretch();
        grid->addLayout(segments, row++, 1);
    }
    auto* domainCaption = withControlId(new QLabel(QStringLiteral("Domain:"), this), kDomainCaptionId);
    m_Captions[static_cast<std::size_t>(kDomainCaptionId - IDC_CAPTION_FIRST)] = domainCaption;
    m_Domain = withControlId(new QLineEdit(this), IDC_DOMAIN);
    LimitLoggerText(m_Domain, static_cast<int>(ConfigTypedChars(kItemDomainName)));
    grid->addWidget(domainCaption, row, 0);
    grid->addWidget(m_Domain, row++, 1);

    // Bound to the image's DHCP flag, never shown.
    m_UseDhcp = withControlId(new QCheckBox(QStringLiteral("DHCP"), this), IDC_USE_DHCP);
    m_UseDhcp->hide();
    m_AddressControl = withControlId(new plat::ui::CIPAddressCtrl(this), IDC_ADDRESS_CONTROL);
    m_AddressControl->setEnabled(false);
    m_AddressControl->hide();

    m_DisabledNote = withControlId(new QLabel(QStringLiteral("Disabled on Communication Tab"), this),
                                   IDC_DISABLED_NOTE);
    QFont bold = m_DisabledNote->font();
    bold.setBold(true);
    m_DisabledNote->setFont(bold);

    m_SmtpButton = withControlId(new QPushButton(QStringLiteral("SMTP (Email) Settings..."), this), IDC_SMTP_SETTINGS);
    connect(m_SmtpButton, &QPushButton::clicked, this, [this] { OnSmtpSettings(); });
    auto* advanced =
        withControlId(new QPushButton(QStringLiteral("Advanced Network Settings..."), this), IDC_ADVANCED);
    connect(advanced, &QPushButton::clicked, this, [this] { OnAdvanced(); });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_SmtpButton);
    buttons->addWidget(advanced);
    buttons->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_DisabledNote);
    layout->addLayout(grid);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    layout->addStretch();

    LoadFromImage();
    UpdateEnables();
}

// Gives a reference into the image, so LoadFromImage reads and OnOK writes through the same
// mapping. kAddressCount is a count, not an address; passing it would give the gateway.
std::uint32_t& CNetworkPage::ImageAddress(Address address)
{
    ConfigImage& image = Image();
    switch (address) {
    case kPrimaryServer: return image.primaryServer;
    case kSecondaryServer: return image.secondaryServer;
    case kIpAddress: return image.IPaddress;
    case kNetMask: return image.netMask;
    case kGateway:
    case kAddressCount: break;
    }
    return image.defaultGateway;
}

void CNetworkPage::LoadFromImage()
{
    const ConfigImage& image = Image();
    SetLoggerText(m_Domain, image.Text(kItemDomainName));
    m_UseDhcp->setChecked(image.useDHCP != 0);
    for (int a = 0; a < kAddressCount; ++a) {
        // The highest byte is the first segment: 0xC0A8010A is shifted by 24, 16, 8 and 0 and
        // shows as 192, 168, 1 and 10.
        const std::uint32_t value = ImageAddress(static_cast<Address>(a));
        for (int i = 0; i < 4; ++i)
            SetNumberField(m_Segments[a][static_cast<std::size_t>(i)], (value >> (24 - 8 * i)) & 0xFF);
    }
}

// The image's Ethernet flag has to be set first, because UpdateEnables decides from it. A live
// value other than 1 counts as off. The reload then replaces what the fields held with the image's
// values.
void CNetworkPage::OnSetActive()
{
    Image().enableEthernet = Sheet().liveEthernet == 1 ? 1 : 0;
    UpdateEnables();
    LoadFromImage();
}

void CNetworkPage::UpdateEnables()
{
    const bool on = Image().enableEthernet != 0;
    m_DisabledNote->setVisible(!on);
    m_SmtpButton->setEnabled(on);
    m_UseDhcp->setEnabled(on);
    for (const auto& segments : m_Segments)
        for (QLineEdit* segment : segments)
            segment->setEnabled(on);
    m_Domain->setEnabled(on);
    for (QLabel* caption : m_Captions)
        caption->setEnabled(on);
    m_AddressControl->setEnabled(on);
}

// Checks all four segments of an address before giving up, but does not go on to the next address
// after a failure. Segments count from 1 in the name, as in "Gateway segment 3".
bool CNetworkPage::Validate()
{
    for (int a = 0; a < kAddressCount; ++a) {
        bool failed = false;
        for (int i = 0; i < 4; ++i) {
            QLineEdit* segment = m_Segments[a][static_cast<std::size_t>(i)];
            const QString name = QStringLiteral("%1 %2").arg(QString::fromLatin1(kRows[a].checkName)).arg(i + 1);
            if (!ReadWholeField(segment->text(), 0, 255, ConfigurationRange(name, NoNumberWords::Range), this)) {
                // A refused segment becomes 0, which is in range, so the next attempt does not
                // stop at it again.
                segment->setText(QStringLiteral("0"));
                failed = true;
            }
        }
        if (failed)
            return false;
    }
    return true;
}

bool CNetworkPage::OnOK()
{
    if (!Validate())
        return false;
    const std::optional<LoggerText> domain = TypedLoggerText(m_Domain->text(), m_Domain);
    if (!domain)
        return false;
    StoreText(kItemDomainName, *domain, QStringLiteral("Domain"));
    ConfigImage& image = Image();
    // The hidden DHCP box is not read back: a commit that passes its checks clears the flag
    // whatever the box shows.
    image.useDHCP = 0;
    for (int a = 0; a < kAddressCount; ++a) {
        // Builds the address from the highest byte down, the reverse of LoadFromImage: 10, 0, 0, 1
        // grows as 0x0A, 0x0A00, 0x0A0000, 0x0A000001.
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value = value << 8 |
                    static_cast<std::uint32_t>(
                        ReadWholeText(m_Segments[a][static_cast<std::size_t>(i)]->text(), 0, 255).value_or(0));
        ImageAddress(static_cast<Address>(a)) = value;
    }
    return true;
}

// Gives the dialog the image's mail settings and writes them back only after OK, so Cancel leaves
// the image alone. The page's own fields are not committed here.
void CNetworkPage::OnSmtpSettings()
{
    ConfigImage& image = Image();
    CSmtpSettingsDialog dialog(this);
    dialog.m_Server = image.Text(kItemSmtpServer);
    dialog.m_Port = image.port;
    // Item 6's u16 goes little-endian, as the logger has always been sent it.
    dialog.m_Authentication = qFromLittleEndian<std::uint16_t>(image.smtpAuth) != 0;
    dialog.m_UserName = image.SmtpUserName();
    dialog.m_Password = image.SmtpPassword();
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The flag takes two bytes, low byte first: on is 01 00 and off is 00 00.
    qToLittleEndian<std::uint16_t>(dialog.m_Authentication ? 1 : 0, image.smtpAuth);
    image.SetSmtpPassword(dialog.m_Password);
    image.SetSmtpUserName(dialog.m_UserName);
    StoreText(kItemSmtpServer, dialog.m_Server, QStringLiteral("SMTP Server"));
    image.port = static_cast<std::uint16_t>(dialog.m_Port);
}

void CNetworkPage::OnAdvanced()
{
    ConfigImage& image = Image();
    CAdvancedNetworkDialog dialog(this);
    // Slot 1 holds the TCP port and slot 0 the HTTP port; the write-back after OK has to use the
    // same slots, or the two would change places.
    dialog.m_TcpPort = image.ports[1];
    dialog.m_HttpPort = image.ports[0];
    dialog.m_EnableHttpServer = image.enableHttpServer != 0;
    if (dialog.exec() != QDialog::Accepted)
        return;
    image.ports[1] = static_cast<std::uint16_t>(dialog.m_TcpPort);
    image.ports[0] = static_cast<std::uint16_t>(dialog.m_HttpPort);
    image.enableHttpServer = dialog.m_EnableHttpServer ? 1 : 0;
}
