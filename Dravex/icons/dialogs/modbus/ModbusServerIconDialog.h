#pragma once
// "Editing <file> Modbus Slave Device Register Icon": the register (slave
// address, register address, read or write and the write mode), its
// numeric format, word order and sign, the bitfield, a note, and the
// buttons that test the register through the logger and save the icon as a
// Modbus register file. Everything is read and checked into a copy first: a
// refused register address changes neither the icon nor the net, and
// nothing is tested or saved then.

#include "IconDialog.h"
#include "ModbusRegister.h"
#include "ModbusTransaction.h"

#include <cstdint>
#include <optional>

class CModbusServerIcon;
class IconPropertyDialogs;
class QGroupBox;
class QLabel;
class QPlainTextEdit;

class CModbusServerIconDialog final : public CIconDialog {
public:
    enum { IDD = 157 };
    enum ControlId {
        IDC_TCP = 1108,
        IDC_RTU = 1109,
        IDC_READ = 1111,
        IDC_WRITE = 1112,
        IDC_SLAVE_ADDRESS = 1113,
        IDC_REGISTER_ADDRESS = 1114,
        IDC_SIGNED = 1115,
        IDC_UNSIGNED = 1116,
        IDC_MSB_FIRST = 1117,
        IDC_LSB_FIRST = 1118,
        IDC_INTEGER16 = 1119,
        IDC_WHENEVER_UPDATED = 1120,
        IDC_INTEGER32 = 1121,
        IDC_BITFIELD = 1122,
        IDC_TEST = 1123,
        IDC_UPON_TRIGGER = 1124,
        IDC_FLOAT = 1328,
        IDC_SAVE_AS = 1376,
        IDC_SAVE = 1377,
        IDC_FIRST_BIT = 1540,
        IDC_WIDTH = 1541,
        IDC_BITFIELD_NOTE = 1544,
        IDC_NOTE = 1545,
        IDC_FORMAT_GROUP = 1550,
    };
    static constexpr int kHelpTopic = 2211;
    enum FormatIndex { kInteger16Index, kInteger32Index, kFloatIndex, kBitfieldIndex };

    explicit CModbusServerIconDialog(CModbusServerIcon& icon, QWidget* parent = nullptr);

    void OnTest();
    void OnSave();
    void OnSaveAs();

protected:
    void OnInitDialog() override;
    void DoDataExchange(bool saveAndValidate) override;
    bool ValidateEntries() override;
    void StoreEntries() override;

private:
    // What the controls make of the register: the record's three words, the
    // direction it is used in and whether the trigger input shows.
    struct Register {
        ModbusRegisterSetting setting;
        bool write = false;
        bool triggerShown = true;
    };
    // Reads the controls into reg; false, after the refusal's box, for a
    // register address outside the four ranges or an entry that is no number.
    bool ReadRegister(Register& reg);
    std::uint16_t FormatCode() const;
    // The numeric format group: the format radios, the bitfield, order and sign.
    void EnableFormatGroup(bool enable);
    // By the format, then by the register address; the box for an address
    // outside the ranges.
    void ApplyEnablingRules();
    // The register the address field names; none for a text that is no
    // address of the four ranges.
    std::optional<ModbusRegisterAddress> TypedRegisterAddress();
    // With the bitfield format: the integers the icon outputs for the first
    // bit and width typed, or, for what OK refuses, the range OK takes.
    void ShowBitfieldNote();
    void OnRegisterAddressLeft();
    void OnDirection(bool write);
    int CheckedFormat() const;
    void EnableControls(std::initializer_list<int> ids, bool enable);

    CModbusServerIcon& m_Icon;
    int m_Protocol = 0;  // RTU; not stored
    std::uint32_t m_SlaveAddress = 1;
    std::uint32_t m_RegisterAddress = 40001;
    int m_Direction = 0;  // 0 read, 1 write
    int m_OpeningDirection = 0;
    int m_WriteMode = -1;  // 0 upon trigger, 1 whenever updated
    int m_Format = kInteger16Index;
    int m_Order = 0;  // 0 LSB first, 1 MSB first
    int m_Sign = 0;   // 0 unsigned, 1 signed
    std::uint32_t m_FirstBit = 0;
    std::uint32_t m_Width = 0;
    QString m_Note;
    // The note as the edit was given it, and as OK takes it.
    QString m_ShownNote;
    LoggerText m_PendingNote;
    Register m_Pending;
    QGroupBox* m_FormatGroup;
    QLabel* m_FirstBitLabel;
    QLabel* m_WidthLabel;
    QPlainTextEdit* m_NoteEdit;
};

// The dialog a double click on a Modbus slave register icon opens.
void RegisterModbusServerIconDialog(IconPropertyDialogs& dialogs);
