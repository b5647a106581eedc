/*
 * Supplies the bytes of each configuration item and decides which item follows. The caller sends
 * the payload of one item, gives the reply to ReadFactoryConfigReply and goes on with the item in
 * next until that is kFactoryConfigDone. The typed serial number and MAC fields are parsed
 * separately, before their values go into FactoryConfigValues.
 */
#include "FactoryConfig.h"

#include "HexDigit.h"

#include <algorithm>
#include <cstring>

namespace {

// The order is not numeric: 12 is followed by 30, and 22 comes between 34 and 35. Each number may
// appear only once, because the successor is found by value and a repeat would send the sequence
// back to the first occurrence.
constexpr std::array<int, 17> kFactoryItemOrder{0, 1, 2, 3, 7, 8, 9, 10, 11, 12, 30, 31, 32, 33, 34, 22, 35};

constexpr std::string_view kFactoryCalibrationText = "Factory Calibration";
// The text field has a fixed width: 19 characters and three zero bytes. A longer text would be cut
// by the resize in FactoryConfigPayload.
constexpr std::size_t kFactoryCalibrationTextSize = 22;

// The type sets how many bytes go out, so callers passing a plain literal name it; an int would
// otherwise usually take four bytes instead of two.
template <typename T>
void AppendHostValue(std::vector<std::uint8_t>& out, T value)
{
    std::uint8_t bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    out.insert(out.end(), bytes, bytes + sizeof(T));
}

} // namespace

std::span<const int> FactoryConfigItems()
{
    return kFactoryItemOrder;
}

std::optional<int> NextFactoryConfigItem(int item)
{
    const auto it = std::find(kFactoryItemOrder.begin(), kFactoryItemOrder.end(), item);
    if (it == kFactoryItemOrder.end())
        return std::nullopt;
    // The last item gives kFactoryConfigDone, which is distinct from the empty result for an
    // unknown item.
    return it + 1 == kFactoryItemOrder.end() ? kFactoryConfigDone : *(it + 1);
}

std::uint16_t FactoryBrandWord(int brandIndex)
{
    // Puts the index in the low byte and 1 in the high byte: index 1 gives 257, or 0x0101.
    return static_cast<std::uint16_t>(brandIndex + 256);
}

std::vector<std::uint8_t> FactoryConfigPayload(int item, const FactoryConfigValues& values)
{
    std::vector<std::uint8_t> out;
    switch (item) {
    case 0: AppendHostValue<std::uint32_t>(out, values.serial); break;
    case 1: out.assign(values.mac.begin(), values.mac.end()); break;
    case 2: AppendHostValue<std::uint16_t>(out, FactoryBrandWord(values.brandIndex)); break;
    case 3: out.assign(values.hardwareBits.begin(), values.hardwareBits.end()); break;
    case 7:
        AppendHostValue<std::uint16_t>(out, 80);
        AppendHostValue<std::uint16_t>(out, 4660);
        break;
    case 8: AppendHostValue(out, kFactoryNetwork.address); break;
    case 9: AppendHostValue(out, kFactoryNetwork.mask); break;
    case 10: AppendHostValue(out, kFactoryNetwork.gateway); break;
    case 11: AppendHostValue(out, kFactoryNetwork.primaryServer); break;
    case 12: AppendHostValue(out, kFactoryNetwork.secondaryServer); break;
    case 30: AppendHostValue<std::uint16_t>(out, 1); break;
    case 31:
    case 32:
    case 33:
    case 34:
    case 35: AppendHostValue<std::uint16_t>(out, 7); break;
    // Start time, due time and padded text, 4 + 4 + 22 = 30 bytes.
    case 22:
        AppendHostValue<std::uint32_t>(out, values.now);
        AppendHostValue<std::uint32_t>(out, values.now + kFactoryCalibrationPeriod);
        out.insert(out.end(), kFactoryCalibrationText.begin(), kFactoryCalibrationText.end());
        out.resize(out.size() + kFactoryCalibrationTextSize - kFactoryCalibrationText.size(), 0);
        break;
    default: break;
    }
    return out;
}

std::optional<std::uint32_t> ParseFactorySerial(std::string_view text)
{
    // Counts characters, leading zeros included: "010518016" is accepted, while "10518016", the
    // same number, is too short.
    if (text.size() < 9)
        return std::nullopt;
    std::uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
        // Checked after each digit, so the 64-bit value cannot overflow however long the text is.
        if (value > 0xFFFFFFFFull)
            return std::nullopt;
    }
    if (value < kFactorySerialMin)
        return std::nullopt;
    return static_cast<std::uint32_t>(value);
}

std::optional<std::uint8_t> ParseMacField(std::string_view text)
{
    // Only the first character has to be a digit: "5g" gives 5.
    if (text.size() < 2 || HexDigitValue(text.front()) < 0)
        return std::nullopt;
    unsigned value = 0;
    for (char c : text) {
        const int digit = HexDigitValue(c);
        if (digit < 0)
            break;
        value = (value << 4) | static_cast<unsigned>(digit);
    }
    // Longer fields keep their last two digits: "1A3" gives 0xA3.
    return static_cast<std::uint8_t>(value & 0xFF);
}

FactoryConfigReply ReadFactoryConfigReply(int sentItem, bool isError, std::span<const std::uint8_t> payload)
{
    FactoryConfigReply reply;
    if (isError) {
        reply.kind = FactoryConfigReply::Kind::Error;
        // Staying on the same item lets the caller send it again.
        reply.next = sentItem;
        reply.error = ReadReplyError(payload);
        return reply;
    }
    const int named = payload.size() >= 2 ? payload[1] : sentItem;
    // After item 12, a reply naming 12 leads to 30, and one naming 35 leads to kFactoryConfigDone.
    reply.next = NextFactoryConfigItem(named).value_or(sentItem);
    return reply;
}
