/*
 * Checks SerialNumberValue against a table of texts, each paired with the number it must give or
 * with no value.
 */
#include "SerialNumber.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace {

TEST(SerialNumber, ATextIsTenDigitsAtMostAndNothingElse)
{
    // Leading zeros count as digits: ten characters pass, eleven fail. The split literal keeps the
    // 6 out of the hex escape before it.
    const struct {
        std::string_view text;
        std::optional<std::uint64_t> value;
    } cases[] = {
        {"010518016", 10518016u},
        {"0", 0u},
        {"4294967295", 4294967295u},
        {"9999999999", 9999999999u},  // the range is each screen's own
        {"0004294967", 4294967u},
        {"", std::nullopt},
        {"00004294967", std::nullopt},
        {"105180\xC3\x9C" "6", std::nullopt},
        {"10518016 ", std::nullopt},
        {"-10518016", std::nullopt},
        {"0x1A", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SerialNumberValue(c.text), c.value) << c.text;
}

}  // namespace
