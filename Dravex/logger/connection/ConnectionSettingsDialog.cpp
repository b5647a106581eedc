/*
 * Edits one directory entry in place: its name, its connection type and the fields belonging to
 * that type. The constructor builds the controls, OnInitDialog copies the entry into members and
 * from there into the controls, and ShowControlsFor shows the fields of the chosen type. OK goes
 * the other way, from controls to members with range checks and then into the caller's entry. The
 * baud rate box is shared by RS-232, which has a fixed rate, and the modem, whose rate can be
 * chosen, so a flag records which of the two it shows.
 */
#include "ConnectionSettingsDialog.h"

#include "AnimatedPicture.h"
#include "ConnectionIcons.h"
#include "LoggerString.h"
#include "LoggerTextEdit.h"
#include "RangeChecks.h"
#include "UsbPortFinder.h"

#include "plat/ui/ControlId.h"
#include "plat/ui/DataExchange.h"
#include "plat/ui/DialogButtons.h"
#include "plat/ui/MessageBox.h"

#include <QBuffer>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <string>

namespace {

using plat::ui::DataExchange;

using Dlg = CConnectionSettingsDialog;

// The type radios in the order of their values.
constexpr std::array<int, 4> kTypeRadios{Dlg::IDC_RS232, Dlg::IDC_NETWORK, Dlg::IDC_USB, Dlg::IDC_MODEM};

// Device list columns, and what each row keeps besides its texts.
enum { kColumnLogger, kColumnId, kColumnPort };
constexpr int kPortRole = Qt::UserRole;
// Absent on a row whose serial could not be read; OnOkButton takes an empty value as no choice.
constexpr int kSerialRole = Qt::UserRole + 1;

// In pixels, not dialog units, because DrawBanner lays out its tiles in pixels too.
constexpr int kBannerWidth = 96;


// Dialog units of the template's font, so the layout keeps its proportions.
int DluX(const QWidget* w, int units)
{
    // A horizontal dialog unit is a quarter of the average character width. With characters 7
    // pixels wide, 138 units give 138 * 7 / 4 = 241 pixels, rounded down. Multiplying first keeps
    // the rounding loss below one pixel.
    return units * w->fontMetrics().averageCharWidth() / 4;
}

}  // namespace

// Keeps the pointer without owning it: entry must not be null and must outlive the dialog. The
// order of the steps matters: controls first, then OnInitDialog to fill them, then measuring while
// all are shown, then hiding, fixing the size and drawing the banner, which needs the final
// height.
CConnectionSettingsDialog::CConnectionSettingsDialog(LoggerDirectoryEntry* entry, CUsbPortFinder& usbFinder,
                                                     QWidget* parent)
    : QDialog(parent), m_pEntry(entry), m_UsbFinder(usbFinder)
{
    setWindowTitle(QStringLiteral("Connection Settings"));

    m_Picture = plat::ui::withControlId(new CAnimatedPicture(this), IDC_PICTURE);
    m_Picture->setFixedWidth(kBannerWidth);

    m_NameEdit = plat::ui::withControlId(new QLineEdit(this), IDC_CONNECTION_NAME);
    LimitLoggerText(m_NameEdit, kMaxNameLength);
    auto* nameLabel = new QLabel(QStringLiteral("Connection Name:"), this);
    nameLabel->setBuddy(m_NameEdit);
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(nameLabel);
    nameRow->addWidget(m_NameEdit, 1);

    auto* typeGroup = new QGroupBox(QStringLiteral("Connection Type"), this);
    m_Rs232 = plat::ui::withControlId(new QRadioButton(QStringLiteral("RS-232"), typeGroup), IDC_RS232);
    m_Network = plat::ui::withControlId(new QRadioButton(QStringLiteral("Network"), typeGroup), IDC_NETWORK);
    m_Usb = plat::ui::withControlId(new QRadioButton(QStringLiteral("USB"), typeGroup), IDC_USB);
    m_Modem = plat::ui::withControlId(new QRadioButton(QStringLiteral("Telephone Modem"), typeGroup), IDC_MODEM);
    auto* typeGrid = new QGridLayout(typeGroup);
    typeGrid->addWidget(m_Rs232, 0, 0);
    typeGrid->addWidget(m_Network, 1, 0);
    typeGrid->addWidget(m_Usb, 0, 1);
    typeGrid->addWidget(m_Modem, 1, 1);
    typeGrid->setColumnStretch(0, 1);
    typeGrid->setColumnStretch(1, 1);

    // The fields of every type share one area, in three small grids side by
    // side and the USB list; only the current type's are shown, and a hidden
    // grid takes neither room nor spacing.
    auto* area = new QWidget(this);
    m_SerialFields = new QWidget(area);
    m_NetworkFields = new QWidget(area);
    m_ModemFields = new QWidget(area);
    // In each of the three groups the controls must be created as label, field, label, field,
    // because the loop below places them in the order of their creation.
    m_ComPortLabel = plat::ui::withControlId(new QLabel(QStringLiteral("Com Port"), m_SerialFields), IDC_COM_PORT_LABEL);
    m_ComPort = plat::ui::withControlId(new QComboBox(m_SerialFields), IDC_COM_PORT);
    m_BaudRateLabel = plat::ui::withControlId(new QLabel(QStringLiteral("Baud Rate"), m_SerialFields), IDC_BAUD_RATE_LABEL);
    m_BaudRate = plat::ui::withControlId(new QComboBox(m_SerialFields), IDC_BAUD_RATE);
    m_IpAddressLabel = plat::ui::withControlId(new QLabel(QStringLiteral("IP Address"), m_NetworkFields), IDC_IP_ADDRESS_LABEL);
    m_IpAddress = plat::ui::withControlId(new QLineEdit(m_NetworkFields), IDC_IP_ADDRESS);
    LimitLoggerText(m_IpAddress, kMaxTextLength);
    m_IpPortLabel = plat::ui::withControlId(new QLabel(QStringLiteral("IP Port"), m_NetworkFields), IDC_IP_PORT_LABEL);
    m_IpPort = plat::ui::withControlId(new QLineEdit(m_NetworkFields), IDC_IP_PORT);
    m_ModemInitLabel =
        plat::ui::withControlId(new QLabel(QStringLiteral("Modem Initialization String"), m_ModemFields), IDC_MODEM_INIT_LABEL);
    m_ModemInit = plat::ui::withControlId(new QLineEdit(m_ModemFields), IDC_MODEM_INIT);
    LimitLoggerText(m_ModemInit, kMaxTextLength);
    m_PhoneNumberLabel = plat::ui::withControlId(new QLabel(QStringLiteral("Telephone Number"), m_ModemFields), IDC_PHONE_NUMBER_LABEL);
    m_PhoneNumber = plat::ui::withControlId(new QLineEdit(m_ModemFields), IDC_PHONE_NUMBER);
    LimitLoggerText(m_PhoneNumber, kMaxTextLength);
    m_UsbDevices = plat::ui::withControlId(new QTreeWidget(area), IDC_USB_DEVICES);
    m_ComPortLabel->setBuddy(m_ComPort);
    m_BaudRateLabel->setBuddy(m_BaudRate);
    m_IpAddressLabel->setBuddy(m_IpAddress);
    m_IpPortLabel->setBuddy(m_IpPort);
    m_ModemInitLabel->setBuddy(m_ModemInit);
    m_PhoneNumberLabel->setBuddy(m_PhoneNumber);

    m_IpAddress->setFixedWidth(DluX(this, 138));
    m_IpPort->setFixedWidth(DluX(this, 55));
    m_ModemInit->setFixedWidth(DluX(this, 111));
    m_PhoneNumber->setFixedWidth(DluX(this, 111));

    // Rows as tall as the tallest control, so that the modem's fields line up
    // with the port and rate boxes beside them.
    const int rowHeight = std::max(m_ComPort->sizeHint().height(), m_IpAddress->sizeHint().height());
    for (QWidget* group : {m_SerialFields, m_NetworkFields, m_ModemFields}) {
        auto* grid = new QGridLayout(group);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setHorizontalSpacing(DluX(this, 6));
        const auto controls = group->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        // Children come in creation order, two to a row: index 2 goes to row 1, column 0 and index
        // 3 to row 1, column 1. Another widget created directly in a group would shift those after
        // it.
        for (int i = 0; i < controls.size(); ++i)
            grid->addWidget(controls[i], i / 2, i % 2, Qt::AlignLeft | Qt::AlignVCenter);
        grid->setRowMinimumHeight(0, rowHeight);
        grid->setRowMinimumHeight(1, rowHeight);
    }
    auto* fieldRow = new QHBoxLayout;
    fieldRow->setSpacing(DluX(this, 12));
    fieldRow->addWidget(m_SerialFields);
    fieldRow->addWidget(m_NetworkFields);
    fieldRow->addWidget(m_ModemFields);
    fieldRow->addStretch();
    auto* fields = new QVBoxLayout(area);
    fields->setContentsMargins(0, 0, 0, 0);
    fields->addLayout(fieldRow);
    fields->addWidget(m_UsbDevices, 1);
    fields->addStretch();

    // No button is the default: Enter is the dialog's own (keyPressEvent). The
    // help button has no action of its own in this dialog.
    const auto [ok, cancel, help] = plat::ui::MakeDialogButtons(
        this, {plat::ui::OkButton(IDC_OK_BUTTON, [this] { OnOkButton(); }).Default(false),
               plat::ui::CancelButton(IDC_CANCEL), plat::ui::HelpButton(IDC_HELP, {}).AutoDefault(true)});
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addWidget(help);

    auto* separator = new QFrame(this);
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Sunken);

    auto* right = new QVBoxLayout;
    right->setContentsMargins(DluX(this, 7), DluX(this, 7), DluX(this, 7), DluX(this, 7));
    right->addLayout(nameRow);
    right->addSpacing(DluX(this, 3));
    right->addWidget(typeGroup);
    right->addSpacing(DluX(this, 3));
    right->addWidget(area, 1);
    right->addSpacing(DluX(this, 2));
    right->addWidget(separator);
    right->addLayout(buttons);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_Picture);
    layout->addLayout(right, 1);

    // Has to follow the creation of every control, since it fills them, and precede the measuring
    // below, which depends on the combo boxes' items and the list's size.
    OnInitDialog();

    // The area keeps the size of its largest type, so switching types never
    // moves the buttons. Every control is still shown here; the style has
    // its say on the sizes first.
    ensurePolished();
    const QSize serial = m_SerialFields->sizeHint();
    const QSize network = m_NetworkFields->sizeHint();
    const QSize modem = m_ModemFields->sizeHint();
    const QSize list = m_UsbDevices->minimumSize();
    // A modem shows the serial and the modem fields side by side, so their widths and the spacing
    // are added up; network and USB stand alone. Heights are never stacked, so the largest one is
    // enough.
    area->setMinimumSize(std::max({serial.width() + fieldRow->spacing() + modem.width(), network.width(), list.width()}),
                         std::max({serial.height(), network.height(), modem.height(), list.height()}));
    ShowControlsFor(m_nConnectionType);
    setFixedSize(sizeHint());
    // Lays the widgets out now instead of when the dialog is first shown, because DrawBanner reads
    // the picture's real size.
    layout->activate();
    DrawBanner();

    // Connected only after OnInitDialog has set the radios, so loading the entry triggers no
    // handler. A change of type toggles two radios, one off and one on, and the test for on lets
    // just the new type act.
    connect(m_Rs232, &QRadioButton::toggled, this, [this](bool on) { if (on) OnRs232(); });
    connect(m_Network, &QRadioButton::toggled, this, [this](bool on) { if (on) OnNetwork(); });
    connect(m_Usb, &QRadioButton::toggled, this, [this](bool on) { if (on) OnUsb(); });
    connect(m_Modem, &QRadioButton::toggled, this, [this](bool on) { if (on) OnModem(); });
    m_NameEdit->setFocus();
}

// Fills the boxes and lists, then copies the entry into members, and last moves the members into
// the controls. The final step needs the combo box items to exist, or the port could not be
// selected.
void CConnectionSettingsDialog::OnInitDialog()
{
    for (int port = 1; port <= kComPortCount; ++port)
        m_ComPort->addItem(QStringLiteral("COM%1").arg(port));
    for (const std::uint32_t rate : kModemBaudRates)
        m_BaudRate->addItem(QString::number(rate));

    m_strPhoneNumber = FixedStringText(m_pEntry->PhoneNumber);
    m_strModemInit = FixedStringText(m_pEntry->ModemInit);
    m_strName = FixedStringText(m_pEntry->Name);
    m_nConnectionType = m_pEntry->ConnectionType;
    m_strAddress = FixedStringText(m_pEntry->Address);
    m_nTcpPort = static_cast<std::uint32_t>(m_pEntry->TcpPort);
    // Counts from zero, in step with the items above: index 0 is COM1 and index 4 is COM5.
    m_nComPortIndex = m_pEntry->ComPortIndex;
    // The rate the modem really dials; an index it does not know dials 19200.
    m_nBaudRateIndex = m_pEntry->BaudRateIndex >= 0 && m_pEntry->BaudRateIndex < std::ssize(kModemBaudRates)
                           ? m_pEntry->BaudRateIndex
                           : 0;
    // The box gets the modem's rate even if the entry is of another type, and the flag says so.
    // The first ShowControlsFor then reads the rate back from the box before putting the RS-232
    // rate there, so the entry's own index is not lost.
    m_BaudRate->setCurrentIndex(m_nBaudRateIndex);
    m_bBaudShowsModemRate = true;

    m_UsbDevices->setColumnCount(3);
    m_UsbDevices->setHeaderLabels({QStringLiteral("Logger"), QStringLiteral("ID"), QStringLiteral("Port")});
    m_UsbDevices->setColumnWidth(kColumnLogger, 80);
    m_UsbDevices->setColumnWidth(kColumnId, 230);
    m_UsbDevices->setColumnWidth(kColumnPort, 100);
    m_UsbDevices->setRootIsDecorated(false);
    m_UsbDevices->setItemsExpandable(false);
    m_UsbDevices->setUniformRowHeights(true);
    m_UsbDevices->setSelectionMode(QAbstractItemView::SingleSelection);
    m_UsbDevices->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_UsbDevices->setAllColumnsShowFocus(true);
    m_UsbDevices->setIconSize(QSize(kConnectionImageSize, kConnectionImageSize));
    m_UsbDevices->header()->setSectionsMovable(false);
    m_UsbDevices->header()->setStretchLastSection(true);
    // The sum of the three column widths, 410 pixels, plus the frame on both sides, so that all
    // columns fit without scrolling sideways.
    m_UsbDevices->setMinimumWidth(80 + 230 + 100 + 2 * m_UsbDevices->frameWidth());
    // Room for the header and five loggers; every type gets the same height.
    m_UsbDevices->setFixedHeight(m_UsbDevices->fontMetrics().height() * 8 + 2 * m_UsbDevices->frameWidth());
    FillUsbDeviceList();

    DoDataExchange(false);
}

// Makes one row for every device, in the finder's order and unsorted, so that a row's position
// equals the device's index. The selection at the end relies on this.
void CConnectionSettingsDialog::FillUsbDeviceList()
{
    m_UsbDevices->clear();
    m_UsbFinder.FindDevices();
    const QPixmap image = UsbDeviceImage();
    for (int i = 0; i < m_UsbFinder.GetDeviceCount(); ++i) {
        auto* item = new QTreeWidgetItem(m_UsbDevices);
        item->setText(kColumnLogger, QString::number(i + 1));
        item->setIcon(kColumnLogger, image);
        std::string serial;
        // Any result but 0 counts as a failure. The row stays in the list to keep the positions in
        // step, but has no serial stored, so OK refuses it.
        if (m_UsbFinder.GetDeviceSerial(i, serial) != 0 || serial.empty())
            continue;  // shown by its number only, and never stored
        const unsigned port = m_UsbFinder.GetPortNumber(i);
        item->setText(kColumnId, QString::fromStdString(serial));
        item->setText(kColumnPort, port == CUsbPortFinder::kUnknownPort ? QStringLiteral("Unknown")
                                                                         : QStringLiteral("COM%1").arg(port));
        item->setData(kColumnLogger, kPortRole, port);
        // The host's text for it, which OK converts for the entry.
        item->setData(kColumnLogger, kSerialRole, QByteArray::fromStdString(serial));
    }

    // The entry keeps the logger's text; the finder lists the host's.
    const int found = m_UsbFinder.FindDevice(FixedStringText(m_pEntry->UsbSerial).ToUtf8());
    // A stored logger that is not plugged in has a negative index, and the first row is selected
    // in its place. With no devices at all there is no row 0, the pointer is null and nothing is
    // selected.
    if (QTreeWidgetItem* item = m_UsbDevices->topLevelItem(found >= 0 ? found : 0)) {
        m_UsbDevices->setCurrentItem(item);
        m_UsbDevices->scrollToItem(item);
    }
}

// Moves values between controls and members: to the controls when saveAndValidate is false, from
// them when it is true. The entry itself is not touched, so a refused value leaves it as it was.
bool CConnectionSettingsDialog::DoDataExchange(bool saveAndValidate)
{
    DataExchange dx(this, saveAndValidate);
    ddxLoggerText(dx, IDC_CONNECTION_NAME, m_strName);
    // A local copy, because it turns negative when no radio is checked, and the member must not
    // lose its value to that. It is exchanged before the IP port, whose lower limit depends on the
    // type just picked.
    int type = m_nConnectionType;
    plat::ui::ddxRadio(dx, kTypeRadios, type);
    ddxLoggerText(dx, IDC_IP_ADDRESS, m_strAddress);
    // Even for a type that does not show it: the entry keeps its 16 bits.
    ddxWhole(dx, IDC_IP_PORT, m_nTcpPort, MinIpPort(type >= 0 ? type : m_nConnectionType), kMaxIpPort,
             ConfigurationRange(QStringLiteral("IP port"), NoNumberWords::Range));
    ddxLoggerText(dx, IDC_MODEM_INIT, m_strModemInit);
    ddxLoggerText(dx, IDC_PHONE_NUMBER, m_strPhoneNumber);
    int comPort = m_nComPortIndex;
    plat::ui::ddxCBIndex(dx, IDC_COM_PORT, comPort);
    // Returns before the type and the port index are taken over, so these two change only if every
    // field was accepted.
    if (!dx.succeeded())
        return false;
    if (saveAndValidate) {
        // An entry of a type no radio stands for keeps it, and one whose port
        // is past COM32 keeps its port, until the user picks another.
        if (type >= 0)
            m_nConnectionType = type;
        if (comPort >= 0)
            m_nComPortIndex = comPort;
    }
    return true;
}

// Gives the lower limit for the port field. An entry with port 0 passes as RS-232, USB or modem,
// but once the user switches it to Network, OK refuses it until the port is at least 1.
std::uint32_t CConnectionSettingsDialog::MinIpPort(int connectionType)
{
    // Port 0 reaches no logger.
    return connectionType == kConnectionNetwork ? 1 : 0;
}

// Checks the member, not the control, so DoDataExchange(true) must have run before. Only text made
// entirely of digits and dots is treated as a numeric address; anything else, such as a host name,
// and an empty field pass without a check.
bool CConnectionSettingsDialog::CheckIpAddress()
{
    const QString address = FromLoggerText(m_strAddress).trimmed();
    const bool dotted = !address.isEmpty() && std::all_of(address.begin(), address.end(), [](QChar c) {
        return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.');
    });
    if (!dotted)
        return true;
    for (const QString& part : address.split(QLatin1Char('.'))) {
        if (!ReadWholeField(part, 0, kMaxIpAddressPart,
                            ConfigurationRange(QStringLiteral("Each part of the IP address"), NoNumberWords::Range),
                            this)) {
            // Puts the user back into the field with its text selected, ready to be typed over.
            m_IpAddress->setFocus();
            m_IpAddress->selectAll();
            return false;
        }
    }
    return true;
}

// Shows the fields of one type and settles what the baud rate box displays. It changes neither
// m_nConnectionType nor the entry, so the user can look through the types freely and only OK makes
// a choice count.
void CConnectionSettingsDialog::ShowControlsFor(int connectionType)
{
    // A modem is reached through a serial port, so it shows the port and rate fields next to its
    // own.
    const bool serial = connectionType == kConnectionRs232 || connectionType == kConnectionModem;
    const bool network = connectionType == kConnectionNetwork;
    const bool modem = connectionType == kConnectionModem;
    const bool usb = connectionType == kConnectionUsb;
    for (QWidget* w : {static_cast<QWidget*>(m_ComPortLabel), static_cast<QWidget*>(m_ComPort),
                       static_cast<QWidget*>(m_BaudRateLabel), static_cast<QWidget*>(m_BaudRate)})
        w->setVisible(serial);
    for (QWidget* w : {static_cast<QWidget*>(m_IpAddressLabel), static_cast<QWidget*>(m_IpAddress),
                       static_cast<QWidget*>(m_IpPortLabel), static_cast<QWidget*>(m_IpPort)})
        w->setVisible(network);
    for (QWidget* w : {static_cast<QWidget*>(m_ModemInitLabel), static_cast<QWidget*>(m_ModemInit),
                       static_cast<QWidget*>(m_PhoneNumberLabel), static_cast<QWidget*>(m_PhoneNumber)})
        w->setVisible(modem);
    // The groups are hidden along with their controls, because an empty but visible group would
    // still take up spacing in the row.
    m_UsbDevices->setVisible(usb);
    m_SerialFields->setVisible(serial);
    m_NetworkFields->setVisible(network);
    m_ModemFields->setVisible(modem);

    // RS-232 runs at 38400 whatever the entry's index says; the modem's own
    // choice is kept aside meanwhile.
    if (m_bBaudShowsModemRate && !modem)
        m_nBaudRateIndex = std::max(m_BaudRate->currentIndex(), 0);
    // Suppose the modem's index is 2. Going to Network saves the 2 and puts the RS-232 rate in the
    // box; going on to RS-232 saves nothing, as the flag is now false; back at the modem the 2 is
    // shown again. Without the flag the second step would overwrite it with the RS-232 index.
    if (modem)
        m_BaudRate->setCurrentIndex(m_nBaudRateIndex);
    else
        m_BaudRate->setCurrentIndex(kRs232BaudRateIndex);
    m_BaudRate->setEnabled(modem);
    // Set last, since the saving step above needs to know what the box showed before this call.
    m_bBaudShowsModemRate = modem;
}

// This and the next three handlers only change what is displayed. The type is read from the radios
// when OK runs DoDataExchange.
void CConnectionSettingsDialog::OnRs232()
{
    ShowControlsFor(kConnectionRs232);
}

void CConnectionSettingsDialog::OnNetwork()
{
    ShowControlsFor(kConnectionNetwork);
}

void CConnectionSettingsDialog::OnUsb()
{
    ShowControlsFor(kConnectionUsb);
}

void CConnectionSettingsDialog::OnModem()
{
    ShowControlsFor(kConnectionModem);
}

// Checks the fields, copies them into the entry, settles the USB logger and then accepts. Each
// refusal returns without closing, so the user can correct the value and try again.
void CConnectionSettingsDialog::OnOkButton()
{
    if (!DoDataExchange(true))
        return;
    // Asked for a network entry only; for the other types the address is hidden, and the user
    // would be sent to a field that cannot be seen.
    if (m_nConnectionType == kConnectionNetwork && !CheckIpAddress())
        return;

    SetFixedString(m_pEntry->Name, m_strName);
    SetFixedString(m_pEntry->Address, m_strAddress);
    SetFixedString(m_pEntry->PhoneNumber, m_strPhoneNumber);
    SetFixedString(m_pEntry->ModemInit, m_strModemInit);
    m_pEntry->ConnectionType = m_nConnectionType;
    m_pEntry->ComPortIndex = m_nComPortIndex;
    // The box holds the modem's rate only while the modem's fields are shown; otherwise the index
    // put aside by ShowControlsFor is stored. An RS-232 entry thus keeps its modem rate and not
    // the fixed one on display. The maximum with 0 covers a box without a selection, whose index
    // is -1.
    m_pEntry->BaudRateIndex = m_bBaudShowsModemRate ? std::max(m_BaudRate->currentIndex(), 0) : m_nBaudRateIndex;
    m_pEntry->TcpPort = static_cast<std::int32_t>(m_nTcpPort);

    // The other fields are already in the entry at this point, so a refusal here followed by
    // Cancel leaves it partly changed. OnEdit is prepared for this and puts back its own copy. For
    // the other types UsbSerial is not touched and keeps its earlier logger.
    if (m_nConnectionType == kConnectionUsb) {
        const QList<QTreeWidgetItem*> selected = m_UsbDevices->selectedItems();
        const QByteArray serial =
            selected.size() == 1 ? selected.front()->data(kColumnLogger, kSerialRole).toByteArray() : QByteArray();
        // Empty in two cases: no row is selected, or the selected device gave no serial when the
        // list was filled.
        if (serial.isEmpty()) {
            plat::ui::messageBox(QStringLiteral("No logger has been selected"), QStringLiteral("Invalid Selection"),
                                 plat::ui::Buttons::Ok, plat::ui::Icon::Warning, this);
            return;
        }
        // The host's text for the chip's serial goes into the entry through
        // the codec; a longer one is cut to the field.
        char32_t refused = 0;
        // No value comes back if the text holds a character the logger's encoding lacks; refused
        // then carries that character for the message.
        const std::optional<LoggerText> kept = ToLoggerText(QString::fromUtf8(serial), &refused);
        if (!kept) {
            plat::ui::messageBox(LoggerCannotKeepMessage(refused), QStringLiteral("Invalid Selection"),
                                 plat::ui::Buttons::Ok, plat::ui::Icon::Warning, this);
            return;
        }
        SetFixedString(m_pEntry->UsbSerial, *kept);
    }
    accept();
}

// Enter presses the button that has the focus, so on Cancel it cancels; with the focus anywhere
// else, in a text field or on a radio, it means OK.
void CConnectionSettingsDialog::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // The Enter key of the number pad arrives with the keypad modifier set, which is masked out so
    // that both keys act alike. Enter with Shift, Ctrl or Alt goes to the base class, as does
    // Escape.
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        if (auto* button = qobject_cast<QPushButton*>(focusWidget()))
            button->click();
        else
            OnOkButton();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Paints the picture at the left edge to fit the control's present size, so it must run after the
// layout is done. A control without an area gets no picture.
void CConnectionSettingsDialog::DrawBanner()
{
    const QSize size = m_Picture->size();
    if (size.isEmpty())
        return;
    QImage banner(size, QImage::Format_RGB32);
    QPainter p(&banner);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, QColor(0x1d, 0x4f, 0x91));
    sky.setColorAt(1, QColor(0x0b, 0x24, 0x4a));
    p.fillRect(banner.rect(), sky);
    // A faint light edge where the banner meets the dialog.
    p.fillRect(QRect(size.width() - 1, 0, 1, size.height()), QColor(0x6f, 0x9c, 0xd6));

    // The four kinds of connection, each on a light tile, two by two.
    const int tile = 30;
    const int gap = 8;
    // Centers the two columns: with a width of 96 that is (96 - 2 * 30 - 8) / 2 = 14 pixels, the
    // same as the margin at the top.
    const int left = (size.width() - 2 * tile - gap) / 2;
    const int top = 14;
    const int kinds[] = {kImageRs232, kImageNetwork, kImageUsb, kImageModem};
    for (int i = 0; i < 4; ++i) {
        // The remainder of i picks the column and the quotient the row, so tile 3 lies at the
        // lower right, 38 pixels further right and down than tile 0.
        const QRectF box(left + (i % 2) * (tile + gap), top + (i / 2) * (tile + gap), tile, tile);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 225));
        p.drawRoundedRect(box, 5, 5);
        // Four pixels of tile remain on each side, so the 18-pixel picture is scaled up to 22.
        DrawConnectionImage(p, kinds[i], box.adjusted(4, 4, -4, -4));
    }
    const int y = top + 2 * tile + gap;

    // The dialog's subject, read from the bottom up, under the tiles; the
    // font shrinks until it fits.
    const QString subject = QStringLiteral("Connection Settings");
    // The text runs upward, so its length is limited by the height left under the tiles, less 12
    // pixels at either end. With a height of 300 that is 300 - 82 - 24 = 194.
    const int room = size.height() - y - 2 * 12;
    QFont font = this->font();
    font.setBold(true);
    // Takes the largest size from 17 down to 9 pixels that fits. If none does, the font stays at
    // 9.
    for (int px = 17; px >= 9; --px) {
        font.setPixelSize(px);
        if (QFontMetrics(font).horizontalAdvance(subject) <= room)
            break;
    }
    p.setFont(font);
    p.setPen(QColor(255, 255, 255, 235));
    // Moves the origin to the lower left and turns the axes: x now runs up the banner and y across
    // it. That is why the rectangle for the text is room long and as high as the banner is wide.
    p.translate(0, size.height() - 12);
    p.rotate(-90);
    p.drawText(QRect(0, 0, room, size.width()), Qt::AlignLeft | Qt::AlignVCenter, subject);
    // The painter has to let go of the image before it is saved below.
    p.end();

    // The picture control loads encoded image data, so the banner is turned into a PNG in memory
    // first.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    banner.save(&buffer, "PNG");
    if (m_Picture->Load(png))
        m_Picture->Draw();
}
