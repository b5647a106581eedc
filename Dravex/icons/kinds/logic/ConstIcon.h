#pragma once
// One class for three palette entries that feed a value into the net and
// have no data input: the constant (a fixed number), the variable (a number
// that starts at its initial value and a remote client may change) and the
// remote switch (an on/off state that starts HIGH or LOW and may be
// switched remotely). All are record type 260, told apart by bits 15 and 13
// of the flags word at offset 70; bit 14 resets a variable or switch to its
// initial value when it is disabled and enabled again. The word at offset
// 72 holds the value as an IEEE single, or the switch's state in its first
// byte with three zero bytes after it.

#include "EntryIcon.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>

class IconKindRegistry;

class CConstIcon final : public CEntryIcon {
public:
    static constexpr std::uint16_t kRecordType = 260;
    static constexpr int kHeaderLength = 76;
    static constexpr int kConstantTypeId = 10007;
    static constexpr int kVariableTypeId = 10008;
    static constexpr int kSwitchTypeId = 10009;
    // The flags word (offset 70).
    static constexpr std::uint16_t kVariantMask = 0xA000;
    static constexpr std::uint16_t kRemote = 0x8000;
    static constexpr std::uint16_t kSwitch = 0x2000;
    static constexpr std::uint16_t kResetOnEnable = 0x4000;

    // The record loader's icon, a constant until its variant is set.
    CConstIcon();
    // A new icon of that palette entry at (x, y).
    CConstIcon(int x, int y, int paletteTypeId);

    // The variant of the flags' bits 15 and 13: bit 15 with 13 the switch,
    // bit 15 alone the variable, else the constant (bit 13 cleared).
    void SetVariantFlags(std::uint16_t flags) override;
    void CreateConnectors() override;
    void InitRecord() override;
    int CheckConnections(bool& whollyUnconnected) override;
    int ConvertRecordHeader(RecordIo& io) override;

    bool IsSwitch() const { return m_PaletteTypeId == kSwitchTypeId; }
    std::uint16_t GetFlags() const { return m_Flags; }
    bool ResetsOnEnable() const { return (m_Flags & kResetOnEnable) != 0; }
    void SetResetOnEnable(bool reset);
    // The constant's value or the variable's initial value.
    float GetValue() const;
    void SetValue(float value);
    // The switch's initial state: true HIGH.
    bool GetState() const { return (m_Field >> 24) != 0; }
    void SetState(bool high) { m_Field = high ? 0x01000000u : 0; }

private:
    std::uint16_t m_Flags = 0;  // offset 70
    // Offset 72, as the stored big-endian word reads.
    std::uint32_t m_Field = 0;
};

// A constant, variable or switch from its stored record; null for a
// malformed record.
std::unique_ptr<CDravexIcon> ReadConstIcon(std::span<const std::uint8_t> record);

// The record kind, and the three palette entries.
void RegisterConstIcon(IconKindRegistry& registry);
