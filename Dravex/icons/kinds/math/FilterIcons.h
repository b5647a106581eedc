#pragma once
// The single-input filters of numeric values: the smoothing filter (a
// sliding average over 1 to 255 samples, or a low-pass filter with a factor
// of 0 to 99) and the transient reject filter (values that leave the
// baseline by more than a magnitude are replaced by the prior reading, until
// enough in a row make it a step change).

#include "EntryIcon.h"

#include <array>
#include <cstdint>

class IconKindRegistry;

class CFilterIcon : public CEntryIcon {
public:
    static constexpr std::uint16_t kRecordType = 274;
    static constexpr int kPaletteTypeId = 10030;
    static constexpr int kHeaderLength = 74;
    static constexpr std::uint16_t kLowPass = 0x8000;

    // The record loader's icon.
    CFilterIcon();
    // A new filter with its top-left corner at (x, y): a sliding average over 10 samples.
    CFilterIcon(int x, int y);

    void CreateConnectors() override;
    void InitRecord() override;
    int CheckConnections(bool& whollyUnconnected) override;
    int ConvertRecordHeader(RecordIo& io) override;

    std::uint16_t GetMode() const { return m_Mode; }
    void SetMode(std::uint16_t mode) { m_Mode = mode; }
    // The low-pass factor or the sliding-average window.
    std::uint8_t GetValue() const { return m_Value; }
    void SetValue(std::uint8_t value) { m_Value = value; }

private:
    std::uint16_t m_Mode = 0;    // offset 70
    std::uint8_t m_Value = 0;    // 72
    std::uint8_t m_Reserved = 0; // 73
};

class CSpikeBlockerIcon : public CEntryIcon {
public:
    static constexpr std::uint16_t kRecordType = 276;
    static constexpr int kPaletteTypeId = 10043;
    static constexpr int kHeaderLength = 76;

    // The record loader's icon.
    CSpikeBlockerIcon();
    // A new filter with its top-left corner at (x, y): 3 rejections, magnitude 10.
    CSpikeBlockerIcon(int x, int y);

    void CreateConnectors() override;
    void InitRecord() override;
    int CheckConnections(bool& whollyUnconnected) override;
    int ConvertRecordHeader(RecordIo& io) override;

    // Rejected values in a row after which a step change is assumed.
    std::uint16_t GetDuration() const { return m_Duration; }
    void SetDuration(std::uint16_t duration) { m_Duration = duration; }
    float GetMagnitude() const { return m_Magnitude; }
    void SetMagnitude(float magnitude) { m_Magnitude = magnitude; }

private:
    std::uint16_t m_Duration = 0;  // offset 70
    float m_Magnitude = 0.0f;      // 72
};

void RegisterFilterIcons(IconKindRegistry& registry);
