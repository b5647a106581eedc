#pragma once
// "Modbus Register Access Test": reads or writes the register a Modbus slave
// register icon names, once, through the connected logger, and shows the
// value the device returns with the time it came. Reading starts as the
// dialog opens; writing sends the typed value and reads the register back
// at once, each answer replacing the text (a float as a number field shows
// one). The value to write is read as every number field reads it
// (NumberEdit.h): a float register's by ReadFloatText, any other's by
// ReadWholeText within what the register holds, refused with their words,
// nothing sent and the text left as it was.

#include "CommsDialog.h"
#include "ModbusTransaction.h"

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

class CModbusTestDialog final : public CCommsDialog {
public:
    enum { IDD = 552 };
    enum ControlId {
        IDC_OK = 1,
        IDC_TEST = 1036,
        IDC_INSTRUCTION = 1551,
        IDC_VALUE = 1554,
        IDC_HELP = 57670,
    };
    static constexpr int kHelpTopic = 2221;

    // The register of the icon's record; write: the write direction.
    CModbusTestDialog(const ModbusRegisterSetting& reg, bool write, QWidget* parent = nullptr);
    ~CModbusTestDialog() override;

    // "Read Register" / "Write Register".
    void OnTest();

protected:
    void OnInitDialog() override;
    void OnCommsReply(const CReplyMessage& reply) override;
    void OnCommsTimeout(std::uint16_t sequence, std::uint16_t code) override;

private:
    // The typed value as the register takes it; none, told in the box of
    // its refusal, when the number fields refuse the text or the register
    // does not hold its whole number.
    std::optional<ModbusWriteValue> ReadValue();
    void Refuse(const QString& refusal);
    // False, with the text saying so, when the library refuses the request.
    bool Send(const ModbusRequest& request);
    void ShowValue(const CReplyMessage& reply);

    ModbusRegisterSetting m_Register;
    bool m_Write;
    QLabel* m_Instruction;
    QLineEdit* m_Value;
    QPushButton* m_Test;
};

// The time a value came, as the test shows it: "Fri Jan 15, 2027   08:00:00 "
// of the local time, in English whatever the user's locale.
std::string FormatModbusTestTime(std::time_t time);
