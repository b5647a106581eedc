/*
 * Takes the logger's serial number from the operator, programs the USB chip with it and verifies
 * the result. One press makes the whole attempt, in order: check the text, store the number
 * through the caller's reference, write, verify, and report the outcome in a message box.
 * m_bProgrammed is true only if the latest attempt that passed the input checks was both written
 * and verified.
 */
#include "ProgramUsbDialog.h"

#include "NumberEdit.h"
#include "SerialNumber.h"
#include "UsbEeprom.h"
#include "plat/ui/ControlId.h"
#include "plat/ui/DialogButtons.h"
#include "plat/ui/MessageBox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <string>

// Both references are kept for the dialog's whole life, so the number and the chip must outlive
// it. The edit starts empty; the number the caller already holds is not shown.
CProgramUsbDialog::CProgramUsbDialog(std::uint32_t& serialNumber, IUsbEeprom& chip, QWidget* parent)
    : QDialog(parent), m_SerialNumber(serialNumber), m_Chip(chip)
{
    setWindowTitle(QStringLiteral("Program USB"));
    auto* column = new QVBoxLayout(this);
    column->addWidget(new QLabel(QStringLiteral("1) Enter the Logger's Serial Number below:"), this));
    m_SerialEdit = new QLineEdit(this);
    // Digits only, as many as the logger's serial number holds: a typing or
    // paste of anything else, or of more, is refused whole and told.
    GuardNumberEdit(m_SerialEdit, NumberForm::Whole, kSerialDigits);
    plat::ui::setControlId(m_SerialEdit, IDC_SERIAL);
    column->addWidget(m_SerialEdit);
    column->addWidget(new QLabel(QStringLiteral("2) Connect the Logger to the PC using the USB cable."), this));
    column->addWidget(new QLabel(QStringLiteral("3) Press the Program USB Device button"), this));
    column->addWidget(new QLabel(QStringLiteral("Note: you do not need to connect using connect dialog"), this));

    auto* buttons = new QHBoxLayout;
    m_Program = new QPushButton(QStringLiteral("Program USB Device"), this);
    // Keeps Enter in the serial edit from starting an attempt through Qt's auto-default handling.
    m_Program->setAutoDefault(false);
    plat::ui::setControlId(m_Program, IDC_PROGRAM_USB_DEVICE);
    connect(m_Program, &QPushButton::clicked, this, [this] { OnProgramUsbDevice(); });
    m_Close = plat::ui::MakeDialogButton(this, plat::ui::CloseButton(2));
    buttons->addWidget(m_Program);
    buttons->addStretch();
    buttons->addWidget(m_Close);
    column->addLayout(buttons);
}

void CProgramUsbDialog::ShowButtons(bool shown)
{
    m_Program->setVisible(shown);
    m_Close->setVisible(shown);
}

void CProgramUsbDialog::OnProgramUsbDevice()
{
    const QString text = m_SerialEdit->text();
    if (text.isEmpty()) {
        plat::ui::messageBox(QStringLiteral("Please enter the serial number before\nprogramming the USB device."),
                             QStringLiteral("Programming Aborted"), plat::ui::Buttons::Ok, plat::ui::Icon::Warning,
                             this);
        return;
    }
    // Digits only, within 32 bits, as Program Configuration takes them: a
    // text that reached the edit by another road would reach the chip and
    // leave the page's number 0.
    const std::optional<std::uint64_t> number = SerialNumberValue(text.toStdString());
    // The limit is the largest value m_SerialNumber can hold: 4294967296 would become 0 in the
    // cast below.
    if (!number || *number > 0xFFFFFFFFu) {
        plat::ui::messageBox(QStringLiteral("Please enter a valid serial number."), QStringLiteral("Serial Number Error"),
                             plat::ui::Buttons::Ok, plat::ui::Icon::Error, this);
        return;
    }
    // Stored before the chip is touched, so the caller's number changes even when programming then
    // fails, and m_bProgrammed tells the two cases apart. The refusals above leave both as they
    // were.
    m_SerialNumber = static_cast<std::uint32_t>(*number);
    m_bProgrammed = false;
    ShowButtons(false);

    // The chip routines get the text as typed, not the parsed number: for 0012 they are given all
    // four characters, while m_SerialNumber holds 12.
    const std::string serial = text.toStdString();
    const UsbProgramOutcome programmed = ProgramUsbEeprom(m_Chip, serial);
    // Asked before the code, so that several attached chips are reported with their count whatever
    // the code says.
    if (programmed.severalCandidates > 0) {
        plat::ui::messageBox(QString::asprintf("More than one USB serial chip is attached (%d).\n\nDisconnect all but "
                                               "the logger and try again.",
                                               programmed.severalCandidates),
                             QStringLiteral("Programming Error"), plat::ui::Buttons::Ok, plat::ui::Icon::Error, this);
    } else if (programmed.code == kUsbNotOpened) {
        plat::ui::messageBox(QStringLiteral("Problem Communicating with USB Device\n\nIs it connected to PC ??"),
                             QStringLiteral("Programming Error"), plat::ui::Buttons::Ok, plat::ui::Icon::Error, this);
    } else if (programmed.code != kUsbOk) {
        plat::ui::messageBox(QString::asprintf("Problem Programming USB Device (error %d)", programmed.code),
                             QStringLiteral("Programming Error"), plat::ui::Buttons::Ok, plat::ui::Icon::Error, this);
    } else if (const int verified = VerifyUsbEeprom(m_Chip, serial); verified != kUsbOk) {
        // The condition of this branch runs the verification itself, and is reached only after a
        // write that returned kUsbOk.
        plat::ui::messageBox(QString::asprintf("Problem Verifying USB Device (error %d)", verified),
                             QStringLiteral("Verification Error"), plat::ui::Buttons::Ok, plat::ui::Icon::Error, this);
    } else {
        plat::ui::messageBox(QStringLiteral("USB Device Programmed And Verified"),
                             QStringLiteral("Programming Successful"), plat::ui::Buttons::Ok,
                             plat::ui::Icon::Information, this);
        m_bProgrammed = true;
    }
    // Every outcome above comes through here, so a failed attempt can be repeated without
    // reopening the dialog.
    ShowButtons(true);
}
