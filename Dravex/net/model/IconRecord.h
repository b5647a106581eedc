#pragma once
// The configuration record of a net icon, in memory. Stored (in .nt2 files,
// net images and the net clipboard) it is big-endian, laid out as:
//
//   0   u16  record length in bytes, pad included
//   2   u16  icon id (never 0 in a stored record)
//   4   u16  type word: bits 0-11 record type, 12-15 flags (variants; first/last marks in net images)
//   6   u16  x, 8 u16 y of the icon's top-left corner
//   10  8    zero
//   18  22   name: at most 20 characters, zero-filled
//   40  8    trigger input entry, 48 8 enable input entry
//   56  u8   input entries after the header (select input included), 57 u8 output entries
//   58  12   zero
//   70  ...  header fields of the icon kind
//   then 8-byte input entries, 12-byte output entries, the kind's tail, and
//   one zero byte when the length would be odd.

#include "ByteOrder.h"
#include "LoggerText.h"

#include <array>
#include <cstdint>
#include <span>

// 8 bytes stored: u16 source icon id (0 unlinked), u8 source output index,
// u8 link kind (0 trigger, 2 data), 4 zero bytes.
struct InputEntry {
    std::uint16_t sourceId = 0;
    std::uint8_t sourceOutput = 0;
    std::uint8_t linkKind = 0;
};

// 12 bytes stored: 8 bytes of units text (not necessarily terminated), 2
// zero bytes, the icon kind's flag byte, the output kind (0 trigger, 2 data).
struct OutputEntry {
    std::array<char, 8> units{};
    std::uint8_t flags = 0;
    std::uint8_t kind = 0;
};

inline constexpr std::uint8_t kTriggerLink = 0;
inline constexpr std::uint8_t kDataLink = 2;

// The record type of a stored record's type word (bytes 4-5); the top
// four bits are flags. The record holds at least 6 bytes.
inline constexpr std::uint16_t kRecordTypeMask = 0x0FFF;
inline std::uint16_t StoredRecordType(std::span<const std::uint8_t> record)
{
    return LoadBigEndian16(record.data() + 4) & kRecordTypeMask;
}

struct IconRecord {
    static constexpr std::size_t kHeaderLength = 70;
    static constexpr std::size_t kInputEntryLength = 8;
    static constexpr std::size_t kOutputEntryLength = 12;
    static constexpr std::size_t kNameLength = 22;
    static constexpr std::size_t kNameChars = 20;
    static constexpr int kMaxInputs = 25;
    static constexpr int kMaxOutputs = 24;

    std::uint16_t length = 0;
    std::uint16_t id = 0;
    std::uint16_t typeWord = 0;
    std::int16_t x = 0;
    std::int16_t y = 0;
    std::array<char, kNameLength> name{};
    InputEntry trigger;
    InputEntry enable;
    std::uint8_t inputCount = 0;
    std::uint8_t outputCount = 0;
    // The icon kind's entry arrays (members of the icon).
    InputEntry* inputs = nullptr;
    OutputEntry* outputs = nullptr;

    std::uint16_t RecordType() const { return typeWord & kRecordTypeMask; }
    // The name field: the logger's text, at most kNameChars characters.
    LoggerText Name() const { return LoggerText::FromField(std::span(name).first(kNameChars)); }
};
