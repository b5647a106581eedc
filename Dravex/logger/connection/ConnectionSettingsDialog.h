#pragma once
// "Connection Settings": edits one entry of the connection directory for the
// Add and Edit commands of the Logger Connection dialog: its name, its type,
// and the fields the type uses. Controls of the other types are hidden, not
// cleared, so switching the type back and forth loses nothing. A USB entry
// is set up by picking one of the loggers plugged in now.
//
// The entry is written only by the OK button, after every value passed its
// check. A refused USB selection is the exception: it comes after the other
// fields were written, and the caller then uses the entry only on OK.
//
// Modem connections dial at the rate of their baud rate index (19200 to
// 115200); RS-232 connections always run at 38400, which the rate box then
// shows, disabled.

#include "LoggerDirectory.h"

#include <QDialog>
#include <QString>

#include <cstdint>

class CAnimatedPicture;
class CUsbPortFinder;
class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTreeWidget;

class CConnectionSettingsDialog final : public QDialog {
public:
    enum { IDD = 382 };
    enum ControlId {
        IDC_CANCEL = 2,
        IDC_CONNECTION_NAME = 1001,
        IDC_IP_PORT = 1002,
        IDC_MODEM_INIT = 1003,
        IDC_PHONE_NUMBER = 1004,
        IDC_USB_DEVICES = 1262,
        IDC_BAUD_RATE = 1268,
        IDC_IP_ADDRESS = 1273,
        IDC_OK_BUTTON = 1274,
        IDC_RS232 = 1285,
        IDC_NETWORK = 1286,
        IDC_USB = 1287,
        IDC_COM_PORT = 1288,
        IDC_COM_PORT_LABEL = 1289,
        IDC_BAUD_RATE_LABEL = 1290,
        IDC_IP_ADDRESS_LABEL = 1291,
        IDC_IP_PORT_LABEL = 1292,
        IDC_MODEM_INIT_LABEL = 1293,
        IDC_PHONE_NUMBER_LABEL = 1294,
        IDC_MODEM = 1383,
        IDC_PICTURE = 1455,
        IDC_HELP = 57670,
    };

    static constexpr int kComPortCount = 32;
    // The entry's fixed text fields less their terminating zero: characters
    // of the logger's text, a byte each.
    static constexpr int kMaxNameLength = sizeof(LoggerDirectoryEntry::Name) - 1;
    static constexpr int kMaxTextLength = sizeof(LoggerDirectoryEntry::Address) - 1;
    static constexpr std::uint32_t kMaxIpPort = 65535;
    static constexpr std::uint32_t kMaxIpAddressPart = 255;
    // The rate box's item for RS-232, which always runs at 38400 bit/s.
    static constexpr int kRs232BaudRateIndex = 1;

    // The entry is read now and written only when OK succeeds. usbFinder
    // lists the loggers plugged in; the dialog refreshes it.
    CConnectionSettingsDialog(LoggerDirectoryEntry* entry, CUsbPortFinder& usbFinder, QWidget* parent = nullptr);

    // The OK button: takes and checks every value, writes the entry and
    // closes; a refused value keeps the dialog open.
    void OnOkButton();
    // The type radios only show and hide controls.
    void OnRs232();
    void OnNetwork();
    void OnUsb();
    void OnModem();

protected:
    // Enter runs the OK button, unless a button has the focus.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void OnInitDialog();
    bool DoDataExchange(bool saveAndValidate);
    void ShowControlsFor(int connectionType);
    void FillUsbDeviceList();
    void DrawBanner();
    // The port range of a connection type: a network connection needs a
    // port other than 0; the other types keep whatever port they hold.
    static std::uint32_t MinIpPort(int connectionType);
    // A network address of digits and dots is an IP address, not a host
    // name: false, after the range message, when a part is not 0 to 255.
    bool CheckIpAddress();

    LoggerDirectoryEntry* m_pEntry;
    CUsbPortFinder& m_UsbFinder;

    LoggerText m_strName;
    LoggerText m_strAddress;
    LoggerText m_strPhoneNumber;
    LoggerText m_strModemInit;
    int m_nConnectionType = kConnectionNetwork;
    std::uint32_t m_nTcpPort = 0;
    int m_nComPortIndex = 0;
    // The modem's rate, kept while the box shows RS-232's fixed rate.
    int m_nBaudRateIndex = 0;
    bool m_bBaudShowsModemRate = false;

    QLineEdit* m_NameEdit;
    QRadioButton* m_Rs232;
    QRadioButton* m_Network;
    QRadioButton* m_Usb;
    QRadioButton* m_Modem;
    QLabel* m_ComPortLabel;
    QComboBox* m_ComPort;
    QLabel* m_BaudRateLabel;
    QComboBox* m_BaudRate;
    QLabel* m_IpAddressLabel;
    QLineEdit* m_IpAddress;
    QLabel* m_IpPortLabel;
    QLineEdit* m_IpPort;
    QLabel* m_ModemInitLabel;
    QLineEdit* m_ModemInit;
    QLabel* m_PhoneNumberLabel;
    QLineEdit* m_PhoneNumber;
    QTreeWidget* m_UsbDevices;
    QWidget* m_SerialFields;
    QWidget* m_NetworkFields;
    QWidget* m_ModemFields;
    CAnimatedPicture* m_Picture;
};
