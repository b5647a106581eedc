// The answer to the stream login's challenge: the CRC vectors, and the
// answer the logger peer (its own CRC code, the same build constant)
// expects.

#include "LoginAnswer.h"

#include "loggersim/StreamLogin.h"

#include <gtest/gtest.h>

namespace {

TEST(LoginAnswer, CrcVectors)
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
        EXPECT_EQ(LoginCrc(c.start, c.challenge), c.answer) << std::hex << c.start << " " << c.challenge;
}

TEST(LoginAnswer, TheLoggerExpectsTheSameAnswer)
{
    const struct {
        std::uint32_t tick, challenge;
    } cases[] = {
        {0, 0}, {1, 0}, {0, 1}, {0xFFFFFFFFu, 0x31323334u}, {0x12345678u, 0xDEADBEEFu}, {123456, 0x7A41C3E5u},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ComputeLoginAnswer(c.tick, c.challenge), loggersim::StreamLoginExpected(c.tick, c.challenge))
            << std::hex << c.tick << " " << c.challenge;
    }
    // The tick enters the answer: a fresh tick gives a fresh answer.
    EXPECT_NE(ComputeLoginAnswer(1000, 0x7A41C3E5u), ComputeLoginAnswer(1200, 0x7A41C3E5u));
}

}  // namespace
