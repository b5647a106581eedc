#pragma once
// The counter counts rising or falling transitions of its on/off input:
// the counter (10032) outputs the count every so many transitions, the
// timed counter (10031) outputs the count total on a trigger pulse. Bit
// 0x10 of the flags tells them apart in the record.

#include "EntryIcon.h"

#include <array>
#include <cstdint>

class IconKindRegistry;

class CCountIcon : public CEntryIcon {
public:
    static constexpr std::uint16_t kRecordType = 263;
    static constexpr int kCounterPaletteTypeId = 10032;
    static constexpr int kTimedPaletteTypeId = 10031;
    static constexpr int kHeaderLength = 76;
    // Flags at offset 70.
    static constexpr std::uint16_t kClearOnOutput = 0x01;
    static constexpr std::uint16_t kClearOnEnable = 0x02;
    static constexpr std::uint16_t kOutputOnDisable = 0x04;
    static constexpr std::uint16_t kRisingEdges = 0x08;
    static constexpr std::uint16_t kCounter = 0x10;

    // The record loader's icon; its variant comes from the record's flags.
    CCountIcon() = default;
    // A new counter (10032) or timed counter (10031) at (x, y).
    CCountIcon(int x, int y, int paletteTypeId);

    void SetVariantFlags(std::uint16_t flags) override;
    void CreateConnectors() override;
    void InitRecord() override;
    int CheckConnections(bool& whollyUnconnected) override;
    int ConvertRecordHeader(RecordIo& io) override;

    bool IsCounter() const { return m_PaletteTypeId == kCounterPaletteTypeId; }
    std::uint16_t GetFlags() const { return m_Flags; }
    void SetFlags(std::uint16_t flags) { m_Flags = flags; }
    // Transitions per output; 0 for the timed counter.
    std::uint32_t GetCount() const { return m_Count; }
    void SetCount(std::uint32_t count) { m_Count = count; }

private:
    std::uint16_t m_Flags = 0;  // offset 70
    std::uint32_t m_Count = 0;  // offset 72
};

// The stored kind and the two palette entries.
void RegisterCountIcons(IconKindRegistry& registry);
