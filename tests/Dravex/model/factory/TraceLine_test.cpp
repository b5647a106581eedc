// Trace lines as the factory pages read them, and the value between brackets.

#include "TraceLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::uint8_t> Bytes(const std::string& text)
{
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

TEST(TraceLine, APayloadIsOneLineOfAtMost1023BytesEndingAtItsFirstZero)
{
    struct Case {
        std::string payload;
        std::string line;
    };
    const Case cases[] = {
        {"", ""},
        {"Vref [2.5012]", "Vref [2.5012]"},
        {std::string("abc\0def", 7), "abc"},
        {std::string(1023, 'x'), std::string(1023, 'x')},
        {std::string(1022, 'x') + "yz", std::string(1022, 'x') + "y"},
        {std::string(2000, 'q'), std::string(1023, 'q')},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadTraceLine(Bytes(c.payload)), c.line) << c.payload.size();
}

TEST(TraceLine, TheBracketValueIsBetweenTheFirstOpenAndTheNextClose)
{
    struct Case {
        const char* line;
        const char* value;
    };
    const Case cases[] = {
        {"2.5 V [2.4981]", "2.4981"},
        {"a] b [c]", "c"},
        {"[x", ""},
        {"no brackets", ""},
        {"[]", ""},
        {"ch [1] [2]", "1"},
        {"[[nested]]", "[nested"},
        {"]", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BracketValue(c.line), c.value) << c.line;
}

}  // namespace
