// The peer's own CRC-32 of the stream login against the answer vectors.

#include "loggersim/StreamLogin.h"

#include <gtest/gtest.h>

namespace loggersim {
namespace {

TEST(StreamLoginCrc, AnswerVectors)
{
    const struct {
        std::uint32_t start, challenge, answer;
    } cases[] = {
        {0, 0, 0x00000000u},
        {0, 1, 0x04C11DB7u},
        {0xFFFFFFFFu, 0x31323334u, 0xA695C4AAu},
        {0x12345678u, 0xDEADBEEFu, 0x5E509033u},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StreamLoginCrc(c.start, c.challenge), c.answer) << std::hex << c.start << " " << c.challenge;
}

}  // namespace
}  // namespace loggersim
