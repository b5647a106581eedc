/*
 * Builds the settings dialog in code, fills its controls from the link manager and on OK writes
 * the choices back. The constructor creates the controls first, then OnInitDialog loads the stored
 * settings and OnRadio shows either the serial or the network rows. Nothing is written to the link
 * manager until accept has passed its checks, so Cancel leaves the settings as they were. The
 * baud, parity and data bits lists carry their meaning by position, so their items must stay in
 * step with the tables and offsets that turn an index into a value and back.
 */
#include "dialogs/CommSettingsDialog.h"

#include "link/LinkManager.h"

#include "NumberEdit.h"

#include "plat/serial/ComPortMap.h"
#include "plat/ui/ControlId.h"
#include "plat/ui/MessageBox.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string_view>

namespace comweave {
namespace {

// QComboBox reports this index when no item is selected.
constexpr int kNoSelection = -1;

// Puts a label in column 0 and returns it, so that the constructor can collect it for OnRadio to
// show or hide. The dialog is passed as parent because the grid is not yet part of a layout that
// belongs to the dialog.
QLabel* addLabel(QWidget* dialog, QGridLayout* grid, int row, int id, const char* text)
{
    auto* label = new QLabel(QString::fromLatin1(text), dialog);
    plat::ui::setControlId(label, id);
    grid->addWidget(label, row, 0);
    return label;
}

// The counterpart of addLabel for column 1. An empty item list is allowed; the COM port list
// starts that way and is filled in OnInitDialog.
QComboBox* addList(QWidget* dialog, QGridLayout* grid, int row, int id, const QStringList& items)
{
    auto* list = new QComboBox(dialog);
    list->addItems(items);
    plat::ui::setControlId(list, id);
    grid->addWidget(list, row, 1);
    return list;
}

// The TCP port of the text, read as every number field reads a whole
// number: 1 to 65535, or 0 when it is not one.
unsigned parsePort(const QString& text)
{
    // 0 lies outside the accepted range, so it can stand for "no port": "70000" gives 0, "5000"
    // gives 5000.
    return static_cast<unsigned>(ReadWholeText(text, 1, 0xFFFF).value_or(0));
}

}  // namespace

// Keeps a reference to the link manager, which therefore has to outlive the dialog.
CCommSettingsDialog::CCommSettingsDialog(CLinkManager& link, QWidget* parent) : QDialog(parent), m_Link(link)
{
    setWindowTitle(QStringLiteral("Communication Settings..."));

    m_SerialRadio = new QRadioButton(QStringLiteral("Serial Port"), this);
    plat::ui::setControlId(m_SerialRadio, IDC_SERIAL_RADIO);
    m_NetworkRadio = new QRadioButton(QStringLiteral("Network"), this);
    plat::ui::setControlId(m_NetworkRadio, IDC_NETWORK_RADIO);
    auto* radios = new QHBoxLayout;
    radios->addWidget(m_SerialRadio);
    radios->addWidget(m_NetworkRadio);
    radios->addStretch();

    // The network rows come first: with the serial rows hidden they take
    // the place of the COM port and baud rate rows.
    auto* grid = new QGridLayout;
    auto* serverNameLabel = addLabel(this, grid, 0, IDC_SERVER_NAME_LABEL, "Server Name");
    m_ServerName = new QLineEdit(this);
    plat::ui::setControlId(m_ServerName, IDC_SERVER_NAME);
    grid->addWidget(m_ServerName, 0, 1);
    auto* serverPortLabel = addLabel(this, grid, 1, IDC_SERVER_PORT_LABEL, "Server Port");
    m_ServerPort = new QLineEdit(this);
    plat::ui::setControlId(m_ServerPort, IDC_SERVER_PORT);
    grid->addWidget(m_ServerPort, 1, 1);

    QStringList baudTexts;
    for (std::uint32_t rate : kBaudRates)
        baudTexts << QString::number(rate);
    const QStringList disabledEnabled{QStringLiteral("Disabled"), QStringLiteral("Enabled")};

    // The assignments inside the braces set the member pointers while the array for OnRadio is
    // filled. The order of the items matters: parity items follow kParities ("NOEMS"), and data
    // bits items start at 4, so index 0 means 4 bits.
    m_SerialControls = {
        addLabel(this, grid, 2, IDC_COM_PORT_LABEL, "COM Port"),
        m_ComPort = addList(this, grid, 2, IDC_COM_PORT, {}),
        addLabel(this, grid, 3, IDC_BAUD_RATE_LABEL, "Baud Rate"),
        m_BaudRate = addList(this, grid, 3, IDC_BAUD_RATE, baudTexts),
        addLabel(this, grid, 4, IDC_PARITY_LABEL, "Parity"),
        m_Parity = addList(this, grid, 4, IDC_PARITY,
                           {QStringLiteral("No Parity"), QStringLiteral("Odd Parity"), QStringLiteral("Even Parity"),
                            QStringLiteral("Mark Parity"), QStringLiteral("Space Parity")}),
        addLabel(this, grid, 5, IDC_DATA_BITS_LABEL, "Data Bits"),
        m_DataBits = addList(this, grid, 5, IDC_DATA_BITS,
                             {QStringLiteral("4 Bits"), QStringLiteral("5 Bits"), QStringLiteral("6 Bits"),
                              QStringLiteral("7 Bits"), QStringLiteral("8 Bits")}),
        addLabel(this, grid, 6, IDC_STOP_BITS_LABEL, "Stop Bits"),
        m_StopBits = addList(this, grid, 6, IDC_STOP_BITS, {QStringLiteral("1 Bit"), QStringLiteral("2 Bits")}),
        addLabel(this, grid, 7, IDC_RTS_CTS_LABEL, "RTS/CTS handshake"),
        m_RtsCts = addList(this, grid, 7, IDC_RTS_CTS, disabledEnabled),
        addLabel(this, grid, 8, IDC_DSR_DTR_LABEL, "DSR/DTR handshake"),
        m_DsrDtr = addList(this, grid, 8, IDC_DSR_DTR, disabledEnabled),
    };
    m_NetworkControls = {serverNameLabel, m_ServerName, serverPortLabel, m_ServerPort};

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    plat::ui::setControlId(ok, IDC_OK);
    ok->setDefault(true);
    // Connects to this class's accept rather than QDialog's, so the entries are checked before the
    // dialog closes.
    connect(ok, &QPushButton::clicked, this, &CCommSettingsDialog::accept);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    plat::ui::setControlId(cancel, IDC_CANCEL);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(radios);
    layout->addLayout(grid);
    layout->addStretch();
    layout->addLayout(buttons);

    // Must come after all controls exist, since it writes to them through the member pointers.
    OnInitDialog();
    // One connection is enough: the two radio buttons share a parent and exclude each other, so
    // each change of choice toggles this one. It is made after OnInitDialog, which calls OnRadio
    // itself once the settings are loaded.
    connect(m_SerialRadio, &QRadioButton::toggled, this, [this] { OnRadio(); });
}

void CCommSettingsDialog::OnInitDialog()
{
    // COM ports in the link manager's order; the device behind each name is
    // its tip.
    const plat::ComPortMap map = plat::ComPortMap::load();
    // Without an argument GetComPort gives the stored port; with an index, as in the loop, it
    // gives an entry of the port list.
    const QString current = QStringLiteral("COM%1").arg(m_Link.GetComPort());
    for (std::size_t i = 0; i < m_Link.GetComPortCount(); ++i) {
        const unsigned number = m_Link.GetComPort(i);
        m_ComPort->addItem(QStringLiteral("COM%1").arg(number));
        const std::string device = map.devicePath(number);
        if (!device.empty())
            m_ComPort->setItemData(m_ComPort->count() - 1, QString::fromStdString(device), Qt::ToolTipRole);
    }
    // findText gives -1 when the stored port is not in the list. That clears the selection, and
    // accept then leaves the stored port alone.
    m_ComPort->setCurrentIndex(m_ComPort->findText(current));

    const bool network = m_Link.GetCommType() == 1;
    m_NetworkRadio->setChecked(network);
    m_SerialRadio->setChecked(!network);

    // A rate found in the table selects its own position, so 115200 selects index 9; one that is
    // not there is shown as 19200, index 6.
    const auto baud = std::find(kBaudRates.begin(), kBaudRates.end(), m_Link.GetBaudRate());
    m_BaudRate->setCurrentIndex(baud == kBaudRates.end() ? kDefaultBaudIndex
                                                         : static_cast<int>(std::distance(kBaudRates.begin(), baud)));

    // The position of the letter is the list index: 'E' is found at 2, which is "Even Parity". An
    // unknown letter shows "No Parity".
    const std::size_t parity = std::string_view(kParities).find(m_Link.GetParity());
    m_Parity->setCurrentIndex(parity == std::string_view::npos ? 0 : static_cast<int>(parity));

    const std::uint32_t dataBits = m_Link.GetDataBits();
    // 4 to 8 bits map to index 0 to 4; a value outside that range is shown as "8 Bits".
    m_DataBits->setCurrentIndex(dataBits >= 4 && dataBits <= 8 ? static_cast<int>(dataBits - 4) : 4);

    m_StopBits->setCurrentIndex(m_Link.GetStopBits() == 2 ? 1 : 0);

    m_RtsCts->setCurrentIndex(m_Link.GetPort().GetRtsCtsFlow() ? 1 : 0);
    m_DsrDtr->setCurrentIndex(m_Link.GetPort().GetDsrDtrFlow() ? 1 : 0);

    m_ServerName->setText(QString::fromStdString(m_Link.GetNetworkServer()));
    m_ServerPort->setText(QString::number(m_Link.GetNetworkPort()));

    // Called directly because no signal is connected yet while the settings are loaded.
    OnRadio();
}

void CCommSettingsDialog::OnRadio()
{
    const bool serial = m_SerialRadio->isChecked();
    for (QWidget* w : m_SerialControls)
        w->setVisible(serial);
    for (QWidget* w : m_NetworkControls)
        w->setVisible(!serial);
}

void CCommSettingsDialog::accept()
{
    // Everything that can refuse the entries is done before the first setter is called, so a
    // refused OK changes nothing.
    const bool network = m_NetworkRadio->isChecked();
    const QString serverName = m_ServerName->text().trimmed();
    const unsigned serverPort = parsePort(m_ServerPort->text());
    // The network entries must be usable when the network is chosen; while
    // the serial port is, an unusable entry keeps the stored value.
    if (network && serverName.isEmpty()) {
        plat::ui::messageBox(QStringLiteral("Please enter the name or address of the server."), windowTitle(),
                             plat::ui::Buttons::Ok, plat::ui::Icon::Warning, this);
        m_ServerName->setFocus();
        return;
    }
    if (network && serverPort == 0) {
        plat::ui::messageBox(QStringLiteral("Please enter a server port from 1 to 65535."), windowTitle(),
                             plat::ui::Buttons::Ok, plat::ui::Icon::Warning, this);
        m_ServerPort->setFocus();
        // Selects the whole entry so that typing replaces it.
        m_ServerPort->selectAll();
        return;
    }

    // 1 stands for the network, the same value OnInitDialog tests for.
    m_Link.SetCommType(network ? 1 : 0);

    const int baud = m_BaudRate->currentIndex();
    // The range check keeps an index of -1, an empty selection, from reaching the table.
    m_Link.SetBaudRate(baud >= 0 && baud < static_cast<int>(kBaudRates.size()) ? kBaudRates[baud]
                                                                               : kBaudRates[kDefaultBaudIndex]);
    const int parity = m_Parity->currentIndex();
    m_Link.SetParity(parity >= 0 && parity < m_Parity->count() ? kParities[parity] : 'N');
    const int dataBits = m_DataBits->currentIndex();
    // Undoes the offset of OnInitDialog: index 4 becomes 8 bits.
    m_Link.SetDataBits(dataBits >= 0 && dataBits <= 4 ? static_cast<std::uint32_t>(dataBits) + 4 : 4);
    m_Link.SetStopBits(m_StopBits->currentIndex() == 1 ? 2 : 1);

    // With no port selected the stored one is kept.
    if (m_ComPort->currentIndex() != kNoSelection) {
        const QString entry = m_ComPort->currentText();
        if (entry.left(3).compare(QStringLiteral("COM"), Qt::CaseInsensitive) == 0) {
            // "COM12" gives 12. toInt gives 0 for text that is not a number, and the test below
            // then keeps the stored port.
            const int number = entry.mid(3).toInt();
            if (number > 0)
                m_Link.SetComPort(number);
        }
    }

    m_Link.GetPort().SetDsrDtrFlow(m_DsrDtr->currentIndex() == 1);
    m_Link.GetPort().SetRtsCtsFlow(m_RtsCts->currentIndex() == 1);

    // Name and port are stored in one call, so each falls back to its stored value separately:
    // with the serial port chosen, an empty name and port 5000 keep the old name and store 5000.
    m_Link.SetNetworkServer(serverName.isEmpty() ? m_Link.GetNetworkServer() : serverName.toStdString(),
                            serverPort != 0 ? serverPort : m_Link.GetNetworkPort());

    // Closes the dialog with the accepted result, so it comes after the last setter.
    QDialog::accept();
}

}  // namespace comweave
