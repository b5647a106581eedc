// The calibrated reading and item replies the engine pages read.

#include "FactoryReplies.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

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
    const std::vector<std::uint8_t> shortPayload{0x00, 0x00, 0x80};
    EXPECT_FALSE(ReadCalibratedReading(shortPayload));
    EXPECT_FALSE(ReadCalibratedReading({}));
}

TEST(FactoryReplies, AnItemReplyNamesItsItemInTheSecondByteAndHoldsTheRest)
{
    const std::vector<std::uint8_t> reply{0x00, 37, 0x01, 0xF4, 0x00, 0x3E};
    const auto item = ReadFactoryItemReply(reply);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->item, 37);
    EXPECT_EQ(std::vector<std::uint8_t>(item->value.begin(), item->value.end()),
              (std::vector<std::uint8_t>{0x01, 0xF4, 0x00, 0x3E}));

    const std::vector<std::uint8_t> headerOnly{0x00, 15};
    ASSERT_TRUE(ReadFactoryItemReply(headerOnly));
    EXPECT_TRUE(ReadFactoryItemReply(headerOnly)->value.empty());

    const std::vector<std::uint8_t> oneByte{15};
    EXPECT_FALSE(ReadFactoryItemReply(oneByte));
}

}  // namespace
