#include "ModbusTestDialog.h"

#include "DialogHelpers.h"
#include "LoggerReply.h"
#include "ModbusReplies.h"
#include "NumberEdit.h"
#include "StatusBar.h"

#include "plat/Clock.h"
#include "plat/ui/ControlId.h"
#include "plat/ui/DialogButtons.h"
#include "plat/ui/MessageBox.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <optional>
#include <span>

namespace {

constexpr std::uint16_t kMessageCodeMask = 0x0FFF;

}  // namespace

std::string FormatModbusTestTime(std::time_t time)
{
    static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::tm local{};
    localtime_r(&time, &local);
    char text[64];
    std::snprintf(text, sizeof text, "%s %s %02d, %d   %02d:%02d:%02d ", kDays[local.tm_wday % 7],
                  kMonths[local.tm_mon % 12], local.tm_mday, local.tm_year + 1900, local.tm_hour, local.tm_min,
                  local.tm_sec);
    return text;
}

CModbusTestDialog::CModbusTestDialog(const ModbusRegisterSetting& reg, bool write, QWidget* parent)
    : CCommsDialog(parent), m_Register(reg), m_Write(write)
{
    setWindowTitle(QStringLiteral("Modbus Register Access Test"));
    m_Instruction = plat::ui::withControlId(
        new QLabel(QStringLiteral("Enter the value to be written in the box below and click the button to write a "
                                  "new value to the device."),
                   this),
        IDC_INSTRUCTION);
    m_Instruction->setWordWrap(true);
    m_Instruction->setMinimumSize(300, 64);
    m_Instruction->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_Value = plat::ui::withControlId(new QLineEdit(this), IDC_VALUE);
    m_Test = plat::ui::withControlId(new QPushButton(QStringLiteral("Read Register"), this), IDC_TEST);
    connect(m_Test, &QPushButton::clicked, this, [this] { OnTest(); });
    const auto openHelp = [this] { OpenHelpFile(this, kHelpTopic, windowTitle()); };
    const auto [ok, help] =
        plat::ui::MakeDialogButtons(this, {plat::ui::OkButton(IDC_OK), plat::ui::HelpButton(IDC_HELP, openHelp)});
    plat::ui::InstallHelpKey(this, openHelp);

    auto* valueRow = new QHBoxLayout;
    valueRow->addWidget(m_Value, 1);
    valueRow->addWidget(m_Test);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(help);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_Instruction);
    layout->addLayout(valueRow);
    layout->addLayout(buttons);
}

CModbusTestDialog::~CModbusTestDialog() = default;

void CModbusTestDialog::OnInitDialog()
{
    if (m_Write) {
        m_Test->setText(QStringLiteral("Write Register"));
        m_Value->show();
        return;
    }
    m_Value->hide();
    OnTest();
}

void CModbusTestDialog::OnTest()
{
    if (!m_Write) {
        m_Instruction->setText(QStringLiteral("Testing..."));
        Send(ModbusReadRequest(m_Register));
        return;
    }
    // A refusal sends nothing and leaves the text as it was.
    if (const std::string refusal = ModbusWriteRefusal(m_Register); !refusal.empty()) {
        Refuse(QString::fromStdString(refusal));
        return;
    }
    const std::optional<ModbusWriteValue> value = ReadValue();
    if (!value)
        return;
    // ReadValue kept a whole number within what the register holds.
    const ModbusRequest write = ModbusWriteRequest(m_Register, *value).value();
    m_Instruction->setText(QStringLiteral("Testing..."));
    // The read-back goes out at once, without waiting for the write's answer.
    if (Send(write))
        Send(ModbusReadBackRequest(m_Register, write));
}

std::optional<ModbusWriteValue> CModbusTestDialog::ReadValue()
{
    QString refusal;
    std::optional<ModbusWriteValue> value;
    if (ModbusWritesFloat(m_Register)) {
        if (const std::optional<float> typed = ReadFloatText(m_Value->text(), &refusal))
            value = *typed;
    } else {
        const ModbusWholeRange range = ModbusWholeValues(m_Register);
        if (const std::optional<std::int64_t> typed =
                ReadWholeText(m_Value->text(), range.least, range.greatest, &refusal))
            value = *typed;
    }
    if (!value) {
        Refuse(refusal);
        // Open for mending, as a refused field is.
        m_Value->setFocus();
        m_Value->selectAll();
    }
    return value;
}

void CModbusTestDialog::Refuse(const QString& refusal)
{
    plat::ui::messageBox(refusal, QGuiApplication::applicationDisplayName(), plat::ui::Buttons::Ok,
                         plat::ui::Icon::None, this);
}

bool CModbusTestDialog::Send(const ModbusRequest& request)
{
    const int result = CxMbTran(GetCommsWindow(), m_Register.slave, 0, request.function, request.data.data(),
                                static_cast<std::uint16_t>(request.data.size()));
    if (result == TS_COMM_OK)
        return true;
    // No answer follows a request the library did not send.
    m_Instruction->setText(QStringLiteral("Problem sending request to the logger"));
    return false;
}

void CModbusTestDialog::OnCommsReply(const CReplyMessage& reply)
{
    if (IsEnded() || reply.m_DataSize == 0 || (reply.m_MessageWord & kMessageCodeMask) != TSM_MBTRAN)
        return;
    if (reply.IsErrorReply()) {
        plat::ui::messageBox(
            QStringLiteral("Modbus Communications error. Ensure that Modbus Master/Client mode is selected\n  and "
                           "that the port parameters are set correctly in the Logger Configuration Dialog."),
            QStringLiteral("Modbus Error"), plat::ui::Buttons::Ok, plat::ui::Icon::Error, this);
        return;
    }
    ShowValue(reply);
}

void CModbusTestDialog::ShowValue(const CReplyMessage& reply)
{
    const std::time_t now = std::chrono::system_clock::to_time_t(plat::clock().wallNow());
    const std::span<const std::uint8_t> payload = ReplyPayload(reply);
    // A float as a number field shows one, the user's decimal comma included.
    const std::optional<float> number = ModbusReplyFloat(m_Register.flags, payload);
    const QString value = number ? FloatFieldText(*number)
                                 : QString::fromStdString(ModbusReplyValueText(m_Register.flags, payload));
    m_Instruction->setText(QString::fromStdString(FormatModbusTestTime(now)) +
                           QStringLiteral("\r\n\r\nRegister Value = ") + value);
}

void CModbusTestDialog::OnCommsTimeout(std::uint16_t, std::uint16_t)
{
    if (IsEnded())
        return;
    SetStatus(QStringLiteral("Timeout"), 0);
    plat::ui::messageBox(QStringLiteral("** TIMEOUT **"), QStringLiteral("Communication Timeout"),
                         plat::ui::Buttons::Ok, plat::ui::Icon::Error, this);
}
