#pragma once
// "Program USB": writes the logger's identity into its USB serial chip's
// EEPROM and reads it back. The chip calls block; the buttons are hidden
// meanwhile so that no second attempt starts.

#include <QDialog>

#include <cstdint>
#include <optional>

class IUsbEeprom;
class QLineEdit;
class QString;
class QPushButton;

class CProgramUsbDialog : public QDialog {
public:
    enum {
        IDC_SERIAL = 1001,
        IDC_PROGRAM_USB_DEVICE = 1036,
    };
    static constexpr int kTemplateId = 491;
    static constexpr int kSerialChars = 12;

    // serialNumber is the page's: each attempt writes the typed number.
    CProgramUsbDialog(std::uint32_t& serialNumber, IUsbEeprom& chip, QWidget* parent = nullptr);

    void OnProgramUsbDevice();

    // The number a typed serial stands for: digits only, within 32 bits;
    // none for anything else.
    static std::optional<std::uint32_t> SerialValue(const QString& text);

    bool m_bProgrammed = false;

private:
    void ShowButtons(bool shown);

    std::uint32_t& m_SerialNumber;
    IUsbEeprom& m_Chip;
    QLineEdit* m_SerialEdit;
    QPushButton* m_Program;
    QPushButton* m_Close;
};
