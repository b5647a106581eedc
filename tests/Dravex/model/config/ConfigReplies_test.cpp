// The replies of the configuration item requests: the item list and an
// item read.

#include "ConfigReplies.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

TEST(ConfigEnumReply, ListsTheItemsInTheLoggersOrder)
{
    // Besides the listed items it holds 63 and 200, which name none: 63 would still fit the
    // 64-entry table, 200 would not. The second 8 must change neither the mark nor first, and 62
    // is the highest number taken.
    const std::uint8_t bytes[] = {8, 2, 0, 63, 42, 200, 62, 8};
    const ConfigItemList list = ReadConfigEnumReply(bytes);
    EXPECT_EQ(list.first, 8) << "the first listed, not the lowest";
    for (int item = 0; item < 64; ++item) {
        const bool listed = item == 0 || item == 2 || item == 8 || item == 42 || item == 62;
        EXPECT_EQ(list.present[static_cast<std::size_t>(item)], listed ? 1 : 0) << item;
    }

    // Only bytes that name no item: nothing, as for an empty list.
    const std::uint8_t none[] = {63, 64, 255};
    for (const std::span<const std::uint8_t> payload : {std::span<const std::uint8_t>(none), std::span<const std::uint8_t>()}) {
        const ConfigItemList empty = ReadConfigEnumReply(payload);
        EXPECT_EQ(empty.first, -1);
        EXPECT_EQ(empty.present, (std::array<std::uint8_t, 64>{}));
    }
}

TEST(ConfigItemReply, HardwareWordComesFromTheModbusItemsWholeBlockOnly)
{
    // The vector starts as zeros, so bytes 100 and 101 are the sole source of a word that is not
    // 0. On a little-endian host they give 0x1234.
    std::vector<std::uint8_t> block(102);
    block[100] = 0x34;
    block[101] = 0x12;
    std::uint16_t expected;
    std::memcpy(&expected, block.data() + 100, 2);  // the bytes as they are
    EXPECT_EQ(ReadHardwareWord(block), expected);
    // One byte short, one byte over and empty each give 0: the length must be exactly 102.
    EXPECT_EQ(ReadHardwareWord(std::span(block).first(101)), 0);
    block.push_back(0);
    EXPECT_EQ(ReadHardwareWord(block), 0);
    EXPECT_EQ(ReadHardwareWord({}), 0);
}

TEST(ConfigItemReply, TheItemsNumberThenItsValue)
{
    // The last column is the value's first two bytes in host order: 'B' is 0x42 and 'o' is 0x6F,
    // hence 0x6F42 on a little-endian host. Rows with read false have no reply, so their other
    // columns are not compared.
    const struct {
        const char* what;
        std::vector<std::uint8_t> payload;
        bool read;
        std::uint16_t item;
        std::size_t valueBytes;
        std::optional<std::uint16_t> word;
    } cases[] = {
        // Host order: item 41, the bit-field word 0x0103.
        {"a word", {41, 0, 0x03, 0x01}, true, 41, 2, 0x0103},
        {"a longer value starts with its word", {7, 0, 0x50, 0x00, 0x10, 0x27}, true, 7, 4, 0x0050},
        {"a text", {17, 0, 'B', 'o', 'i', 'l', 0}, true, 17, 5, 0x6F42},
        {"one byte of value: no word", {2, 0, 0x01}, true, 2, 1, std::nullopt},
        {"the number alone", {41, 0}, true, 41, 0, std::nullopt},
        {"too short for the number", {41}, false, 0, 0, std::nullopt},
        {"nothing", {}, false, 0, 0, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto reply = ReadConfigItemReply(c.payload);
        // An assertion that stops the test, because the lines below dereference the reply.
        ASSERT_EQ(reply.has_value(), c.read);
        if (!c.read)
            continue;
        EXPECT_EQ(reply->item, c.item);
        EXPECT_EQ(reply->value.size(), c.valueBytes);
        if (!reply->value.empty()) {
            // The value points into the payload, past the two bytes of the item number, so the
            // payload must outlive the reply.
            EXPECT_EQ(reply->value.data(), c.payload.data() + 2) << "the value is read in place";
        }
        EXPECT_EQ(reply->Word(), c.word);
    }
}

}  // namespace
