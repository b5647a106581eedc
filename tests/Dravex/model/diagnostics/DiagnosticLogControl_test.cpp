// The diagnostic log's control reply and the blocks of its read request.

#include "DiagnosticLogControl.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The mask is the first four bytes, low byte first; the roll word is bytes 6 and 7. Its high byte
// counts in units of 1024, and positions up to 64 give offset 0: 0x4100 gives 65 * 1024, while
// 0x4000 and 0x3FFF give 0.
TEST(DiagnosticControlReply, MaskAndRollPositionFromEightBytes)
{
    const struct {
        const char* what;
        std::vector<std::uint8_t> payload;
        bool read;
        std::uint32_t mask;
        int rollOffset;
    } cases[] = {
        // Host order: mask 0x80000003, roll word 0x4100 (65 KB: beyond the log).
        {"rolled", {0x03, 0x00, 0x00, 0x80, 0xEE, 0xEE, 0x00, 0x41}, true, 0x80000003u, 65 * 1024},
        {"at the log's end: nothing held back", {0x01, 0, 0, 0, 0, 0, 0x00, 0x40}, true, 1, 0},
        {"the low byte of the roll word does not count", {0, 0, 0, 0, 0, 0, 0xFF, 0x3F}, true, 0, 0},
        {"highest roll position", {0, 0, 0, 0, 0, 0, 0x00, 0xFF}, true, 0, 255 * 1024},
        {"longer reply", {0x10, 0, 0, 0, 0, 0, 0, 0x50, 0x99}, true, 0x10, 80 * 1024},
        {"one byte short", {0x03, 0x00, 0x00, 0x80, 0, 0, 0x00}, false, 0, 0},
        {"nothing", {}, false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto reply = ReadDiagnosticControlReply(c.payload);
        // Must be an ASSERT: the lines below dereference the optional, which is empty for a
        // payload under eight bytes.
        ASSERT_EQ(reply.has_value(), c.read);
        if (c.read) {
            EXPECT_EQ(reply->mask, c.mask);
            EXPECT_EQ(reply->RollOffset(), c.rollOffset);
        }
    }
}

// Length and the first four bytes decide: an empty payload is End, four leading zeros are PastEnd
// whatever follows, and a nonzero byte among them or a shorter payload makes it Log.
TEST(DiagnosticBlock, EmptyEndsAndFourZeroBytesLiePastTheEnd)
{
    const struct {
        std::vector<std::uint8_t> payload;
        DiagnosticBlock block;
    } cases[] = {
        {{}, DiagnosticBlock::End},
        {{0, 0, 0, 0}, DiagnosticBlock::PastEnd},
        {{0, 0, 0, 0, 0x41, 0x42}, DiagnosticBlock::PastEnd},
        {{0, 0, 0, 1}, DiagnosticBlock::Log},
        {{0x58, 0x12, 0x34, 0x56, 0}, DiagnosticBlock::Log},
        {{0, 0, 0}, DiagnosticBlock::Log},  // too short to say it lies past the end
        {{0}, DiagnosticBlock::Log},
    };
    for (const auto& c : cases) {
        // The cases carry no names, so the payload itself identifies a failure.
        SCOPED_TRACE(::testing::PrintToString(c.payload));
        EXPECT_EQ(ReadDiagnosticBlock(c.payload), c.block);
    }
}

}  // namespace
