#pragma once
// "Program USB": writes the logger's identity into its USB serial chip's
// EEPROM and reads it back. The chip calls block; the buttons are hidden
// meanwhile so that no second attempt starts.

#include <QDialog>

#include <cstdint>

class IUsbEeprom;
class QLineEdit;
class QPushButton;

class CProgramUsbDialog : public QDialog {
public:
    enum {
        IDC_SERIAL = 1001,
        IDC_PROGRAM_USB_DEVICE = 1036,
    };
    static constexpr int kTemplateId = 491;

    // serialNumber is the page's: each attempt writes the typed number.
    CProgramUsbDialog(std::uint32_t& serialNumber, IUsbEeprom& chip, QWidget* parent = nullptr);

    void OnProgramUsbDevice();

    bool m_bProgrammed = false;

private:
    void ShowButtons(bool shown);

    std::uint32_t& m_SerialNumber;
    IUsbEeprom& m_Chip;
    QLineEdit* m_SerialEdit;
    QPushButton* m_Program;
    QPushButton* m_Close;
};
