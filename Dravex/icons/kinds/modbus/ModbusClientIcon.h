#pragma once
// The Modbus register list: an icon without connectors whose record gives
// probe points, variables and remote switches of the net the register
// numbers by which a Modbus master or client reads and writes them through
// the logger. The hardware query places one per net. Record type 5: three
// count bytes (probe points, remote switches, variables) at 70 to 72, then
// a tail of big-endian register number and icon id pairs, grouped by kind in
// that order.

#include "DravexIcon.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class IconKindRegistry;

struct ModbusRegisterEntry {
    std::uint16_t registerNumber = 0;  // 1 to 9000
    std::uint16_t iconId = 0;
};

// The kinds of icon a register number can be given, as the list's pictures
// are ordered.
enum ModbusIconKind { kModbusProbe = 0, kModbusVariable = 1, kModbusSwitch = 2 };

// An icon of the net as the property dialog lists it, with its number as typed.
struct ModbusIconListEntry {
    std::uint16_t iconId = 0;
    LoggerText name;
    std::string registerText;
    ModbusIconKind kind = kModbusProbe;
};

class CModbusClientIcon final : public CDravexIcon {
public:
    static constexpr std::uint16_t kRecordType = 5;
    static constexpr int kHeaderLength = 74;
    // The hardware query's picture and the record loader's.
    static constexpr int kPlacedPicture = 561;
    static constexpr int kLoadedPicture = 563;
    static constexpr int kMaxRegister = 9000;
    // What a count byte can say.
    static constexpr int kMaxPerKind = 255;

    // The record loader's icon.
    CModbusClientIcon();
    // The hardware query's icon at the rectangle's corner (placed set), not
    // deletable; placed clear draws the loader's picture.
    CModbusClientIcon(const CRect& rect, bool placed);

    int GetDisplayTypeId() const override { return m_DisplayTypeId; }
    void InitRecord() override;
    // Nothing is ever wired to it: it reports nothing.
    int CheckConnections(bool& whollyUnconnected) override;
    int ConvertRecordHeader(RecordIo& io) override;
    // Writing: every entry of the table; reading: as many as the three
    // counts add up to.
    int ExchangeTail(RecordIo& io) override;
    // The net check never asks it: it carries the table, not a value.
    bool IsAlwaysAccepted() const override { return true; }
    // The table again from the list the dialog edited (after OK or Cancel).
    void OnPropertiesClosed() override;

    // Probe points, remote switches, variables.
    int GetProbeCount() const { return m_Counts[0]; }
    int GetSwitchCount() const { return m_Counts[1]; }
    int GetVariableCount() const { return m_Counts[2]; }
    const std::vector<ModbusRegisterEntry>& GetRegisters() const { return m_Registers; }
    // The register number of the icon's first entry; 0 when it has none.
    std::uint16_t RegisterOf(std::uint16_t iconId) const;

    // The probe, variable and remote switch icons of the net, in its order,
    // each with its number as text ("0" for none); the dialog edits it.
    void FillIconList();
    std::vector<ModbusIconListEntry>& IconList() { return m_IconList; }
    // The table from the list: each entry with a non-zero number, grouped
    // by kind (probe points, remote switches, variables) and kept in list
    // order within its kind.
    void RebuildTable();

private:
    int m_DisplayTypeId = kLoadedPicture;
    // Offsets 70 to 72.
    std::uint8_t m_Counts[3] = {};
    std::vector<ModbusRegisterEntry> m_Registers;
    std::vector<ModbusIconListEntry> m_IconList;
    bool m_ListFilled = false;
};

// The register number a text stands for: blanks around it allowed, an
// empty text 0; nothing for a text that is not all digits. Numbers past
// the limit come back as limit + 1.
std::optional<std::uint32_t> ParseModbusRegister(const std::string& text, std::uint32_t limit);

// The first fault of the list's numbers in the order the dialog checks them
// (digits, range, duplicates and neighbours, more of a kind than a count
// byte holds); empty when the table may be stored.
std::string CheckModbusRegisters(const std::vector<ModbusIconListEntry>& list);

void RegisterModbusClientIcon(IconKindRegistry& registry);
