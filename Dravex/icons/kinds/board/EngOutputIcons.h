#pragma once
// The outputs of the logger's own board: the relays RO_A and RO_B, the LEDs
// LED_A and LED_B, the digital outputs DO_A and DO_B, the regulated +5 V
// output and the analog voltage outputs AO_A and AO_B. Each has one data
// input, whose value drives the output, and no output of its own; its
// record says what the output does while the logger is disabled. The
// relays, LEDs, digital outputs and +5 V are one record (type 18) told
// apart by a selector byte; the analog outputs are type 21. The hardware
// query makes them along the top row; the user cannot delete, cut or copy
// them. The LEDs take no terminal, so they are no hardware channel of the
// wiring list.

#include "HardwareIcon.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

class IconKindRegistry;

// What every board output shares: the data input (on/off or a number) on
// the left, the enable input shown and the trigger hidden, no output, two
// bytes of kind header.
template <typename Base>
class CEngOutputIcon : public Base {
public:
    static constexpr int kHeaderLength = 72;

    void CreateConnectors() override;
    void InitRecord() override;
    // The input must be wired; an output wired to nothing is left out of
    // the net image without a word.
    int CheckConnections(bool& whollyUnconnected) override;

protected:
    // The record loader's icon of hardware type id typeId.
    CEngOutputIcon(int typeId, std::uint32_t inputSignalType);
    // A new icon at (x, y) of that record type and name.
    void Place(int x, int y, std::uint16_t recordType, const std::string& name);

private:
    std::uint32_t m_InputSignalType;
};

// Record type 18: byte 70 the selector (0 and 1 the relays, 2 and 3 the
// LEDs, 4 and 5 the digital outputs, 6 the +5 V), byte 71 the behaviour.
template <typename Base>
class CEngSwitchedOutputIcon : public CEngOutputIcon<Base> {
public:
    static constexpr std::uint16_t kRecordType = 18;
    // Byte 71: bits 1-2 the state while the logger is disabled; bit 0 an
    // LED blinks while on; bit 3 a VU-Vaze digital output follows its red LED.
    static constexpr std::uint8_t kStateMask = 0x06;
    static constexpr std::uint8_t kRetainState = 2;
    static constexpr std::uint8_t kForceOff = 4;
    static constexpr std::uint8_t kForceOn = 6;
    static constexpr std::uint8_t kBlink = 0x01;
    static constexpr std::uint8_t kLinkToLed = 0x08;

    void InitRecord() override;
    int ConvertRecordHeader(RecordIo& io) override;

    std::uint8_t GetSelector() const { return m_Selector; }
    std::uint8_t GetBehaviour() const { return m_Behaviour; }
    void SetBehaviour(std::uint8_t behaviour) { m_Behaviour = behaviour; }
    // 'A' for the first channel of the kind, 'B' for the second.
    char GetChannelLetter() const;

protected:
    CEngSwitchedOutputIcon(int typeId, std::uint8_t firstSelector);
    void Place(int x, int y, std::uint8_t selector, const std::string& name);

private:
    std::uint8_t m_FirstSelector;
    std::uint8_t m_Selector;       // 70
    std::uint8_t m_Behaviour = kForceOff;  // 71
};

// Instantiated once, in EngOutputIcons.cpp.
extern template class CEngOutputIcon<CEntryIcon>;
extern template class CEngOutputIcon<CHardwareIcon>;
extern template class CEngSwitchedOutputIcon<CEntryIcon>;
extern template class CEngSwitchedOutputIcon<CHardwareIcon>;

class CEngRelayIcon final : public CEngSwitchedOutputIcon<CHardwareIcon> {
public:
    static constexpr int kHardwareTypeId = 414;

    CEngRelayIcon();
    // Selector 0 places RO_A, any other RO_B.
    CEngRelayIcon(int x, int y, int selector);

    int GetTerminalCount() const override;
    int GetTerminalLine(CTerminalEntry& entry, int line) const override;
    int GetModuleType() const override { return kBoardModuleType; }
    int GetModuleAddress() const override { return kBoardModuleAddress; }
};

class CEngLEDIcon final : public CEngSwitchedOutputIcon<CEntryIcon> {
public:
    static constexpr int kHardwareTypeId = 413;

    CEngLEDIcon();
    // Selector 3 places LED_B, any other LED_A.
    CEngLEDIcon(int x, int y, int selector);
};

class CEngDigitalIcon final : public CEngSwitchedOutputIcon<CHardwareIcon> {
public:
    static constexpr int kHardwareTypeId = 415;

    CEngDigitalIcon();
    // Selector 5 places DO_B, any other DO_A.
    CEngDigitalIcon(int x, int y, int selector);

    int GetTerminalCount() const override { return 1; }
    int GetTerminalLine(CTerminalEntry& entry, int line) const override;
    int GetModuleType() const override { return kBoardModuleType; }
    int GetModuleAddress() const override { return kBoardModuleAddress; }
};

class CEng5VoltIcon final : public CEngSwitchedOutputIcon<CHardwareIcon> {
public:
    static constexpr int kHardwareTypeId = 412;
    static constexpr std::uint8_t kSelector = 6;

    CEng5VoltIcon();
    CEng5VoltIcon(int x, int y);

    int GetTerminalCount() const override { return 2; }
    int GetTerminalLine(CTerminalEntry& entry, int line) const override;
    int GetModuleType() const override { return kBoardModuleType; }
    int GetModuleAddress() const override { return kBoardModuleAddress; }
};

// Record type 21: the big-endian flags word at 70.
class CEngDACIcon final : public CEngOutputIcon<CHardwareIcon> {
public:
    static constexpr std::uint16_t kRecordType = 21;
    static constexpr int kHardwareTypeId = 416;
    // Bits 0-1: while the logger is disabled 0 float the output, 1 retain
    // the last voltage, 2 set 0 Vdc. Bit 2: AO_B.
    static constexpr std::uint16_t kDisabledMask = 0x0003;
    static constexpr std::uint16_t kChannelB = 0x0004;

    CEngDACIcon();
    // flags 0 places AO_A, any other AO_B (the channel bit alone).
    CEngDACIcon(int x, int y, std::uint16_t flags);

    int ConvertRecordHeader(RecordIo& io) override;
    int GetTerminalCount() const override { return 2; }
    int GetTerminalLine(CTerminalEntry& entry, int line) const override;
    int GetModuleType() const override { return kBoardModuleType; }
    int GetModuleAddress() const override { return kBoardModuleAddress; }

    std::uint16_t GetFlags() const { return m_Flags; }
    void SetFlags(std::uint16_t flags) { m_Flags = flags; }
    char GetChannelLetter() const { return m_Flags & kChannelB ? 'B' : 'A'; }

private:
    std::uint16_t m_Flags = 0;  // 70
};

// The icon of a stored record of type 18 (by its selector) or 21; null for
// a malformed record or a selector of no output.
std::unique_ptr<CDravexIcon> ReadEngOutputIcon(std::span<const std::uint8_t> record);

void RegisterEngOutputIcons(IconKindRegistry& registry);
