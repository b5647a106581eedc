// The first record of a run-time exception message: its code in host order
// and a text that ends at its first zero or with its 22 bytes.

#include "LoggerException.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Record(std::uint16_t code, const char* text, std::size_t textBytes)
{
    Bytes r(LoggerException::kRecordSize, 0);
    r[0] = 0xAA;
    r[1] = 0xAA;
    std::memcpy(r.data() + 2, &code, 2);
    std::memset(r.data() + 4, 0xBB, 6);
    std::memcpy(r.data() + 10, text, textBytes);
    return r;
}

TEST(LoggerException, TheCodeAndTextOfTheFirstRecord)
{
    const Bytes full = Record(258, "ABCDEFGHIJKLMNOPQRSTUV", 22);
    Bytes two = Record(777, "Enabled", 8);
    const Bytes second = Record(778, "Halted", 7);
    two.insert(two.end(), second.begin(), second.end());
    const struct {
        const char* what;
        Bytes payload;
        std::optional<std::uint16_t> code;
        std::string text;
    } cases[] = {
        {"a text and its zero", Record(256, "Net fault", 10), 256, "Net fault"},
        {"a text of all 22 bytes", full, 258, "ABCDEFGHIJKLMNOPQRSTUV"},
        {"two records: the first", two, 777, "Enabled"},
        {"no text", Record(5, "", 0), 5, ""},
        {"one byte short of a record", Bytes(full.begin(), full.end() - 1), std::nullopt, ""},
        {"nothing", {}, std::nullopt, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<LoggerException> record = ReadExceptionRecord(c.payload);
        ASSERT_EQ(record.has_value(), c.code.has_value());
        if (!record)
            continue;
        EXPECT_EQ(record->code, *c.code);
        EXPECT_EQ(record->text.Bytes(), c.text);
    }
}

}  // namespace
