#pragma once
// The channels of a digital I/O module (TSIM-2) on the logger's module bus:
// sixteen event/counter inputs A to P (I to P may also drive open-collector
// outputs), two frequency inputs Q and R, three frequency or discrete
// outputs S, T and U and a switched 5 V excitation output. One record kind
// for all of them; the mode bits of its configuration word choose the
// class, the connectors and the picture. The hardware query makes them;
// the user cannot delete, cut or copy them.

#include "HardwareIcon.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

class IconKindRegistry;

class CTSIM_2Icon : public CHardwareIcon {
public:
    static constexpr std::uint16_t kRecordType = 33;
    static constexpr int kHeaderLength = 74;

    // Configuration word (offset 72).
    static constexpr std::uint16_t kModeMask = 0xE000;
    static constexpr std::uint16_t kEventIn = 0x0000;
    static constexpr std::uint16_t kDiscreteOut = 0x2000;
    static constexpr std::uint16_t kCounterIn = 0x4000;
    static constexpr std::uint16_t kFrequencyIn = 0x6000;
    static constexpr std::uint16_t kFrequencyOut = 0x8000;
    static constexpr std::uint16_t kOpenCollectorOut = 0xA000;
    static constexpr std::uint16_t kFiveVoltOut = 0xC000;
    static constexpr std::uint16_t kNoKind = 0xE000;
    static constexpr std::uint16_t kInvert = 0x0010;
    static constexpr std::uint16_t kPullUp = 0x0020;
    static constexpr std::uint16_t kDebounce = 0x0040;
    static constexpr std::uint16_t kAlwaysSet = 0x0100;
    static constexpr std::uint16_t kClearAfterOutput = 0x0200;
    static constexpr std::uint16_t kClearOnEnable = 0x0400;
    static constexpr std::uint16_t kOutputOnDisable = 0x0800;

    // Pictures.
    static constexpr int kEventPicture = 12014;
    static constexpr int kFrequencyInPicture = 12015;
    static constexpr int kOutputPicture = 12016;
    static constexpr int kFiveVoltPicture = 12017;
    static constexpr int kFrequencyOutPicture = 12019;
    static constexpr int kCounterPicture = 12020;

    // The channel's letter: A to H for 0 to 7, then the channel plus 57 (16 'I').
    static char ChannelLetter(int channel);

    int ConvertRecordHeader(RecordIo& io) override;
    int GetDisplayTypeId() const override { return m_DisplayTypeId; }

    int GetTerminalCount() const override { return 2; }
    int GetTerminalLine(CTerminalEntry& entry, int line) const override;
    int GetModuleType() const override { return 2; }
    int GetModuleAddress() const override { return m_Address; }

    int GetChannel() const { return m_Channel; }
    std::uint16_t GetConfigWord() const { return m_ConfigWord; }
    void SetConfigWord(std::uint16_t word) { m_ConfigWord = word; }
    std::uint16_t GetMode() const { return m_ConfigWord & kModeMask; }
    // The counts, connectors and entry kinds of a mode: an output (on/off
    // for an event input, else a number) or one input (a number for a
    // frequency output, else on/off); the trigger input shows with an output.
    void ApplyMode(std::uint16_t mode);

protected:
    // The loader's icon of a class.
    explicit CTSIM_2Icon(int hardwareTypeId);
    // A new icon's module and channel, before SetupIcon.
    CTSIM_2Icon(int hardwareTypeId, int address, int channel, std::uint16_t mode);
    void MakeOutput(std::uint32_t signalType);
    void MakeInput(std::uint32_t signalType);

    int m_DisplayTypeId;
    std::uint8_t m_Address = 0;      // offset 70
    std::uint8_t m_Channel = 0;      // 71
    std::uint16_t m_ConfigWord = 0;  // 72
};

// Channels 0-7 and 16-23: event or counter inputs, 16-23 also discrete outputs.
class CTSIM2EventCountTTLIcon final : public CTSIM_2Icon {
public:
    static constexpr int kHardwareTypeId = 12014;
    CTSIM2EventCountTTLIcon();
    CTSIM2EventCountTTLIcon(int x, int y, int address, int channel);

    void SetVariantFlags(std::uint16_t mode) override;
    void CreateConnectors() override;
    void InitRecord() override;
    void RebuildConnectors() override;
    int CheckConnections(bool& whollyUnconnected) override;
};

// Channels 24 and 25 (Q, R): frequency inputs.
class CTSIM2FreqInIcon final : public CTSIM_2Icon {
public:
    static constexpr int kHardwareTypeId = 12015;
    CTSIM2FreqInIcon();
    CTSIM2FreqInIcon(int x, int y, int address, int channel);

    void CreateConnectors() override;
    void InitRecord() override;
    void RebuildConnectors() override;
    int CheckConnections(bool& whollyUnconnected) override;
};

// Channels 26 to 28 (S, T, U): open-collector discrete or frequency outputs.
class CTSIM2FreqOutIcon final : public CTSIM_2Icon {
public:
    static constexpr int kHardwareTypeId = 12016;
    CTSIM2FreqOutIcon();
    CTSIM2FreqOutIcon(int x, int y, int address, int channel);

    void SetVariantFlags(std::uint16_t mode) override;
    void CreateConnectors() override;
    void InitRecord() override;
    void RebuildConnectors() override;
    int CheckConnections(bool& whollyUnconnected) override;
};

// Channel 29: the switched 5 V excitation output.
class CTSIM25VoltIcon final : public CTSIM_2Icon {
public:
    static constexpr int kHardwareTypeId = 12017;
    CTSIM25VoltIcon();
    CTSIM25VoltIcon(int x, int y, int address, int channel);

    void CreateConnectors() override;
    void InitRecord() override;
    void RebuildConnectors() override;
    int CheckConnections(bool& whollyUnconnected) override;
    int GetTerminalCount() const override { return 3; }
};

// The icon from its stored record, of the class its mode names; null for a
// malformed record and for mode 0xE000, which names no kind.
std::unique_ptr<CDravexIcon> ReadTsim2Icon(std::span<const std::uint8_t> record);

void RegisterTsim2Icons(IconKindRegistry& registry);
