#pragma once
// The analog inputs AI_A to AI_D of the logger's own board: one numeric
// output measuring a high-level voltage, a low-level voltage, a current in
// mA or a thermocouple, with the range or thermocouple type, noise
// rejection, settling time and output scaling in the record's flags. One
// record kind with four classes that differ only in their defaults; the
// picture follows the input kind. The hardware query makes them; the user
// cannot delete, cut or copy them.
//
// On the VE-10/20/80 board channel C has a fixed gain and offers no range
// choice (the fixed-range flag; never stored); a VU-Vaze has four channels.

#include "HardwareIcon.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

class IconKindRegistry;

class CEngInputsIcon : public CHardwareIcon {
public:
    static constexpr std::uint16_t kRecordType = 22;
    static constexpr int kHeaderLength = 80;
    // Display (and hardware) type ids by input kind.
    static constexpr int kVdcHighId = 404;
    static constexpr int kVdcLowId = 405;
    static constexpr int kMilliampId = 406;
    static constexpr int kThermocoupleId = 407;

    // Flags (offset 70).
    static constexpr std::uint16_t kRangeMask = 0x0007;
    static constexpr std::uint16_t kKindMask = 0x0018;
    static constexpr std::uint16_t kCurrent = 0x0008;
    static constexpr std::uint16_t kCelsius = 0x0010;
    static constexpr std::uint16_t kFahrenheit = 0x0018;
    static constexpr std::uint16_t kReject50Hz = 0x0020;
    static constexpr std::uint16_t kReject60Hz = 0x0040;
    static constexpr std::uint16_t kSettlingMask = 0x0780;
    static constexpr int kSettlingShift = 7;
    static constexpr std::uint16_t kScaling = 0x0800;
    static constexpr std::uint16_t kLimitedRange = 0x1000;
    static constexpr std::uint16_t kHighLevel = 0x2000;
    static constexpr std::uint16_t kChannelMask = 0xC000;
    static constexpr int kChannelShift = 14;

    // The record loader's icon (the subclasses set their defaults).
    CEngInputsIcon();

    // The variant code of a stored flags word: 3 high-level voltage, else
    // by input kind 0 voltage, 1 current, 2 thermocouple.
    static int VariantCode(std::uint16_t flags);

    // The picture of a variant code; another code leaves it.
    void SetVariantFlags(std::uint16_t code) override;
    void CreateConnectors() override;
    void InitRecord() override;
    int CheckConnections(bool& whollyUnconnected) override;
    int ConvertRecordHeader(RecordIo& io) override;
    int GetDisplayTypeId() const override { return m_DisplayTypeId; }
    // A fixed-gain channel cannot go to a VU-Vaze.
    bool CheckForUpload(CNetDoc& net, std::uint8_t loggerType) override;

    int GetTerminalCount() const override { return 3; }
    int GetTerminalLine(CTerminalEntry& entry, int line) const override;
    int GetModuleType() const override { return kBoardModuleType; }
    int GetModuleAddress() const override { return kBoardModuleAddress; }

    // "CPU Analog In AI_%c" with the channel letter.
    void SetDefaultName();
    // The dialog's title for a display type id: the input kind, then
    // "[ CPU ]  CHAN: AI_%c".
    std::string BuildDialogTitle(int displayTypeId) const;

    void SetDisplayTypeId(int id) { m_DisplayTypeId = id; }
    std::uint16_t GetFlags() const { return m_Flags; }
    void SetFlags(std::uint16_t flags);
    float GetGain() const { return m_Gain; }
    float GetOffset() const { return m_Offset; }
    void SetGain(float gain) { m_Gain = gain; }
    void SetOffset(float offset) { m_Offset = offset; }
    // 0 to 3 (A to D), from the flags.
    int GetChannel() const { return m_Channel; }
    bool IsFixedRange() const { return m_FixedRange; }
    void SetFixedRange(bool fixed) { m_FixedRange = fixed; }

protected:
    // The loader's icon of a class: its picture and variant bits.
    CEngInputsIcon(int displayTypeId, std::uint16_t variantBits);
    // A new icon for channel (0 to 3) at (x, y), on the board of loggerType
    // (0 the VE-10/20/80), with the class's picture, variant bits and units.
    CEngInputsIcon(int x, int y, int channel, std::uint8_t loggerType, int displayTypeId, std::uint16_t variantBits,
                   const char* units);

private:
    int m_DisplayTypeId = kVdcLowId;
    std::uint16_t m_Flags = 0;  // offset 70
    float m_Gain = 1.0f;        // 72
    float m_Offset = 0.0f;      // 76
    int m_Channel = 0;
    bool m_FixedRange = false;
};

class CEngVdcHighIcon final : public CEngInputsIcon {
public:
    CEngVdcHighIcon();
    CEngVdcHighIcon(int x, int y, int channel, std::uint8_t loggerType);
};

class CEngVdcLowIcon final : public CEngInputsIcon {
public:
    CEngVdcLowIcon();
    CEngVdcLowIcon(int x, int y, int channel, std::uint8_t loggerType);
};

class CEngMaInputIcon final : public CEngInputsIcon {
public:
    CEngMaInputIcon();
    CEngMaInputIcon(int x, int y, int channel, std::uint8_t loggerType);
};

class CTCEngIcon final : public CEngInputsIcon {
public:
    CTCEngIcon();
    CTCEngIcon(int x, int y, int channel, std::uint8_t loggerType);
};

// The icon from its stored record, of the class its flags name; null for a
// malformed record.
std::unique_ptr<CDravexIcon> ReadEngInputsIcon(std::span<const std::uint8_t> record);

void RegisterEngInputsIcons(IconKindRegistry& registry);
