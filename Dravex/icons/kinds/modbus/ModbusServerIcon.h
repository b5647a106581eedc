#pragma once
// The Modbus slave register icon: one register of an external Modbus slave
// that the logger, as Modbus master, reads or writes while the net runs. In
// read mode its output delivers the register's value; in write mode its
// data input is written to the register, either when the trigger goes high
// or, with the trigger input hidden, whenever the input is updated (coils
// are always written so). Coils and discrete inputs carry on/off states,
// input and holding registers numbers. The icon can be saved to a Modbus
// register file (.mbi) and added to any net from it; the file's name and
// folder stay with the icon, not in its record.

#include "EntryIcon.h"
#include "ModbusRegister.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

class IconKindRegistry;

class CModbusServerIcon final : public CEntryIcon {
public:
    static constexpr std::uint16_t kRecordType = 7;
    static constexpr int kPaletteTypeId = 10042;
    static constexpr int kHeaderLength = 78;
    static constexpr int kNoteLength = 64;
    static constexpr const char* kDefaultName = "Mdbus Slave Register";

    // Flags (offset 70).
    static constexpr std::uint16_t kFormatMask = 0x0007;
    static constexpr std::uint16_t kSigned = 0x0008;
    static constexpr std::uint16_t kKindMask = 0x0030;
    static constexpr int kKindShift = 4;
    static constexpr std::uint16_t kFirstBitMask = 0x0F00;
    static constexpr int kFirstBitShift = 8;
    static constexpr std::uint16_t kWidthMask = 0xF000;
    static constexpr int kWidthShift = 12;
    // Holding register 40001, unsigned 16-bit integer.
    static constexpr std::uint16_t kDefaultFlags = 0x0030;

    // Numeric format codes (flags bits 0-2); 2 and 3 are not used.
    enum Format : int {
        kInteger16 = 0,
        kBitfield16 = 1,
        kInteger32LowFirst = 4,
        kInteger32HighFirst = 5,
        kFloatLowFirst = 6,
        kFloatHighFirst = 7,
    };

    // The record loader's icon.
    CModbusServerIcon();
    // A new icon at (x, y): reads holding register 40001 of slave 1.
    CModbusServerIcon(int x, int y);

    void CreateConnectors() override;
    void InitRecord() override;
    int CheckConnections(bool& whollyUnconnected) override;
    int ConvertRecordHeader(RecordIo& io) override;
    // The note, zero-padded to 64 bytes.
    int ExchangeTail(RecordIo& io) override;
    // Lets go of every wire and remembers the file.
    void TakeFromSavedFile(const std::string& path) override;

    std::uint16_t GetFlags() const { return m_Flags; }
    void SetFlags(std::uint16_t flags) { m_Flags = flags; }
    std::uint16_t GetRegisterOffset() const { return m_RegisterOffset; }
    void SetRegisterOffset(std::uint16_t offset) { m_RegisterOffset = offset; }
    std::uint16_t GetSlaveAddress() const { return m_SlaveAddress; }
    void SetSlaveAddress(std::uint16_t address) { m_SlaveAddress = address; }
    int GetKind() const { return (m_Flags & kKindMask) >> kKindShift; }
    int GetFormat() const { return m_Flags & kFormatMask; }
    // The register address the user sees (40001 for the first holding register).
    std::uint32_t GetRegisterAddress() const { return ModbusRegisterAddressOf(GetKind(), m_RegisterOffset); }
    // Write mode: the data input counts and the output does not.
    bool IsWrite() const { return m_DataInputCount > 0; }

    // The logger's text; a line break is CR LF.
    const LoggerText& GetNote() const { return m_Note; }
    // At most 64 characters are kept.
    void SetNote(const LoggerText& note);
    // The register file the icon was last saved to or read from: its name
    // and extension, and its folder ending with a separator.
    const std::string& GetFileName() const { return m_FileName; }
    const std::string& GetFileFolder() const { return m_FileFolder; }
    void SetFilePath(const std::string& path);

    // Removes the wires at the data input and the data output.
    void ResetLinks();
    // Clears the trigger and enable links and their wire ends.
    void ResetForImport();
    void SetConnectorCounts(int dataInputs, int outputs);
    // Rebuilds the data input and output with that signal type (2 on/off,
    // 1 a number); the entries' kinds follow.
    void SetSignalType(std::uint32_t signalType);
    // A hidden trigger input loses its wire.
    void ShowTriggerInput(bool shown);

private:
    std::uint16_t m_Flags = 0;            // offset 70
    std::uint16_t m_RegisterOffset = 0;   // 72
    std::uint16_t m_SlaveAddress = 0;     // 74
    std::uint16_t m_Reserved = 0;         // 76
    LoggerText m_Note;
    std::string m_FileName;
    std::string m_FileFolder;
};

// The icon from its stored record; null for a malformed record or one that
// is neither in read mode (one output) nor in write mode (one input).
std::unique_ptr<CDravexIcon> ReadModbusServerIcon(std::span<const std::uint8_t> record);

void RegisterModbusServerIcon(IconKindRegistry& registry);
