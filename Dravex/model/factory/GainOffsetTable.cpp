/*
 * Converts the logger's gain and offset table between entries and item bytes, formats it for the
 * log, and works out one range's constants from three readings. Bytes and FromBytes walk the
 * entries in the same order, so a table survives the round trip unchanged. ComputeRangeConstants
 * yields one checked entry, and storing it in a table is left to the caller.
 */
#include "GainOffsetTable.h"

#include "FactoryReplies.h"

#include <cmath>
#include <cstring>

// Each entry takes four bytes, gain first, so group 1 range 2 is entry 10 and fills bytes 40 to
// 43.
std::array<std::uint8_t, kGainOffsetTableSize> GainOffsetTable::Bytes() const
{
    std::array<std::uint8_t, kGainOffsetTableSize> bytes{};
    std::uint8_t* at = bytes.data();
    for (const GainOffsetEntry& e : m_Entries) {
        std::memcpy(at, &e.gain, sizeof e.gain);
        std::memcpy(at + 2, &e.offset, sizeof e.offset);
        at += 4;
    }
    return bytes;
}

GainOffsetTable GainOffsetTable::FromBytes(std::span<const std::uint8_t, kGainOffsetTableSize> bytes)
{
    GainOffsetTable table;
    const std::uint8_t* at = bytes.data();
    for (GainOffsetEntry& e : table.m_Entries) {
        std::memcpy(&e.gain, at, sizeof e.gain);
        std::memcpy(&e.offset, at + 2, sizeof e.offset);
        at += 4;
    }
    return table;
}

std::optional<GainOffsetTable> GainOffsetTable::FromItemReply(std::span<const std::uint8_t> payload)
{
    // Bytes beyond the first 64 of the item are ignored, while a shorter item gives no table
    // rather than a partly filled one.
    const auto reply = ReadFactoryItemReply(payload);
    if (!reply || reply->value.size() < kGainOffsetTableSize)
        return std::nullopt;
    return FromBytes(reply->value.first<kGainOffsetTableSize>());
}

std::vector<int> GainOffsetTable::RangesWithoutGain(int group) const
{
    std::vector<int> ranges;
    for (int range = 0; range < kGainOffsetRanges; ++range)
        if (Entry(group, range).gain == 0)
            ranges.push_back(range);
    return ranges;
}

std::string GainOffsetTable::LogText() const
{
    std::string text;
    for (int group = 0; group < kGainOffsetGroups; ++group) {
        const std::string name = std::to_string(group);
        text += name + " gain: ";
        for (int range = 0; range < kGainOffsetRanges; ++range)
            text += std::to_string(Entry(group, range).gain) + "   ";
        text += "\r\n" + name + " offset: ";
        for (int range = 0; range < kGainOffsetRanges; ++range)
            text += std::to_string(Entry(group, range).offset) + "   ";
        if (group + 1 < kGainOffsetGroups)
            text += "\r\n\r\n";
    }
    return text;
}

// With shorted 0.25, fullScale 5.25 and meter 5 the gain is 1, so the entry holds 500 and 250.
RangeConstants ComputeRangeConstants(float shorted, float fullScale, float meter)
{
    RangeConstants c;
    c.gain = (static_cast<double>(fullScale) - shorted) / meter;
    // The range checks run on the truncated doubles, before the casts, because converting a double
    // that does not fit an integer type is undefined.
    const double gain = std::trunc(c.gain * kGainOffsetGainScale);
    const double offset = std::trunc(shorted * kGainOffsetOffsetScale);
    // Comparisons with NaN are false, so a NaN falls out with the rest.
    if (!(gain >= 1 && gain <= 65535)) {
        // A refusal leaves entry at zeros and puts the untruncated product into value.
        c.fault = RangeConstants::Fault::Gain;
        c.value = c.gain * kGainOffsetGainScale;
        return c;
    }
    if (!(offset >= -32768 && offset <= 32767)) {
        c.fault = RangeConstants::Fault::Offset;
        c.value = shorted * kGainOffsetOffsetScale;
        return c;
    }
    c.entry.gain = static_cast<std::uint16_t>(gain);
    c.entry.offset = static_cast<std::int16_t>(offset);
    return c;
}
