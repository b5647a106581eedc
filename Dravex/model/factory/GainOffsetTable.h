#pragma once
// The logger's gain and offset table (configuration item 37) as the engine
// calibration page builds and sends it and the accuracy test reads it back:
// two channel groups (0 channel A, 1 channel B and C), eight input ranges
// each, every range an unsigned 16-bit gain (500 is a gain of 1) then a
// signed 16-bit offset (thousandths), group 0 first. The bytes are in host
// order; Comweave puts the item into wire order and back.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

constexpr std::uint8_t kGainOffsetItem = 37;
constexpr std::size_t kGainOffsetTableSize = 64;
constexpr int kGainOffsetGroups = 2;
constexpr int kGainOffsetRanges = 8;
// The table's gain for a gain of 1, and its offset for 1 V.
constexpr double kGainOffsetGainScale = 500.0;
constexpr double kGainOffsetOffsetScale = 1000.0;

struct GainOffsetEntry {
    std::uint16_t gain = 0;
    std::int16_t offset = 0;
    bool operator==(const GainOffsetEntry&) const = default;
};

class GainOffsetTable {
public:
    // group 0 or 1, range 0 to 7.
    GainOffsetEntry Entry(int group, int range) const { return m_Entries[Index(group, range)]; }
    void SetEntry(int group, int range, GainOffsetEntry entry) { m_Entries[Index(group, range)] = entry; }

    // The item's 64 bytes in host order, and back.
    std::array<std::uint8_t, kGainOffsetTableSize> Bytes() const;
    static GainOffsetTable FromBytes(std::span<const std::uint8_t, kGainOffsetTableSize> bytes);
    // The table of a reply to the item's read (two header bytes, then the
    // item): none unless it holds all 64 bytes.
    static std::optional<GainOffsetTable> FromItemReply(std::span<const std::uint8_t> payload);

    // The ranges of a group whose gain is 0: a table holding one would make
    // the logger divide by zero when it corrects a reading.
    std::vector<int> RangesWithoutGain(int group) const;

    // The table as one log entry of four lines: "0 gain: ", "0 offset: ",
    // "1 gain: ", "1 offset: ", each value followed by three spaces, gains
    // unsigned and offsets signed; "\r\n" after each line but the last, and
    // a blank line between the groups.
    std::string LogText() const;

    bool operator==(const GainOffsetTable&) const = default;

private:
    static std::size_t Index(int group, int range)
    {
        return static_cast<std::size_t>(group * kGainOffsetRanges + range);
    }

    std::array<GainOffsetEntry, kGainOffsetGroups * kGainOffsetRanges> m_Entries{};
};

// One channel's constants of a range from its readings: the logger's reading
// of the shorted input and of the full-scale source, and the meter's reading
// of that source. gain = (fullScale - shorted) / meter; the table's gain is
// gain × 500 and its offset shorted × 1000, each truncated toward zero. A
// gain that is not finite or whose table value is not within 1 to 65535 (a
// meter reading of 0 makes it infinite, equal readings make it 0), or an
// offset that is not finite or does not fit 16 bits, is refused: the entry
// is then not to be used, and value is what did not fit.
struct RangeConstants {
    enum class Fault { None, Gain, Offset };
    double gain = 0;
    GainOffsetEntry entry;
    Fault fault = Fault::None;
    double value = 0;
};
RangeConstants ComputeRangeConstants(float shorted, float fullScale, float meter);
