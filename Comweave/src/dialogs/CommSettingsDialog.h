#pragma once
// "Communication Settings...": edits the link settings that CLinkManager
// holds (transport, COM port and line, handshakes, network server). OK
// stores them; they take effect at the next start of the link.

#include <QDialog>

#include <array>
#include <cstdint>

class QComboBox;
class QLineEdit;
class QRadioButton;
class QWidget;

namespace comweave {

class CLinkManager;

class CCommSettingsDialog final : public QDialog {
public:
    enum { IDD = 1000 };
    enum ControlId {
        IDC_OK = 1,
        IDC_CANCEL = 2,
        IDC_SERIAL_RADIO = 1000,
        IDC_NETWORK_RADIO = 1001,
        IDC_COM_PORT = 1002,
        IDC_BAUD_RATE = 1003,
        IDC_PARITY = 1004,
        IDC_DATA_BITS = 1005,
        IDC_STOP_BITS = 1006,
        IDC_COM_PORT_LABEL = 1007,
        IDC_BAUD_RATE_LABEL = 1008,
        IDC_PARITY_LABEL = 1009,
        IDC_DATA_BITS_LABEL = 1010,
        IDC_STOP_BITS_LABEL = 1011,
        IDC_RTS_CTS_LABEL = 1012,
        IDC_DSR_DTR_LABEL = 1013,
        IDC_RTS_CTS = 1016,
        IDC_DSR_DTR = 1017,
        IDC_SERVER_NAME = 1018,
        IDC_SERVER_PORT = 1019,
        IDC_SERVER_PORT_LABEL = 1020,
        IDC_SERVER_NAME_LABEL = 1021,
    };

    static constexpr std::array<std::uint32_t, 12> kBaudRates = {300,   1200,  2400,  4800,   9600,   14400,
                                                                 19200, 38400, 57600, 115200, 128000, 256000};
    static constexpr int kDefaultBaudIndex = 6;  // 19200
    static constexpr char kParities[] = "NOEMS";  // by list index

    explicit CCommSettingsDialog(CLinkManager& link, QWidget* parent = nullptr);

    // OK: checks the network entries, stores every setting and closes. A
    // server port or name that cannot be used while "Network" is selected
    // shows a message and keeps the dialog open with nothing stored.
    void accept() override;

private:
    void OnInitDialog();
    // Shows the serial rows or the network rows, as the radio buttons say.
    void OnRadio();

    CLinkManager& m_Link;
    QRadioButton* m_SerialRadio;
    QRadioButton* m_NetworkRadio;
    QComboBox* m_ComPort;
    QComboBox* m_BaudRate;
    QComboBox* m_Parity;
    QComboBox* m_DataBits;
    QComboBox* m_StopBits;
    QComboBox* m_RtsCts;
    QComboBox* m_DsrDtr;
    QLineEdit* m_ServerName;
    QLineEdit* m_ServerPort;
    std::array<QWidget*, 14> m_SerialControls{};  // the seven labels and seven lists
    std::array<QWidget*, 4> m_NetworkControls{};  // the two labels and two edits
};

}  // namespace comweave
