// The state record: 120 bytes, its words at 44, 48 and 52 in host order.

#include "LoggerState.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

std::vector<std::uint8_t> StateBytes(std::size_t size, std::uint32_t version, std::uint32_t status, std::uint32_t clock)
{
    std::vector<std::uint8_t> p(size, 0xA5);
    if (size >= 56) {
        std::memcpy(p.data() + 44, &version, 4);
        std::memcpy(p.data() + 48, &status, 4);
        std::memcpy(p.data() + 52, &clock, 4);
    }
    return p;
}

TEST(LoggerState, TheRecordsWords)
{
    const auto bytes = StateBytes(120, 0x02030405, 0x80000001, 1484685005);
    const auto state = LoggerState::FromPayload(bytes);
    ASSERT_TRUE(state);
    EXPECT_EQ(state->Version(), 0x02030405u);
    EXPECT_EQ(state->Family(), 0x02);
    EXPECT_TRUE(state->IsEnabled());
    EXPECT_EQ(state->Clock(), 1484685005u);
    EXPECT_FALSE(LoggerState::FromPayload(StateBytes(120, 0, 0x7FFFFFFF, 0))->IsEnabled());
}

TEST(LoggerState, OnlyAWholeRecordIsRead)
{
    EXPECT_FALSE(LoggerState::FromPayload(StateBytes(119, 1, 2, 3)));
    EXPECT_FALSE(LoggerState::FromPayload({}));
    // A longer payload is cut to the record.
    const auto longer = StateBytes(200, 7, 0, 9);
    const auto state = LoggerState::FromPayload(longer);
    ASSERT_TRUE(state);
    EXPECT_EQ(state->Version(), 7u);
    EXPECT_EQ(state->bytes.size(), LoggerState::kSize);
}

}  // namespace
