/*
 * Sends the factory configuration to the logger as a chain of requests driven by m_Step. A press
 * of the button checks the serial number and the MAC fields, stores them and sends the item of the
 * current step. Each good reply sets the next step and sends again, until kFactoryConfigDone. An
 * error reply or a timeout leaves m_Step where it is, so the next press resumes there rather than
 * at the first item.
 */
#include "ProgramConfigDialog.h"

#include "FactoryConfig.h"
#include "FactoryPageWindow.h"
#include "LoggerSession.h"
#include "NumberEdit.h"
#include "plat/Clock.h"
#include "plat/ui/ControlId.h"
#include "plat/ui/DialogButtons.h"
#include "plat/ui/MessageBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <chrono>

namespace {

constexpr int kRevEBit = 4;

} // namespace

CProgramConfigDialog::CProgramConfigDialog(std::uint32_t serialNumber, CLoggerSession& session, QWidget* parent)
    : CCommsDialog(parent), m_Session(session), m_SerialNumber(serialNumber)
{
    setWindowTitle(QStringLiteral("Program Configuration"));
    auto* grid = new QGridLayout(this);

    grid->addWidget(new QLabel(QStringLiteral("Serial Number:"), this), 0, 0);
    // Padded with zeros to nine digits: 1234 is shown as 000001234. The cast makes the argument
    // match %lu whatever type std::uint32_t stands for.
    m_SerialEdit = new QLineEdit(QString::asprintf("%09lu", static_cast<unsigned long>(serialNumber)), this);
    plat::ui::setControlId(m_SerialEdit, IDC_SERIAL);
    grid->addWidget(m_SerialEdit, 0, 1);

    grid->addWidget(new QLabel(QStringLiteral("Mac Address:"), this), 1, 0);
    auto* macRow = new QHBoxLayout;
    for (int i = 0; i < 6; ++i) {
        if (i > 0)
            macRow->addWidget(new QLabel(QStringLiteral(":"), this));
        m_MacEdits[static_cast<std::size_t>(i)] = new QLineEdit(this);
        m_MacEdits[static_cast<std::size_t>(i)]->setMaximumWidth(40);
        GuardNumberEdit(m_MacEdits[static_cast<std::size_t>(i)], NumberForm::Hex, 2);
        // The ids run on from the first field, 1218 to 1223, so they follow the order of the bytes
        // in m_Mac.
        plat::ui::setControlId(m_MacEdits[static_cast<std::size_t>(i)], IDC_MAC_FIRST + i);
        macRow->addWidget(m_MacEdits[static_cast<std::size_t>(i)]);
    }
    grid->addLayout(macRow, 1, 1);

    grid->addWidget(new QLabel(QStringLiteral("Brand:"), this), 2, 0);
    m_Brand = new QComboBox(this);
    // The order of the entries matters: the position, not the text, is sent on as brandIndex and
    // chooses the word FactoryBrandWord returns.
    m_Brand->addItems({QStringLiteral("VE-10"), QStringLiteral("VA-20"), QStringLiteral("ZI-80")});
    m_Brand->setCurrentIndex(1);
    plat::ui::setControlId(m_Brand, IDC_BRAND);
    grid->addWidget(m_Brand, 2, 1);

    m_RevE = new QCheckBox(QStringLiteral("Rev. E (or later) PCB"), this);
    m_RevE->setChecked(m_Session.GetHardwareBitTable().Test(kRevEBit));
    plat::ui::setControlId(m_RevE, IDC_REV_E);
    grid->addWidget(m_RevE, 3, 0, 1, 2);
    auto* holdup = new QCheckBox(QStringLiteral("Extended Power Suppluy Holdup (ECO# 08081800)"), this);
    plat::ui::setControlId(holdup, IDC_HOLDUP);
    grid->addWidget(holdup, 4, 0, 1, 2);

    auto* program = new QPushButton(QStringLiteral("Program Configuration"), this);
    // Qt makes push buttons in a dialog auto-default, so without this Enter in one of the fields
    // could start programming.
    program->setAutoDefault(false);
    plat::ui::setControlId(program, IDC_PROGRAM_CONFIGURATION);
    connect(program, &QPushButton::clicked, this, [this] { OnProgramConfiguration(); });
    grid->addWidget(program, 5, 0, 1, 2);

    auto* buttons = new QHBoxLayout;
    const auto [ok, cancel] =
        plat::ui::MakeDialogButtons(this, {plat::ui::OkButton(1).Default(false), plat::ui::CancelButton(2)});
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    grid->addLayout(buttons, 6, 0, 1, 2);
}

void CProgramConfigDialog::OnProgramConfiguration()
{
    const auto serial = ParseFactorySerial(m_SerialEdit->text().toStdString());
    if (!serial) {
        plat::ui::messageBox(QStringLiteral("Please enter a valid serial number."), QStringLiteral("Serial Number Error"),
                             plat::ui::Buttons::Ok, plat::ui::Icon::Error, this);
        return;
    }
    // Gathered in a local array first: if the fourth field is refused, m_Mac still holds the
    // address of the last accepted press instead of a mix of new and old bytes.
    std::array<std::uint8_t, 6> mac{};
    for (std::size_t i = 0; i < mac.size(); ++i) {
        const auto field = ParseMacField(m_MacEdits[i]->text().toStdString());
        if (!field) {
            plat::ui::messageBox(QStringLiteral("Please enter a valid Mac Address."), QStringLiteral("Mac Address Error"),
                                 plat::ui::Buttons::Ok, plat::ui::Icon::Error, this);
            return;
        }
        mac[i] = *field;
    }
    m_SerialNumber = *serial;
    m_Mac = mac;
    // The box follows the session's hardware bits, and it is those bits that go into the values to
    // send; a tick changed by hand is set back here.
    m_RevE->setChecked(m_Session.GetHardwareBitTable().Test(kRevEBit));
    SendCurrentItem();
}

void CProgramConfigDialog::SendCurrentItem()
{
    // After the last item a further press still checks and stores the fields but sends nothing.
    // The step starts from 0 again only in a new dialog.
    if (m_Step == kFactoryConfigDone)
        return;
    FactoryConfigValues values;
    values.serial = m_SerialNumber;
    values.mac = m_Mac;
    // Read anew for each item, as are the hardware bits and the time, while the serial number and
    // MAC stay as they were at the press.
    values.brandIndex = m_Brand->currentIndex();
    values.hardwareBits = m_Session.GetHardwareBitTable().Bytes();
    values.now = static_cast<std::uint32_t>(
        std::chrono::duration_cast<std::chrono::seconds>(plat::clock().wallNow().time_since_epoch()).count());
    // Repeated whenever step 2 is sent again, so the session takes the brand selected at that
    // moment.
    if (m_Step == 2)
        m_Session.SetHardwareOption(FactoryBrandWord(values.brandIndex));
    const std::vector<std::uint8_t> payload = FactoryConfigPayload(m_Step, values);
    // Not sent: the step stays, and the next press sends the same item.
    SendFactoryRequest(&m_Session, this, [&] {
        return CxCfSet(GetCommsWindow(), 0, static_cast<std::uint8_t>(m_Step), payload.data(),
                       static_cast<int>(payload.size()));
    });
}

void CProgramConfigDialog::OnCommsReply(const CReplyMessage& reply)
{
    // A late reply must not send another item or open a box once the dialog has ended or the last
    // item is done.
    if (IsEnded() || m_Step == kFactoryConfigDone)
        return;
    const FactoryConfigReply read =
        ReadFactoryConfigReply(m_Step, reply.IsErrorReply(), std::span(reply.m_pData, reply.m_DataSize));
    if (read.kind == FactoryConfigReply::Kind::Error) {
        plat::ui::messageBox(QString::asprintf("There was an error (%04X)\n\nError Text: '", unsigned{read.error.code}) +
                                 read.error.text + QStringLiteral("'"),
                             QStringLiteral("Logger Error"), plat::ui::Buttons::Ok, plat::ui::Icon::Error, this);
        return;
    }
    m_Step = read.next;
    if (m_Step != kFactoryConfigDone) {
        SendCurrentItem();
        return;
    }
    // Set only when a reply has moved the step to kFactoryConfigDone; a run given up halfway
    // leaves it false.
    m_bProgrammed = true;
    plat::ui::messageBox(QStringLiteral("Configuration Parameters Sent"), QGuiApplication::applicationDisplayName(),
                         plat::ui::Buttons::Ok,
                         plat::ui::Icon::None, this);
}

void CProgramConfigDialog::OnCommsTimeout(std::uint16_t, std::uint16_t)
{
    if (IsEnded())
        return;
    plat::ui::messageBox(QStringLiteral("** TIMEOUT **"), QStringLiteral("Communication Timeout"), plat::ui::Buttons::Ok,
                         plat::ui::Icon::Error, this);
}
