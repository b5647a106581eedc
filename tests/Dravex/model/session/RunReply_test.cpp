// The run reply: nothing, or the answer word in the link's byte order.

#include "RunReply.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(RunReply, AnswersInEitherByteOrder)
{
    const struct {
        std::vector<std::uint8_t> payload;
        bool bigEndianLink;
        RunAnswer answer;
    } cases[] = {
        {{}, true, RunAnswer::Done},
        {{}, false, RunAnswer::Done},
        {{0x00, 0x02}, true, RunAnswer::Done},
        {{0x02, 0x00}, false, RunAnswer::Done},
        {{0x00, 0x01}, true, RunAnswer::AskAgain},
        {{0x01, 0x00}, false, RunAnswer::AskAgain},
        {{0x01, 0x00}, true, RunAnswer::Other},   // 0x0100
        {{0x00, 0x02}, false, RunAnswer::Other},  // 0x0200
        {{0x00, 0x00}, true, RunAnswer::Other},
        {{0x02}, true, RunAnswer::Malformed},
        {{0x00, 0x02, 0x00}, true, RunAnswer::Malformed},
        {{0x02, 0x00, 0x00, 0x00}, false, RunAnswer::Malformed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.payload) + (c.bigEndianLink ? " big" : " little"));
        EXPECT_EQ(ReadRunReply(c.payload, c.bigEndianLink), c.answer);
    }
}

}  // namespace
