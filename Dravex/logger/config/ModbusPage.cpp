/*
 * Edits the Modbus block of the sheet's configuration image: role and serial settings, the TCP
 * port and two address lists. Loading unpacks the block into the controls and into m_Allowed and
 * m_Priority; SaveToConfiguration packs them back through a staged copy that is checked first.
 * Some controls write their flag into the block at once, the rest wait for that save. One tree
 * shows whichever list the current tab calls for, with m_TreeMode recording which, so its values
 * have to be taken before it is rebuilt. Until the page is first opened nothing is loaded and
 * nothing is offered for saving.
 */
#include "ModbusPage.h"

#include "ConfigFields.h"
#include "ConfigSheet.h"
#include "NumberEdit.h"
#include "PictureBitmaps.h"
#include "RangeChecks.h"

#include "plat/ui/ControlId.h"
#include "plat/ui/MessageBox.h"
#include "plat/ui/TreeOptionsCtrl.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QVBoxLayout>
#include <QtEndian>

#include <algorithm>
#include <limits>

using plat::ui::withControlId;
using plat::ui::Buttons;
using plat::ui::Icon;

namespace {

constexpr int kAddressPicture = 498;
constexpr std::uint32_t kNewMask = 0x00FFFFFF;  // 255.255.255.0, network order
// All 32 bits count, so an entry with this mask stands for one single address.
constexpr std::uint32_t kFullMask = 0xFFFFFFFF;
// The position in this array is the parity code in the flags word and the id of the radio button,
// so the order is part of the stored format.
constexpr const char* kParityTexts[] = {"No Parity, 1 Stop Bit", "No Parity, 2 Stop Bits", "Even Parity, 1 Stop Bit",
                                        "Odd Parity, 1 Stop Bit"};

// The tree's one picture, centred in its 20-pixel cell.
QImage AddressStrip()
{
    QImage strip(plat::ui::CTreeOptionsCtrl::kImageWidth, plat::ui::CTreeOptionsCtrl::kImageWidth,
                 QImage::Format_ARGB32_Premultiplied);
    strip.fill(QColor(255, 0, 255));
    QPainter painter(&strip);
    const QSize size = PictureBitmapSize(kAddressPicture);
    DrawPictureBitmap(painter, kAddressPicture, QRect(QPoint(1, 1), size));
    return strip;
}

// A decimal field: empty is 0; a text that is no number, or past 32 bits,
// is the largest number, which every range refuses.
std::uint32_t FieldNumber(const QLineEdit* edit)
{
    // Doubles as the mark for an unreadable text. A number such as 70000 comes back as it is,
    // while 5000000000 is past 4294967295 and comes back as 4294967295; the range checks in
    // StorePage deal with both.
    constexpr std::uint32_t kLargest = std::numeric_limits<std::uint32_t>::max();
    if (edit->text().trimmed().isEmpty())
        return 0;
    std::int64_t value = 0;
    if (PlaceWholeText(edit->text(), 0, kLargest, &value) != WholeTextPlace::Within)
        return kLargest;
    return static_cast<std::uint32_t>(value);
}

QLineEdit* DigitsEdit(QWidget* parent, int id, int maxChars)
{
    auto* edit = withControlId(new QLineEdit(parent), id);
    GuardNumberEdit(edit, NumberForm::Whole, maxChars);
    // The width fits six digits whatever maxChars is, so the fields line up.
    edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 12);
    return edit;
}

void Warn(QWidget* page, const char* text, const char* title)
{
    plat::ui::messageBox(QString::fromLatin1(text), QString::fromLatin1(title), Buttons::Ok, Icon::Warning, page);
}

}  // namespace

// Builds the controls without reading the image: the tab bar stays empty and the fields unfilled
// until the first OnSetActive. The lists start with zero addresses under the /24 mask, so they
// hold defined values before that load.
CModbusPage::CModbusPage(CConfigSheet& sheet) : CConfigPage(sheet, 529, QStringLiteral("Modbus"))
{
    for (AllowedAddress& entry : m_Allowed)
        entry = {0, kNewMask};
    for (AllowedAddress& entry : m_Priority)
        entry = {0, kNewMask};

    m_Tabs = withControlId(new QTabBar(this), IDC_TABS);
    m_Tabs->setExpanding(false);
    m_Settings = new QWidget(this);
    m_Tree = withControlId(new plat::ui::CTreeOptionsCtrl(this), IDC_ADDRESS_TREE);
    m_Tree->SetImageStrip(AddressStrip());
    m_Tree->hide();

    auto* roles = withControlId(new QGroupBox(QStringLiteral("Modbus Type and Tallisor Function"), m_Settings),
                                IDC_ROLE_GROUP);
    m_Master = withControlId(new QCheckBox(QStringLiteral("Modbus RTU Master role"), roles), IDC_RTU_MASTER);
    m_Slave = withControlId(new QCheckBox(QStringLiteral(" Modbus RTU Slave role"), roles), IDC_RTU_SLAVE);
    m_TcpServer = withControlId(new QCheckBox(QStringLiteral("Modbus TCP Server role"), roles), IDC_TCP_SERVER);
    m_TimeoutLabel = withControlId(new QLabel(QStringLiteral("Response Timeout:"), roles), IDC_TIMEOUT_LABEL);
    m_Timeout = DigitsEdit(roles, IDC_RESPONSE_TIMEOUT, 5);
    m_TimeoutUnits =
        withControlId(new QLabel(QStringLiteral("10ths of seconds. (Default = 1)"), roles), IDC_TIMEOUT_UNITS);
    m_DelayLabel = withControlId(new QLabel(QStringLiteral("Inter-Message Delay Multiplier  (1-8)"), roles),
                                 IDC_DELAY_LABEL);
    m_Delay = DigitsEdit(roles, IDC_DELAY, 5);
    m_DelayDefault = withControlId(new QLabel(QStringLiteral(" (Default = 4)"), roles), IDC_DELAY_DEFAULT);
    m_Swapped = withControlId(new QCheckBox(QStringLiteral("Swapped Data Register Order"), roles), IDC_SWAPPED);
    auto* roleRows = new QGridLayout(roles);
    roleRows->addWidget(m_Master, 0, 0, 1, 3);
    roleRows->addWidget(m_Slave, 1, 0, 1, 3);
    roleRows->addWidget(m_TcpServer, 2, 0, 1, 3);
    roleRows->addWidget(m_TimeoutLabel, 3, 0);
    roleRows->addWidget(m_Timeout, 3, 1);
    roleRows->addWidget(m_TimeoutUnits, 3, 2);
    roleRows->addWidget(m_DelayLabel, 4, 0);
    roleRows->addWidget(m_Delay, 4, 1);
    roleRows->addWidget(m_DelayDefault, 4, 2);
    roleRows->addWidget(m_Swapped, 5, 0, 1, 3);
    roleRows->setColumnStretch(2, 1);

    m_TcpGroup =
        withControlId(new QGroupBox(QStringLiteral("Modbus TCP (Ethernet) Settings"), m_Settings), IDC_TCP_GROUP);
    m_PortLabel = withControlId(new QLabel(QStringLiteral("Logger TCP Port:"), m_TcpGroup), IDC_PORT_LABEL);
    m_Port = DigitsEdit(m_TcpGroup, IDC_PORT, 5);
    m_DefaultPort = withControlId(new QPushButton(QStringLiteral("Default"), m_TcpGroup), IDC_DEFAULT_PORT);
    m_FilterClients =
        withControlId(new QCheckBox(QStringLiteral("Filter Client Addresses"), m_TcpGroup), IDC_FILTER_CLIENTS);
    m_UseSubnetMasks =
        withControlId(new QCheckBox(QStringLiteral("Use Subnet Masks"), m_TcpGroup), IDC_USE_SUBNET_MASKS);
    auto* tcpRows = new QGridLayout(m_TcpGroup);
    tcpRows->addWidget(m_PortLabel, 0, 0);
    tcpRows->addWidget(m_Port, 0, 1);
    tcpRows->addWidget(m_DefaultPort, 0, 2);
    tcpRows->addWidget(m_FilterClients, 1, 0, 1, 3);
    tcpRows->addWidget(m_UseSubnetMasks, 2, 0, 1, 3);
    tcpRows->setColumnStretch(3, 1);
    tcpRows->setRowStretch(3, 1);

    auto* rtu = withControlId(new QGroupBox(QStringLiteral("Modbus RTU (Serial) Settings"), m_Settings),
                              IDC_RTU_GROUP);
    m_BitRateLabel = withControlId(new QLabel(QStringLiteral("Bitrate:"), rtu), IDC_BIT_RATE_LABEL);
    m_BitRate = withControlId(new QComboBox(rtu), IDC_BIT_RATE);
    // The position in the list is the code stored in the flags word, so kBitRates has to keep the
    // order of those codes.
    for (std::uint16_t rate : modbus::kBitRates)
        m_BitRate->addItem(QStringLiteral("%1 Baud").arg(rate));
    m_LoggerAddressLabel =
        withControlId(new QLabel(QStringLiteral("Logger Modbus Address:"), rtu), IDC_LOGGER_ADDRESS_LABEL);
    m_LoggerAddress = DigitsEdit(rtu, IDC_LOGGER_ADDRESS, 3);
    m_Parity = new QButtonGroup(this);
    auto* rtuRows = new QGridLayout(rtu);
    rtuRows->addWidget(m_BitRateLabel, 0, 0);
    rtuRows->addWidget(m_BitRate, 0, 1);
    rtuRows->addWidget(m_LoggerAddressLabel, 1, 0);
    rtuRows->addWidget(m_LoggerAddress, 1, 1);
    for (int i = 0; i < 4; ++i) {
        auto* radio = withControlId(new QRadioButton(QString::fromLatin1(kParityTexts[i]), rtu), IDC_PARITY_FIRST + i);
        // The id is the parity code. FillControls finds the button by it and SaveToConfiguration
        // reads it back with checkedId.
        m_Parity->addButton(radio, i);
        rtuRows->addWidget(radio, 2 + i, 0, 1, 2);
    }
    rtuRows->setColumnStretch(2, 1);

    auto* settingsRows = new QGridLayout(m_Settings);
    settingsRows->setContentsMargins(0, 0, 0, 0);
    settingsRows->addWidget(roles, 0, 0, 1, 2);
    settingsRows->addWidget(m_TcpGroup, 1, 0);
    settingsRows->addWidget(rtu, 1, 1);
    settingsRows->setRowStretch(2, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_Tabs);
    layout->addWidget(m_Settings, 1);
    layout->addWidget(m_Tree, 1);

    // currentChanged also fires when code changes the tabs, which is why RebuildTabs blocks the
    // bar's signals. The check boxes use clicked, which setChecked does not emit, so filling the
    // page does not run their handlers.
    connect(m_Tabs, &QTabBar::currentChanged, this, [this](int tab) { OnTabChanged(tab); });
    connect(m_Master, &QCheckBox::clicked, this, [this] { OnRtuRole(m_Master, m_Slave); });
    connect(m_Slave, &QCheckBox::clicked, this, [this] { OnRtuRole(m_Slave, m_Master); });
    connect(m_TcpServer, &QCheckBox::clicked, this, [this] { UpdateEnables(); });
    // The stored flag has the opposite sense: a ticked box clears kNotSwapped. It goes into the
    // block at once and is not among the values SaveToConfiguration gathers.
    connect(m_Swapped, &QCheckBox::clicked, this, [this](bool checked) {
        const std::uint16_t flags = FlagsA() & static_cast<std::uint16_t>(~modbus::kNotSwapped);
        SetFlagsA(checked ? flags : flags | modbus::kNotSwapped);
    });
    // activated comes from the user's choice and not from setCurrentIndex, so FillControls does
    // not write back. The index is shifted into its place and masked, which keeps it out of the
    // neighbouring flags.
    connect(m_BitRate, &QComboBox::activated, this, [this](int index) {
        const std::uint16_t flags = FlagsA() & static_cast<std::uint16_t>(~modbus::kBitRateMask);
        SetFlagsA(flags | static_cast<std::uint16_t>((index << modbus::kBitRateShift) & modbus::kBitRateMask));
    });
    connect(m_DefaultPort, &QPushButton::clicked, this, [this] {
        // The block and the field are set together, so the next save finds the port unchanged.
        modbus::SetWord(Image().modbus, modbus::kPortOffset, modbus::kDefaultPort);
        SetNumberField(m_Port, modbus::kDefaultPort);
    });
    connect(m_FilterClients, &QCheckBox::clicked, this, [this] { OnFilterClients(); });
    connect(m_UseSubnetMasks, &QCheckBox::clicked, this, [this] { OnUseSubnetMasks(); });
}

// Points into the image itself: a write through it changes the configuration at once, without the
// checks of SaveToConfiguration.
std::uint8_t* CModbusPage::Block()
{
    return Image().modbus;
}

// Read from the block each time and not kept in a member, because the handlers, a save and a new
// load all change the word there.
std::uint16_t CModbusPage::FlagsA()
{
    return modbus::Word(Image().modbus, modbus::kFlagsAOffset);
}

void CModbusPage::SetFlagsA(std::uint16_t flags)
{
    modbus::SetWord(Image().modbus, modbus::kFlagsAOffset, flags);
}

// Gives access to the entry itself, so a change made through the pointer needs no TakeTreeValues.
// An index past the end gives null.
AllowedAddress* CModbusPage::AllowedAddressAt(std::uint32_t index)
{
    return index < m_Allowed.size() ? &m_Allowed[index] : nullptr;
}

// Called for a new image; before the first opening it does nothing, as OnSetActive will load then.
// The lists come first, then the tabs, which depend on the filter flag, then the controls. The
// tree is built again last, because RebuildTabs may have changed which list it should show.
void CModbusPage::LoadFromImage()
{
    if (!m_Opened)
        return;
    LoadFromConfiguration();
    RebuildTabs();
    FillControls();
    RebuildTree();
}

void CModbusPage::LoadFromConfiguration()
{
    modbus::LoadAllowed(Image().modbus, m_Allowed);
    modbus::LoadPriority(Image().modbus, m_Priority);
    SetNumberField(m_Port, modbus::ShownPort(Image().modbus));
    m_UseSubnetMasks->setChecked(FlagsA() & modbus::kSubnetMasks);
    RebuildTree();
}

// A page that was not opened has controls that were not filled from the image, so it names no
// section.
std::optional<ConfigSection> CModbusPage::Section() const
{
    if (!m_Opened)
        return std::nullopt;
    return ConfigSection::Modbus;
}

void CModbusPage::OnSetActive()
{
    if (!m_Opened) {
        // Set before LoadFromImage, which returns at once while it is false.
        m_Opened = true;
        LoadFromImage();
        return;
    }
    // Later openings keep the tabs and the lists, but the fields are filled from the block again.
    // A number that was refused on leaving is therefore replaced by the stored one.
    FillControls();
    RebuildTree();
}

// Leaving is allowed even when the save is refused: the user has been told by then and the block
// is unchanged.
bool CModbusPage::OnKillActive()
{
    SaveToConfiguration();
    return true;
}

// Unpacks the two flag words into the controls. It reads the block alone, so text typed but not
// saved is overwritten.
void CModbusPage::FillControls()
{
    const std::uint16_t a = FlagsA();
    const std::uint16_t b = modbus::Word(Image().modbus, modbus::kFlagsBOffset);
    SetNumberField(m_Port, modbus::ShownPort(Image().modbus));
    m_UseSubnetMasks->setChecked(a & modbus::kSubnetMasks);
    m_FilterClients->setChecked(a & modbus::kFilterClients);
    m_Swapped->setChecked(!(a & modbus::kNotSwapped));
    SetNumberField(m_LoggerAddress, a & modbus::kLoggerAddressMask);
    // Stored as one less than shown, so that 1 to 8 fit the codes 0 to 7: a stored 3 appears as 4.
    SetNumberField(m_Delay, ((b & modbus::kDelayMask) >> modbus::kDelayShift) + 1);
    SetNumberField(m_Timeout, b & modbus::kTimeoutMask);
    m_Master->setChecked(b & modbus::kRtuMaster);
    m_Slave->setChecked(b & modbus::kRtuSlave);
    m_TcpServer->setChecked(b & modbus::kTcpServer);
    m_BitRate->setCurrentIndex((a & modbus::kBitRateMask) >> modbus::kBitRateShift);
    // The code has to be one of the ids 0 to 3 given in the constructor; button() returns null for
    // another id.
    m_Parity->button((a & modbus::kParityMask) >> modbus::kParityShift)->setChecked(true);
    // Comes last because it works from the check boxes set above.
    UpdateEnables();
}

// Derives what can be edited from the role boxes alone. A disabled field keeps its text, and
// SaveToConfiguration still reads it.
void CModbusPage::UpdateEnables()
{
    const bool master = m_Master->isChecked();
    const bool rtu = master || m_Slave->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{m_BitRateLabel, m_BitRate, m_LoggerAddressLabel,
                                                      m_LoggerAddress})
        w->setEnabled(rtu);
    for (QAbstractButton* radio : m_Parity->buttons())
        radio->setEnabled(rtu);
    // Only a master times its requests.
    for (QWidget* w : std::initializer_list<QWidget*>{m_TimeoutLabel, m_Timeout, m_TimeoutUnits, m_DelayLabel,
                                                      m_Delay, m_DelayDefault})
        w->setEnabled(master);
    const bool tcp = m_TcpServer->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{m_PortLabel, m_Port, m_DefaultPort, m_FilterClients})
        w->setEnabled(tcp);
    // Masks belong to the client filter, which itself needs the TCP server, so both have to be on.
    m_UseSubnetMasks->setEnabled(tcp && m_FilterClients->isChecked());
    m_Swapped->setEnabled(m_Slave->isChecked() || tcp);
}

// Keeps master and slave from being ticked together by undoing the new tick, so the role chosen
// earlier stays. The roles reach the block with the next save, not here.
void CModbusPage::OnRtuRole(QCheckBox* clicked, QCheckBox* other)
{
    if (clicked->isChecked() && other->isChecked()) {
        plat::ui::messageBox(QStringLiteral("MODBUS RTU Slave and Server can not both be enabled at the same time. "
                                            "Please choose only one."),
                             QString(), Buttons::Ok, Icon::Warning, this);
        clicked->setChecked(false);
    }
    UpdateEnables();
}

void CModbusPage::OnFilterClients()
{
    const bool on = m_FilterClients->isChecked();
    const std::uint16_t flags = FlagsA() & static_cast<std::uint16_t>(~modbus::kFilterClients);
    // Written before the tabs change, since ContentOf uses this flag to tell what tab 1 shows.
    SetFlagsA(on ? flags | modbus::kFilterClients : flags);
    if (on)
        m_Tabs->insertTab(1, QStringLiteral("Allowed Addresses"));
    else if (m_Tabs->count() > 2)
        m_Tabs->removeTab(1);
    UpdateEnables();
    update();
}

void CModbusPage::OnUseSubnetMasks()
{
    // The box has already changed when clicked arrives, so this is the new state, and any answer
    // but Yes has to turn it back.
    const bool on = m_UseSubnetMasks->isChecked();
    const plat::ui::Answer answer =
        plat::ui::messageBox(QStringLiteral("Changing the state of this checkbox will clear\nall address "
                                            "settings.\n\nAre you sure you want to continue?"),
                             QStringLiteral("Subnet Mask Change Confirmation"), Buttons::YesNoCancel, Icon::Warning,
                             this);
    if (answer != plat::ui::Answer::Yes) {
        m_UseSubnetMasks->setChecked(!on);
        return;
    }
    m_Tree->SelectItem(nullptr);
    const std::uint16_t flags = FlagsA() & static_cast<std::uint16_t>(~modbus::kSubnetMasks);
    SetFlagsA(on ? flags | modbus::kSubnetMasks : flags);
    // Entries made under the other setting are not carried over: addresses go to 0 with a full
    // mask. The flag is in the block already, whereas the emptied list gets there with the next
    // save.
    for (AllowedAddress& entry : m_Allowed)
        entry = {0, kFullMask};
    RebuildTree();
}

CModbusPage::Content CModbusPage::ContentOf(int tab)
{
    // Also covers -1, which a tab bar without tabs reports.
    if (tab <= 0)
        return Content::Settings;
    // Without filtering there is no address table: tab 1 is the priority tab.
    if (tab == 1 && (FlagsA() & modbus::kFilterClients))
        return Content::Allowed;
    return Content::Priority;
}

void CModbusPage::RebuildTabs()
{
    // Without this, removing and adding tabs would run OnTabChanged, whose save would write the
    // fields, not yet filled from a newly loaded block, over that block.
    const QSignalBlocker quiet(m_Tabs);
    while (m_Tabs->count() > 0)
        m_Tabs->removeTab(0);
    m_Tabs->addTab(QStringLiteral("Settings"));
    if (FlagsA() & modbus::kFilterClients)
        m_Tabs->addTab(QStringLiteral("Address Table"));
    m_Tabs->addTab(QStringLiteral("Priority Addresses"));
    m_Tabs->setCurrentIndex(0);
    m_Settings->show();
    m_Tree->hide();
}

// The order is essential: the save takes the tree's values while m_TreeMode still names the list
// of the tab being left, and only then is the tree filled for the new tab.
void CModbusPage::OnTabChanged(int tab)
{
    const bool settings = tab <= 0;
    m_Settings->setVisible(settings);
    m_Tree->setVisible(!settings);
    m_Tree->SelectItem(nullptr);
    SaveToConfiguration();
    // A successful save has rebuilt the tree, but a refused one returns without doing so, and the
    // tree would still show the old tab's list.
    RebuildTree();
}

// Fills the tree from m_Allowed or m_Priority and sets m_TreeMode to match. Edits still in the
// tree are lost here, so callers take them over or replace the lists first.
void CModbusPage::RebuildTree()
{
    m_Tree->DeleteAllItems();
    // Behind the settings tab the tree holds the allowed list.
    const Content content = ContentOf(m_Tabs->currentIndex());
    if (content == Content::Priority) {
        m_TreeMode = kPriorityAddresses;
        for (int i = 0; i < modbus::kPriorityCount; ++i) {
            plat::ui::HTREEITEM item = m_Tree->InsertItem(QString(), 0);
            m_Tree->SetItemLabel(item, QStringLiteral("Priority %1  ").arg(i + 1));
            // The lists hold addresses in network order, the tree takes them in host order: the
            // bytes 192, 168, 1, 1 become 0xC0A80101. TakeTreeValues converts back.
            m_Tree->AddIPAddress(item, "CTreeOptionsIPAddressCtrl", qFromBigEndian(m_Priority[i].address));
        }
        return;
    }
    const bool masks = FlagsA() & modbus::kSubnetMasks;
    m_TreeMode = masks ? kMaskedAddresses : kAllowedAddresses;
    // The two forms of the list have their own lengths, so switching masks on or off changes how
    // many rows there are.
    const int count = masks ? modbus::kMaskedCount : modbus::kAllowedCount;
    for (int i = 0; i < count; ++i) {
        const AllowedAddress& entry = m_Allowed[static_cast<std::size_t>(i)];
        plat::ui::HTREEITEM item = m_Tree->InsertItem(QString(), 0);
        m_Tree->SetItemLabel(item, QStringLiteral("Address %1  ").arg(i + 1));
        if (masks) {
            // The row's index into m_Allowed, in the form AllowedAddressAt takes.
            m_Tree->SetItemData(item, static_cast<std::uint32_t>(i));
            m_Tree->AddBrowseButton(item, "CIPAddressButton");
            m_Tree->SetItemText(item,
                                CIPAddressButton::EntryText(qFromBigEndian(entry.address), qFromBigEndian(entry.mask)));
        } else {
            m_Tree->AddIPAddress(item, "CTreeOptionsIPAddressCtrl", qFromBigEndian(entry.address));
        }
    }
}

// Copies the addresses shown in the tree into the list m_TreeMode names. The masks are left as
// they are. It works behind the settings tab too, where the tree holds the allowed list.
void CModbusPage::TakeTreeValues()
{
    m_Tree->SelectItem(nullptr);
    if (m_TreeMode == kMaskedAddresses)
        return;  // the browse dialog stored them already
    const int count = m_Tree->topLevelItemCount();
    for (int i = 0; i < count; ++i) {
        const std::uint32_t address = qToBigEndian(m_Tree->GetIPAddress(m_Tree->topLevelItem(i)));
        // The index is checked against the length of the list being written, so additional rows
        // would be ignored.
        if (m_TreeMode == kPriorityAddresses && i < modbus::kPriorityCount)
            m_Priority[static_cast<std::size_t>(i)].address = address;
        else if (m_TreeMode == kAllowedAddresses && i < modbus::kAllowedCount)
            m_Allowed[static_cast<std::size_t>(i)].address = address;
    }
}

// Returns true when the block holds what the page shows, whether it was written now or matched
// already. On a refusal the user is told, false is returned and the block keeps its old bytes.
bool CModbusPage::SaveToConfiguration()
{
    // Has to come first: the comparison below and the staged lists both use m_Allowed and
    // m_Priority.
    TakeTreeValues();
    modbus::PageValues values;
    values.port = FieldNumber(m_Port);
    values.loggerAddress = FieldNumber(m_LoggerAddress);
    // checkedId is -1 with no button chosen, which becomes code 0.
    values.parity = std::max(0, m_Parity->checkedId());
    values.responseTimeout = FieldNumber(m_Timeout);
    values.delayMultiplier = FieldNumber(m_Delay);
    values.master = m_Master->isChecked();
    values.slave = m_Slave->isChecked();
    values.tcpServer = m_TcpServer->isChecked();

    // A page left as it showed the block leaves the block as the logger
    // gave it, with what the page cannot show or would refuse.
    modbus::AllowedList shownAllowed = m_Allowed;
    const ConfigImage& held = Image();
    // The comparison list starts as a copy of the page's own, so entries that the load leaves
    // untouched compare as equal and do not count as a change.
    modbus::LoadAllowed(held.modbus, shownAllowed);
    modbus::PriorityList shownPriority = m_Priority;
    modbus::LoadPriority(held.modbus, shownPriority);
    // Flags that the handlers wrote directly are in the block already, so they neither count as a
    // change here nor get lost by returning early.
    if (values == modbus::ShownValues(held.modbus) && m_Allowed == shownAllowed && m_Priority == shownPriority) {
        RebuildTree();
        return true;
    }

    // Item 42 and the lists are written only when every check passed.
    std::array<std::uint8_t, modbus::kBlockLength> staged;
    // Starts from the present block, so bytes StorePage does not set keep their values, including
    // the flags written by the handlers.
    std::copy(Block(), Block() + modbus::kBlockLength, staged.begin());
    // Copies as well, so a refusal leaves the page's lists as they were taken from the tree.
    modbus::AllowedList allowed = m_Allowed;
    modbus::PriorityList priority = m_Priority;
    const ConfigImage& image = Image();
    switch (modbus::StorePage(staged, values, image.ports[0], image.ports[1], allowed, priority)) {
    case modbus::StoreFault::None: break;
    case modbus::StoreFault::PortRange:
        // A text FieldNumber could not read arrives as 4294967295, so when it is refused here it
        // is reported as above 65535.
        TellWholeRefusal(WholeTextPlace::Above, 0, 0xFFFF, ConfigurationRange(QStringLiteral("Logger TCP Port")),
                         this);
        return false;
    case modbus::StoreFault::ReservedPort:
        Warn(this, "Ports 80 and 4660 are not valid for selection\n\nPlease select another port.",
             "Invalid Port Selected");
        return false;
    case modbus::StoreFault::HttpPort:
        Warn(this, "The selected port conflicts with the HTTP port\n\nPlease select another port.",
             "Invalid Port Selected");
        return false;
    case modbus::StoreFault::LinkPort:
        Warn(this, "The selected port conflicts with the primary TCP\n\nPlease select another port.",
             "Invalid Port Selected");
        return false;
    case modbus::StoreFault::LoggerAddress:
        Warn(this,
             "The selected Logger Modbus Address is out of range\n\nPlease select an address in the range 1-247.",
             "Invalid Logger Modbus Address Selected");
        return false;
    case modbus::StoreFault::ResponseTimeout:
        TellWholeRefusal(WholeTextPlace::Above, 0, modbus::kTimeoutMask,
                         ConfigurationRange(QStringLiteral("Response Timeout")), this);
        return false;
    case modbus::StoreFault::DelayMultiplier:
        Warn(this, "The selected Transaction Delay Extension must be in the range of 1-8.",
             "Invalid Transaction Delay Extension selected");
        return false;
    }
    // Reached only with StoreFault::None. The block and both lists change together, and the tree
    // is then rebuilt from the lists as StorePage left them.
    std::copy(staged.begin(), staged.end(), Block());
    m_Allowed = allowed;
    m_Priority = priority;
    RebuildTree();
    return true;
}
