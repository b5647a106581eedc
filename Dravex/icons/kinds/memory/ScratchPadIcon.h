#pragma once
// The scratchpad icon reads or writes one of the logger's sixteen
// scratchpad registers, numbers the icons of a net share. In read mode a
// trigger pulse outputs the register's value; in write mode the value at
// input 1 is written, bounded by the values at the Min and Max terminals
// (inputs 2 and 3) when either is wired. The register starts from an
// initial value and may keep its last value for later logging sessions of
// the same net.

#include "EntryIcon.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>

class IconKindRegistry;

class CScratchPadIcon final : public CEntryIcon {
public:
    static constexpr std::uint16_t kRecordType = 277;
    static constexpr int kPaletteTypeId = 10044;
    static constexpr int kHeaderLength = 76;
    static constexpr int kRegisters = 16;
    // Flags (offset 70).
    static constexpr std::uint8_t kReadMode = 0x80;
    static constexpr std::uint8_t kRetain = 0x40;
    // Set whenever the record is written with a Min or Max terminal wired.
    static constexpr std::uint8_t kBounded = 0x20;
    // Hit codes of the Min and Max terminals while a wire is dragged.
    static constexpr int kHitLowerInput = 19;
    static constexpr int kHitMiddleInput = 20;

    // The record loader's icon.
    CScratchPadIcon();
    // A new icon at (x, y): write mode, register 0, initial value 0.
    CScratchPadIcon(int x, int y);

    int HitTestWireTarget(CPoint point, const IObjectView* view, const CConnector* dragged,
                          const CDravexIcon* from) override;
    void CreateConnectors() override;
    void InitRecord() override;
    // Nothing is required; an unwired icon is accepted.
    int CheckConnections(bool& whollyUnconnected) override;
    int ConvertRecordHeader(RecordIo& io) override;

    std::uint8_t GetFlags() const { return m_Flags; }
    void SetFlags(std::uint8_t flags) { m_Flags = flags; }
    bool IsReadMode() const { return (m_Flags & kReadMode) != 0; }
    int GetRegister() const { return m_Register; }
    void SetRegister(int number) { m_Register = static_cast<std::uint8_t>(number); }
    float GetInitialValue() const { return m_InitialValue; }
    void SetInitialValue(float value) { m_InitialValue = value; }
    // The connectors of the mode in the flags; the wires of those the mode
    // hides are removed.
    void ApplyMode();

private:
    std::uint8_t m_Flags = 0;      // offset 70
    std::uint8_t m_Register = 0;   // 71
    float m_InitialValue = 0.0f;   // 72
};

std::unique_ptr<CDravexIcon> ReadScratchPadIcon(std::span<const std::uint8_t> record);

void RegisterScratchPadIcon(IconKindRegistry& registry);
