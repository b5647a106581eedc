// The remote icon list and value requests from byte vectors, as the logger
// sends and expects them (big-endian records).

#include "RemoteIconReplies.h"

#include "DecimalText.h"
#include "LoggerTextCases.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr float kLargest = std::numeric_limits<float>::max();

void AddIcon(Bytes& b, std::uint16_t id, std::uint8_t kind, std::array<std::uint8_t, 4> value,
             const std::string& name)
{
    Bytes r(34, 0);
    r[0] = std::uint8_t(id >> 8);
    r[1] = std::uint8_t(id);
    r[3] = kind;
    std::copy(value.begin(), value.end(), r.begin() + 8);
    std::memcpy(r.data() + 12, name.data(), std::min<std::size_t>(name.size(), 22));
    b.insert(b.end(), r.begin(), r.end());
}

TEST(RemoteIconReplies, ListPart)
{
    Bytes b = {0x04, 0x01, 0xAA, 0xBB, 0x00, 0x00, 0x01, 0x02};
    AddIcon(b, 0x0102, 5, {0x3F, 0xC0, 0x00, 0x00}, "Setpoint");
    AddIcon(b, 0x0A0B, 0, {0x01, 0, 0, 0}, std::string(22, 'S'));  // a name without terminator
    AddIcon(b, 3, 0, {0x00, 0, 0, 0}, "Pump");
    b.resize(b.size() + 33, 0x41);  // a part record is not read
    const auto part = ReadRemoteIconPart(b);
    ASSERT_TRUE(part);
    EXPECT_FALSE(part->IsLast());
    EXPECT_EQ(part->next, (std::array<std::uint8_t, 4>{0x00, 0x00, 0x01, 0x02}));
    ASSERT_EQ(part->records.size(), 3u);
    EXPECT_EQ(part->records[0].id, 0x0102);
    EXPECT_FALSE(part->records[0].isSwitch);
    EXPECT_EQ(part->records[0].value, 1.5f);
    EXPECT_EQ(part->records[0].name.Bytes(), "Setpoint");
    EXPECT_TRUE(part->records[1].isSwitch);
    EXPECT_EQ(part->records[1].state, 1);
    EXPECT_EQ(part->records[1].name.Bytes(), std::string(22, 'S'));
    EXPECT_EQ(part->records[2].state, 0);

    const auto last = ReadRemoteIconPart(Bytes(8, 0));
    ASSERT_TRUE(last);
    EXPECT_TRUE(last->IsLast());
    EXPECT_TRUE(last->records.empty());
    EXPECT_FALSE(ReadRemoteIconPart(Bytes(7, 0)));
}

// The icons' names are the logger's bytes (Windows-1252), kept as they came.
TEST(RemoteIconReplies, NamesAreTheLoggersText)
{
    Bytes b(8, 0);
    for (const loggertext::TextCase& c : loggertext::kKeptTexts)
        AddIcon(b, 1, 5, {0, 0, 0, 0}, std::string(c.bytes));
    const std::string high = loggertext::HighBytes();
    AddIcon(b, 2, 0, {0, 0, 0, 0}, high.substr(0x60, 22));
    const auto part = ReadRemoteIconPart(b);
    ASSERT_TRUE(part);
    ASSERT_EQ(part->records.size(), std::size(loggertext::kKeptTexts) + 1);
    for (std::size_t i = 0; i < std::size(loggertext::kKeptTexts); ++i) {
        EXPECT_EQ(part->records[i].name.Bytes(), loggertext::kKeptTexts[i].bytes);
        EXPECT_EQ(part->records[i].name.ToUtf8(), loggertext::kKeptTexts[i].utf8);
    }
    EXPECT_EQ(part->records.back().name.Bytes(), high.substr(0x60, 22));
}

TEST(RemoteIconReplies, Requests)
{
    EXPECT_EQ(RemoteIconListRequest(), (RemoteIconData{0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(RemoteIconListRequest({0x00, 0x00, 0x01, 0x02}), (RemoteIconData{0, 0, 0, 0, 1, 2}));
    EXPECT_EQ(RemoteConstantRequest(1.5f), (RemoteIconData{0x00, 0x01, 0x3F, 0xC0, 0x00, 0x00}));
    EXPECT_EQ(RemoteConstantRequest(-2.0f), (RemoteIconData{0x00, 0x01, 0xC0, 0x00, 0x00, 0x00}));
    EXPECT_EQ(RemoteSwitchRequest(true), (RemoteIconData{0x00, 0x01, 0x01, 0x00, 0x00, 0x00}));
    EXPECT_EQ(RemoteSwitchRequest(false), (RemoteIconData{0x00, 0x01, 0x00, 0x00, 0x00, 0x00}));
}

TEST(RemoteIconReplies, ConstantTexts)
{
    const std::pair<const char*, std::optional<float>> cases[] = {
        {"1.5", 1.5f},       {"  -2.250000 ", -2.25f}, {"1e3", 1000.0f}, {"0", 0.0f},
        {"", std::nullopt},  {"abc", std::nullopt},   {"1.5x", std::nullopt}, {"1.5 2", std::nullopt},
        {"nan", std::nullopt}, {"inf", std::nullopt}, {"1e39", std::nullopt}, {"1e400", std::nullopt},
        {"-nan", std::nullopt}, {"-inf", std::nullopt}, {"infinity", std::nullopt}, {"-1e39", std::nullopt},
        // The largest float, and texts past it up to where they round to
        // infinity: half a step past it, a tie, goes to the even, infinity.
        {"3.4028235e+38", kLargest},
        {"-3.4028235e+38", -kLargest},
        {"340282356779733661637539395458142568447", kLargest},
        {"340282356779733661637539395458142568448", std::nullopt},
        {"-340282356779733661637539395458142568448", std::nullopt},
        {"3.4028236e+38", std::nullopt},
        {"-3.4028236e+38", std::nullopt},
        // The float nearest the text, not the float nearest its double.
        {"7.038531e-26", std::bit_cast<float>(0x15ae43fdu)},
    };
    for (const bool comma : {false, true})
        for (const auto& [text, value] : cases)
            EXPECT_EQ(ParseRemoteConstant(text, comma), value) << text << (comma ? " (comma)" : "");
}

// The decimal mark is the point always, and the comma too where the user's
// locale writes one; no thousands separator is ever read.
TEST(RemoteIconReplies, ConstantTextsUnderTheUsersLocale)
{
    const struct {
        const char* text;
        std::optional<float> point;  // under a locale with a decimal point
        std::optional<float> comma;  // under one with a decimal comma
    } cases[] = {
        {"1.5", 1.5f, 1.5f},
        {"1.500", 1.5f, 1.5f},
        {"1,5", std::nullopt, 1.5f},
        {" -2,5e3 ", std::nullopt, -2500.0f},
        {"1,500", std::nullopt, 1.5f},
        {"1,500.5", std::nullopt, std::nullopt},
        {"1.500,5", std::nullopt, std::nullopt},
        {"1,500,000", std::nullopt, std::nullopt},
        {"1 500", std::nullopt, std::nullopt},
        {"3,4028236e+38", std::nullopt, std::nullopt},
    };
    for (const bool comma : {false, true})
        for (const auto& c : cases)
            EXPECT_EQ(ParseRemoteConstant(c.text, comma), comma ? c.comma : c.point) << comma << ' ' << c.text;
}

// What Remote Control shows of a constant reads back as that very float, bit
// for bit, where the user's locale writes a decimal comma or not, typed with
// a point or, under the first, a comma: every power of two of either sign,
// the subnormals' too, the largest and smallest normal floats, a pattern
// whose text the float nearest its double reads one step off, and seeded
// random patterns.
TEST(RemoteIconReplies, ShownConstantsReadBackBitForBit)
{
    EXPECT_EQ(decimal::FormatGeneralShortest(kLargest), "3.4028235e+38");
    EXPECT_EQ(decimal::FormatGeneralShortest(std::bit_cast<float>(0x15ae43fdu)), "7.038531e-26");

    std::vector<float> values = {0.0f, kLargest, std::numeric_limits<float>::min(),
                                 std::bit_cast<float>(0x15ae43fdu)};
    for (int exponent = -149; exponent <= 127; ++exponent)
        values.push_back(std::ldexp(1.0f, exponent));
    std::mt19937 random(0x7c390d68u);
    for (int i = 0; i < 2000; ++i) {
        const float value = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
        if (std::isfinite(value))
            values.push_back(value);
    }
    for (const bool comma : {false, true}) {
        const char* const locale = comma ? "decimal comma" : "decimal point";
        for (const float number : values) {
            for (const float value : {number, -number}) {
                const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
                const std::string shown = decimal::FormatGeneralShortest(value);
                std::string typed = shown;
                std::replace(typed.begin(), typed.end(), '.', ',');
                for (const std::string& text : {shown, typed}) {
                    const std::optional<float> read = ParseRemoteConstant(text, comma);
                    if (!comma && text.find(',') != std::string::npos) {
                        EXPECT_FALSE(read) << locale << ' ' << text;
                        continue;
                    }
                    ASSERT_TRUE(read) << locale << ' ' << text;
                    EXPECT_EQ(std::bit_cast<std::uint32_t>(*read), bits) << locale << ' ' << text;
                }
            }
        }
    }
}

}  // namespace
