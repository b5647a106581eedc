#pragma once
// The general-purpose digital inputs DI_A to DI_D of the logger's own
// board: one output, in event mode the input's on/off state (optionally
// inverted), in counter mode a count of edges, in frequency mode the
// measured frequency with a minimum measurable frequency. A fourth mode,
// quadrature, is known to the record but offered by no dialog control. The
// hardware query makes them; the user cannot delete, cut or copy them.

#include "HardwareIcon.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>

class IconKindRegistry;

class CGpdiIcon final : public CHardwareIcon {
public:
    static constexpr std::uint16_t kRecordType = 19;
    static constexpr int kHeaderLength = 76;
    static constexpr int kHardwareTypeId = 402;
    // Pictures by mode.
    static constexpr int kEventPicture = 12005;
    static constexpr int kCounterPicture = 12004;
    static constexpr int kFrequencyPicture = 12006;

    // Flags (offset 70).
    static constexpr std::uint16_t kChannelMask = 0x0003;
    static constexpr std::uint16_t kInvert = 0x0010;
    static constexpr std::uint16_t kPullUp = 0x0020;
    static constexpr std::uint16_t kDebounce = 0x0040;
    static constexpr std::uint16_t kAlwaysSet = 0x0100;
    static constexpr std::uint16_t kClearAfterOutput = 0x0200;
    static constexpr std::uint16_t kClearOnEnable = 0x0400;
    static constexpr std::uint16_t kOutputOnDisable = 0x0800;
    static constexpr std::uint16_t kFallingEdge = 0x1000;
    static constexpr std::uint16_t kModeMask = 0x6000;
    static constexpr std::uint16_t kEventMode = 0x0000;
    static constexpr std::uint16_t kCounterMode = 0x2000;
    static constexpr std::uint16_t kQuadratureMode = 0x4000;
    static constexpr std::uint16_t kFrequencyMode = 0x6000;
    // Event mode, falling edges, the count on disable, pull-up.
    static constexpr std::uint16_t kDefaultFlags = 0x1920;
    static constexpr float kDefaultFrequency = 10.0f;

    // The record loader's icon.
    CGpdiIcon();
    // A new icon for channel (0 to 3) at (x, y).
    CGpdiIcon(int x, int y, int channel);

    // The picture and units of the mode bits.
    void SetVariantFlags(std::uint16_t modeBits) override;
    void CreateConnectors() override;
    void InitRecord() override;
    void RebuildConnectors() override;
    int CheckConnections(bool& whollyUnconnected) override;
    int ConvertRecordHeader(RecordIo& io) override;
    int GetDisplayTypeId() const override { return m_DisplayTypeId; }

    int GetTerminalCount() const override { return 2; }
    int GetTerminalLine(CTerminalEntry& entry, int line) const override;
    int GetModuleType() const override { return kBoardModuleType; }
    int GetModuleAddress() const override { return kBoardModuleAddress; }

    std::uint16_t GetFlags() const { return m_Flags; }
    void SetFlags(std::uint16_t flags) { m_Flags = flags; }
    std::uint16_t GetMode() const { return m_Flags & kModeMask; }
    int GetChannel() const { return m_Flags & kChannelMask; }
    float GetFrequency() const { return m_Frequency; }
    void SetFrequency(float hz) { m_Frequency = hz; }
    // The output's type and the entry's kind for a mode: on/off in event
    // mode, a number in the others.
    void SetOutputMode(std::uint16_t modeBits);

private:
    int m_DisplayTypeId = kEventPicture;
    std::uint16_t m_Flags = 0;  // offset 70
    float m_Frequency = 0.0f;   // 72, Hz
};

// The minimum measurable frequency's slider: positions 1 to 10000 on a
// logarithmic scale, 0.01 Hz to 100 Hz.
int FrequencyToSliderPosition(double hz);
double SliderPositionToFrequency(int position);

// The icon from its stored record; null for a malformed record.
std::unique_ptr<CDravexIcon> ReadGpdiIcon(std::span<const std::uint8_t> record);

void RegisterGpdiIcon(IconKindRegistry& registry);
