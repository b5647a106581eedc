#pragma once
// The channels of an isolated analog input module (TSIM-7) on the logger's
// module bus: eight inputs A to H, each measuring a low-level or high-level
// voltage, a current or a thermocouple, and the module's cold junction.
// One record kind for all of them, whose configuration word says what the
// channel measures and how the module samples it; the picture follows the
// kind. The hardware query makes them; the user cannot delete, cut or copy
// them.
//
// The sampling model the channel dialogs share (ranges, speeds and the
// resolution they give) is here too, as plain functions.

#include "HardwareIcon.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

class IconKindRegistry;

class CTSM_7inputsIcon : public CHardwareIcon {
public:
    static constexpr std::uint16_t kRecordType = 32;
    static constexpr int kHeaderLength = 84;
    // Display (and hardware) type ids by kind.
    static constexpr int kCjcId = 403;
    static constexpr int kMaInputId = 408;
    static constexpr int kVdcLowId = 409;
    static constexpr int kVdcHighId = 410;
    static constexpr int kTcInputId = 411;
    // The cold junction's channel byte.
    static constexpr std::uint8_t kCjcChannel = 255;

    // Configuration word (offset 72).
    static constexpr std::uint16_t kRangeMask = 0x0007;
    static constexpr std::uint16_t kKindMask = 0x0038;
    static constexpr std::uint16_t kVdcLow = 0x0000;
    static constexpr std::uint16_t kCurrent = 0x0008;
    static constexpr std::uint16_t kThermocouple = 0x0010;
    static constexpr std::uint16_t kVdcHigh = 0x0020;
    static constexpr std::uint16_t kColdJunction = 0x0028;
    // Thermocouple options in the kind bits.
    static constexpr std::uint16_t kFahrenheit = 0x0008;
    static constexpr std::uint16_t kLimitedRange = 0x0020;
    static constexpr std::uint16_t kScaling = 0x0040;
    static constexpr std::uint16_t kExcitation = 0x0080;
    static constexpr int kSpeedShift = 8;
    static constexpr int kSettlingShift = 12;
    // The cold junction's units (bits 0-1).
    static constexpr std::uint16_t kCjcCelsius = 1;
    static constexpr std::uint16_t kCjcFahrenheit = 2;

    // The record loader's icon.
    CTSM_7inputsIcon();

    // The picture of the kind bits (bits 3-5): 0 Vdc low, 8 mA, 0x20 Vdc
    // high, 0x28 the cold junction, any other a thermocouple.
    static int DisplayTypeIdOf(std::uint16_t kindBits);
    // "TSIM-7_%d%c_VLo" and the like for a display type id, with the module
    // address and the channel letter.
    static std::string DefaultName(int displayTypeId, int address, int channel);

    void SetVariantFlags(std::uint16_t kindBits) override;
    void CreateConnectors() override;
    void InitRecord() override;
    int CheckConnections(bool& whollyUnconnected) override;
    int ConvertRecordHeader(RecordIo& io) override;
    int GetDisplayTypeId() const override { return m_DisplayTypeId; }
    // The module is present in the net's module bus, with this channel's switches.
    void OnReadIntoNet(CNetDoc& net) override;

    int GetTerminalCount() const override { return 3; }
    int GetTerminalLine(CTerminalEntry& entry, int line) const override;
    int GetModuleType() const override { return 1; }
    int GetModuleAddress() const override { return m_Address; }

    // Both the picture and the dialog the icon opens.
    void SetDisplayTypeId(int id);
    int GetChannel() const { return m_Channel; }
    std::uint16_t GetConfigWord() const { return m_ConfigWord; }
    void SetConfigWord(std::uint16_t word) { m_ConfigWord = word; }
    float GetGain() const { return m_Gain; }
    float GetOffset() const { return m_Offset; }
    void SetGain(float gain) { m_Gain = gain; }
    void SetOffset(float offset) { m_Offset = offset; }
    std::uint16_t GetReserved() const { return m_Reserved; }

protected:
    // A new icon of a class: its picture, configuration word and units.
    CTSM_7inputsIcon(int x, int y, int address, int channel, int displayTypeId, std::uint16_t word,
                     const char* units);

private:
    int m_DisplayTypeId = kVdcLowId;
    std::uint8_t m_Address = 0;     // offset 70
    std::uint8_t m_Channel = 0;     // 71
    std::uint16_t m_ConfigWord = 0; // 72
    float m_Gain = 1.0f;            // 74
    float m_Offset = 0.0f;          // 78
    std::uint16_t m_Reserved = 0;   // 82, kept as read
};

class CModuleVdcLowIcon final : public CTSM_7inputsIcon {
public:
    CModuleVdcLowIcon(int x, int y, int address, int channel);
};

class CModuleMaInputIcon final : public CTSM_7inputsIcon {
public:
    CModuleMaInputIcon(int x, int y, int address, int channel);
};

class CModuleTcInputIcon final : public CTSM_7inputsIcon {
public:
    CModuleTcInputIcon(int x, int y, int address, int channel);
};

class CModuleVdcHighIcon final : public CTSM_7inputsIcon {
public:
    CModuleVdcHighIcon(int x, int y, int address, int channel);
};

// The cold junction: channel byte 255.
class CModuleCjcIcon final : public CTSM_7inputsIcon {
public:
    CModuleCjcIcon(int x, int y, int address);
};

// --- the sampling model of the channel dialogs

// Speed settings 1 to 5 on the slider; 6 is 50/60 Hz noise rejection.
inline constexpr int kTsim7NoiseRejectSpeed = 6;
// The speed setting a dialog opens with: bits 8-10 of the word, 0 read as 3.
int Tsim7OpeningSpeed(std::uint16_t word);
// Samples a second of speed settings 1 to 5: 25, 14, 8, 4, 2; 0 for any other.
int Tsim7SamplesPerSecond(int speed);
// Resolution in bits of range index 0 to 7 at speed settings 1 to 5; 0 outside.
int Tsim7Resolution(int range, int speed);
// The speed setting noise rejection leaves to, from the samples a second last shown.
int Tsim7SpeedFromSamples(int samplesPerSecond);

// The icon from its stored record; null for a malformed record.
std::unique_ptr<CDravexIcon> ReadTsim7InputsIcon(std::span<const std::uint8_t> record);

void RegisterTsim7InputsIcons(IconKindRegistry& registry);
