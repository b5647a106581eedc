/*
 * Runs one payload through the readers of three factory replies, a calibrated reading, an item and
 * a gain and offset table, and then through the computation of range constants. Each reader must
 * accept exactly the payloads whose length and header allow it, and what it returns must match the
 * payload's bytes.
 */
#include "FactoryReplies.h"
#include "GainOffsetTable.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

void Check(bool holds)
{
    if (!holds)
        std::abort();
}

// Gives 0 when fewer than four bytes remain: with a 10-byte payload the readings at 0 and 4 are
// real and the one at 8 is 0.
float FloatAt(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    float value = 0;
    if (at + sizeof value <= bytes.size())
        std::memcpy(&value, bytes.data() + at, sizeof value);
    return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Copied, so that a read past the payload is a read past the buffer.
    const std::vector<std::uint8_t> payload(data, data + size);

    const auto reading = ReadCalibratedReading(payload);
    Check(reading.has_value() == (size >= 4));
    // Compared as bytes because a NaN never equals itself.
    if (reading)
        Check(std::memcmp(&*reading, payload.data(), 4) == 0);

    // The item's number is the header's one non-zero byte (either order).
    const auto item = ReadFactoryItemReply(payload);
    // Headers 00 07 and 07 00 both mean item 7, and 00 00 means item 0.
    Check(item.has_value() == (size >= 2 && (payload[0] == 0 || payload[1] == 0)));
    if (item)
        Check(item->item == (payload[0] | payload[1]) && item->value.size() == size - 2 &&
              (item->value.empty() || item->value.data() == payload.data() + 2));

    const auto table = GainOffsetTable::FromItemReply(payload);
    Check(table.has_value() == (item.has_value() && size >= 2 + kGainOffsetTableSize));
    if (table) {
        const auto bytes = table->Bytes();
        Check(std::equal(bytes.begin(), bytes.end(), payload.begin() + 2));
        const std::string text = table->LogText();
        Check(std::count(text.begin(), text.end(), '\n') == 4 && text.rfind("0 gain: ", 0) == 0);
        for (int group = 0; group < kGainOffsetGroups; ++group)
            for (int range : table->RangesWithoutGain(group))
                Check(table->Entry(group, range).gain == 0);
    }

    // Any three readings: constants within their fields, or refused.
    const RangeConstants c = ComputeRangeConstants(FloatAt(payload, 0), FloatAt(payload, 4), FloatAt(payload, 8));
    if (c.fault == RangeConstants::Fault::None)
        Check(c.entry.gain >= 1);
    else
        Check(c.entry == GainOffsetEntry{});
    return 0;
}
