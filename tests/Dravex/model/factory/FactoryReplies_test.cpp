// The calibrated reading and item replies the engine pages read.

#include "FactoryReplies.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <vector>

namespace {

// The float is copied in the host's byte order, and the extra bytes after it are filled with 0xEE,
// so a reader that took its four bytes from anywhere but the front would give another number.
std::vector<std::uint8_t> FloatBytes(float value, std::size_t extra)
{
    std::vector<std::uint8_t> bytes(sizeof value + extra, 0xEE);
    std::memcpy(bytes.data(), &value, sizeof value);
    return bytes;
}

TEST(FactoryReplies, AReadingIsTheFloatInTheFirstFourBytesOfALongEnoughPayload)
{
    EXPECT_EQ(ReadCalibratedReading(FloatBytes(2.0625f, 0)), 2.0625f);
    EXPECT_EQ(ReadCalibratedReading(FloatBytes(-0.0025f, 6)), -0.0025f);
    // Three bytes are one short of a float. The reply then gives an empty result, as an empty
    // payload does, and not a number made of what is there.
    const std::vector<std::uint8_t> shortPayload{0x00, 0x00, 0x80};
    EXPECT_FALSE(ReadCalibratedReading(shortPayload));
    EXPECT_FALSE(ReadCalibratedReading({}));
}

TEST(FactoryReplies, AnItemReplyNamesItsItemInTheSecondByteAndHoldsTheRest)
{
    // The item number 37 stands at index 1 and the value starts at index 2, so six bytes give a
    // value of four.
    const std::vector<std::uint8_t> reply{0x00, 37, 0x01, 0xF4, 0x00, 0x3E};
    const auto item = ReadFactoryItemReply(reply);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->item, 37);
    EXPECT_EQ(std::vector<std::uint8_t>(item->value.begin(), item->value.end()),
              (std::vector<std::uint8_t>{0x01, 0xF4, 0x00, 0x3E}));

    // Two bytes are still a valid reply, with an empty value. One byte, as below, is none.
    const std::vector<std::uint8_t> headerOnly{0x00, 15};
    ASSERT_TRUE(ReadFactoryItemReply(headerOnly));
    EXPECT_TRUE(ReadFactoryItemReply(headerOnly)->value.empty());

    const std::vector<std::uint8_t> oneByte{15};
    EXPECT_FALSE(ReadFactoryItemReply(oneByte));
}

TEST(FactoryReplies, TheItemNumberIsReadInEitherByteOrder)
{
    // As the logger sent it, and as the comms library hands over a reply
    // with item bytes on a little-endian host.
    struct Case {
        std::vector<std::uint8_t> payload;
        std::optional<int> item;
    };
    // The number is taken from whichever of the first two bytes is not 0: {0, 43} and {43, 0} both
    // give 43, and {0, 0} gives 0. With both set, as in {0x01, 0x0F}, the order can't be told and
    // the reply is refused.
    const std::vector<Case> cases = {
        {{0x00, 43, 1, 2, 3}, 43}, {{43, 0x00, 1, 2, 3}, 43}, {{15, 0x00, 0xA8}, 15},
        {{0x00, 15, 0xA8}, 15},    {{0x00, 0x00}, 0},         {{0x01, 0x0F, 0xA8, 0x61}, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto read = ReadFactoryItemReply(c.payload);
        EXPECT_EQ(read ? std::optional<int>(read->item) : std::nullopt, c.item);
        if (read) {
            // Both leading bytes are left out of the value in either order, so {15, 0x00, 0xA8}
            // holds one byte.
            EXPECT_EQ(read->value.size(), c.payload.size() - 2);
        }
    }
}

}  // namespace
