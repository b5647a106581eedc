#pragma once
// One channel of a wireless module (TSIM-3) on the logger's module bus:
// one of four input channels, whose value the icon outputs, or one of four
// output channels, which its data input drives. Channels 0, 1, 4 and 5
// carry on/off values, 2, 3, 6 and 7 numbers. The palette places it; the
// hardware query places four for each TSIM-3 it finds, with the module's
// bus address, which the user cannot delete.

#include "EntryIcon.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>

class IconKindRegistry;

class CWirelessIcon final : public CEntryIcon {
public:
    static constexpr std::uint16_t kRecordType = 35;
    static constexpr int kHeaderLength = 76;
    static constexpr int kPaletteTypeId = 10045;
    static constexpr std::uint8_t kDefaultAddress = 9;

    // The record loader's icon.
    CWirelessIcon();
    // A new icon from the palette at (x, y).
    CWirelessIcon(int x, int y);
    // A new icon of the module at bus address module, found by the hardware query.
    CWirelessIcon(int x, int y, int module);

    // Channels 4 to 7 are outputs of the module: the icon takes a data input.
    static bool IsOutputChannel(int channel) { return channel >= 4; }
    // 2 (on/off) for channels 0, 1, 4 and 5; 1 (a number) for the others.
    static std::uint32_t SignalTypeOf(int channel);

    void CreateConnectors() override;
    void InitRecord() override;
    int CheckConnections(bool& whollyUnconnected) override;
    int ConvertRecordHeader(RecordIo& io) override;

    std::uint8_t GetAddress() const { return m_Address; }
    std::uint8_t GetNode() const { return m_Node; }
    std::uint8_t GetChannel() const { return m_Channel; }
    // Bytes 71 to 73; the counts, connectors and trigger input follow the
    // channel (wires already attached stay).
    void SetChannelSettings(std::uint8_t address, std::uint8_t node, std::uint8_t channel);

private:
    std::uint8_t m_Byte70 = 0;            // offset 70, 1 in a new icon; the logger's
    std::uint8_t m_Address = 0;           // 71, module bus address
    std::uint8_t m_Node = 0;              // 72
    std::uint8_t m_Channel = 0;           // 73
    std::uint16_t m_Word74 = 0;           // 74, the logger's
};

// The icon from its stored record; null for a malformed record.
std::unique_ptr<CDravexIcon> ReadWirelessIcon(std::span<const std::uint8_t> record);

void RegisterWirelessIcon(IconKindRegistry& registry);
