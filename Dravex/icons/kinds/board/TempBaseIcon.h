#pragma once
// The cold-junction temperature of the logger's own board (the reference
// of its thermocouple inputs): one numeric output in degrees Celsius or
// Fahrenheit, sampled on its trigger. The hardware query makes it; the user
// cannot delete, cut or copy it. It takes no terminal, so it is no hardware
// channel of the wiring list.

#include "EntryIcon.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>

class IconKindRegistry;

class CTempBaseIcon final : public CEntryIcon {
public:
    static constexpr std::uint16_t kRecordType = 16;
    static constexpr int kHeaderLength = 72;
    static constexpr int kHardwareTypeId = 403;
    // The units word (offset 70).
    static constexpr std::uint16_t kCelsius = 0;
    static constexpr std::uint16_t kFahrenheit = 1;

    // The record loader's icon.
    CTempBaseIcon();
    // A new icon at (x, y), in Celsius.
    CTempBaseIcon(int x, int y);

    void CreateConnectors() override;
    void InitRecord() override;
    int CheckConnections(bool& whollyUnconnected) override;
    int ConvertRecordHeader(RecordIo& io) override;

    using CDravexIcon::GetUnits;
    std::uint16_t GetUnits() const { return m_Units; }
    // The units word and the output's units text ("'C" or "'F") together.
    void SetUnits(std::uint16_t units);

private:
    std::uint16_t m_Units = kCelsius;  // 70
};

// The icon from its stored record; null for a malformed record.
std::unique_ptr<CDravexIcon> ReadTempBaseIcon(std::span<const std::uint8_t> record);

void RegisterTempBaseIcon(IconKindRegistry& registry);
