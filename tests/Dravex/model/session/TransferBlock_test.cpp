// The replies of block transfers: a block that came (the next block's
// offset in host order, then the block's bytes, read in place) and a block
// that went (where the next one goes).

#include "TransferBlock.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(TransferBlock, TheNextOffsetThenTheBlock)
{
    const struct {
        const char* what;
        Bytes payload;
        bool read;
        std::uint32_t next;
        Bytes data;
    } cases[] = {
        // Host order: 1000 = 0x03E8.
        {"a block with more to come", {0xE8, 0x03, 0, 0, 1, 2, 3}, true, 1000, {1, 2, 3}},
        {"the last block", {0, 0, 0, 0, 'H', 'D', 'R'}, true, 0, {'H', 'D', 'R'}},
        {"an odd block with the link's pad byte", {0x03, 0, 0, 0, 7, 8, 9, 0}, true, 3, {7, 8, 9, 0}},
        {"an empty last block", {0, 0, 0, 0}, true, 0, {}},
        {"a large offset", {0x78, 0x56, 0x34, 0x12, 5}, true, 0x12345678, {5}},
        {"three bytes: no offset", {0xE8, 0x03, 0}, false, 0, {}},
        {"nothing", {}, false, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto block = ReadTransferBlock(c.payload);
        ASSERT_EQ(block.has_value(), c.read);
        if (!c.read)
            continue;
        EXPECT_EQ(block->nextOffset, c.next);
        EXPECT_EQ(Bytes(block->data.begin(), block->data.end()), c.data);
        if (!c.data.empty()) {
            EXPECT_EQ(block->data.data(), c.payload.data() + 4) << "read in place";
        }
    }
}

TEST(TransferBlock, ABlockSentIsAnsweredWithTheNextOffsetAlone)
{
    const struct {
        Bytes payload;
        std::optional<std::uint32_t> next;
    } cases[] = {
        {{0x00, 0x04, 0, 0}, 0x400},
        {{0, 0, 0, 0}, 0},
        {{0x00, 0x04, 0}, std::nullopt},
        {{0x00, 0x04, 0, 0, 0}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.payload));
        EXPECT_EQ(ReadBlockSentReply(c.payload), c.next);
    }
}

}  // namespace
