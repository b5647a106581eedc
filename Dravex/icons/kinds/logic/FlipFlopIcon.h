#pragma once
// The R-S flip-flop and the clocked latch hold an on/off state on the
// logger. Both are record type 257, told apart by bit 0x1000 of the field
// at 70: the flip-flop sets its output on SET and clears it on RESET, by
// level or by edge, with a choice of what wins when both are asserted; the
// latch passes its input to its output upon a trigger pulse.

#include "EntryIcon.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>

class IconKindRegistry;

class CFlipFlopIcon final : public CEntryIcon {
public:
    static constexpr std::uint16_t kRecordType = 257;
    static constexpr int kHeaderLength = 72;
    static constexpr int kPaletteTypeId = 10021;
    // Bits of the field at 70.
    static constexpr std::uint16_t kSetHigh = 0x8000;
    static constexpr std::uint16_t kResetHigh = 0x4000;
    static constexpr std::uint16_t kBothForceHigh = 0x2000;
    static constexpr std::uint16_t kLatchRecord = 0x1000;
    static constexpr std::uint16_t kEdgeBased = 0x0800;
    // Level-based, SET and RESET act on HIGH, both asserted forces LOW.
    static constexpr std::uint16_t kDefaultFlags = kSetHigh | kResetHigh;
    // Hit codes of the named inputs while a wire is dragged.
    static constexpr int kHitSet = 25;
    static constexpr int kHitReset = 26;
    // The missing-connection bit of a SET input that names no icon.
    static constexpr int kMissingSet = 0x80;

    // The record loader's icon.
    CFlipFlopIcon();
    // A new flip-flop at (x, y).
    CFlipFlopIcon(int x, int y);

    int HitTestWireTarget(CPoint point, const IObjectView* view, const CConnector* dragged,
                          const CDravexIcon* from) override;
    void CreateConnectors() override;
    void InitRecord() override;
    int CheckConnections(bool& whollyUnconnected) override;
    int ConvertRecordHeader(RecordIo& io) override;

    std::uint16_t GetFlags() const { return m_Flags; }
    void SetFlags(std::uint16_t flags) { m_Flags = flags; }

private:
    std::uint16_t m_Flags = 0;  // offset 70
};

class CLatchIcon final : public CEntryIcon {
public:
    static constexpr std::uint16_t kRecordType = CFlipFlopIcon::kRecordType;
    static constexpr int kHeaderLength = 72;
    static constexpr int kPaletteTypeId = 10037;
    static constexpr std::uint16_t kLatchRecord = CFlipFlopIcon::kLatchRecord;
    // The "OFF" choice, which no dialog shows: written back as read.
    static constexpr std::uint16_t kOff = 0x2000;
    static constexpr std::uint16_t kDefaultFlags = 0x4000 | kLatchRecord;

    CLatchIcon();
    CLatchIcon(int x, int y);

    void CreateConnectors() override;
    void InitRecord() override;
    int CheckConnections(bool& whollyUnconnected) override;
    int ConvertRecordHeader(RecordIo& io) override;

    std::uint16_t GetFlags() const { return m_Flags; }
    void SetFlags(std::uint16_t flags) { m_Flags = flags; }

private:
    std::uint16_t m_Flags = 0;  // offset 70
};

// A latch or a flip-flop, as bit 0x1000 of the stored field at 70 says;
// null for a malformed record.
std::unique_ptr<CDravexIcon> ReadFlipFlopIcon(std::span<const std::uint8_t> record);

// The record kind of both, and their two palette entries.
void RegisterFlipFlopIcons(IconKindRegistry& registry);
