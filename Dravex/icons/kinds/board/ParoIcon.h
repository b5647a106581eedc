#pragma once
// A digital pressure transducer on the logger's serial port: a
// Paroscientific sensor (firmware R with a DB-15 connector or S with a
// DB-9) or a Druck DGH. Its first output gives the pressure, its second an
// on/off value. The hardware query makes it, one per net; the user cannot
// delete it.

#include "EntryIcon.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>

class IconKindRegistry;

class CParoIcon final : public CEntryIcon {
public:
    static constexpr std::uint16_t kRecordType = 34;
    static constexpr int kHeaderLength = 72;
    static constexpr int kHardwareTypeId = 533;

    // Settings word (offset 70).
    static constexpr std::uint16_t kResolutionMask = 0x000F;
    static constexpr std::uint16_t kUnitsMask = 0x0070;
    static constexpr int kUnitsShift = 4;
    static constexpr std::uint16_t kBitRateMask = 0x0180;
    static constexpr int kBitRateShift = 7;
    static constexpr std::uint16_t kFirmwareR = 0x2000;
    static constexpr std::uint16_t kDruck = 0x4000;
    // Firmware R, 9600 bit/s, psi, 242 ppm.
    static constexpr std::uint16_t kDefaultSettings = 0x2080;

    // The record loader's icon.
    CParoIcon();
    // A new icon at (x, y).
    CParoIcon(int x, int y);

    void CreateConnectors() override;
    void InitRecord() override;
    int CheckConnections(bool& whollyUnconnected) override;
    int ConvertRecordHeader(RecordIo& io) override;

    std::uint16_t GetSettings() const { return m_Settings; }
    void SetSettings(std::uint16_t settings) { m_Settings = settings; }

private:
    std::uint16_t m_Settings = 0;  // offset 70
};

// The resolutions (ppm) of resolution index 0 to 13, and the integration
// time in ms of one sample at each; -1 for an index without one.
inline constexpr std::array<const char*, 14> kParoResolutions{
    "242", "100", "50", "20", "10", "5", "2", "1", "0.5", "0.2", "0.1", "0.05", "0.02", "0.015"};
// Doubled for firmware S.
int ParoIntegrationTime(int resolutionIndex, bool firmwareS);

// The icon from its stored record; null for a malformed record.
std::unique_ptr<CDravexIcon> ReadParoIcon(std::span<const std::uint8_t> record);

void RegisterParoIcon(IconKindRegistry& registry);
