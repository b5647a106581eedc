// The factory configuration's items, the typed serial and MAC checks and
// what a reply to an item means.

#include "FactoryConfig.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The sequence is not numeric: 22 comes between 34 and 35, so a successor has to be looked up in
// the list, not computed. After 35 comes a real value, kFactoryConfigDone, while an item outside
// the list gives an empty optional; callers can thus tell the end from an unknown item.
TEST(FactoryConfig, ItemsFollowTheirOrderAndEndAfterItem35)
{
    const std::vector<int> order(FactoryConfigItems().begin(), FactoryConfigItems().end());
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 7, 8, 9, 10, 11, 12, 30, 31, 32, 33, 34, 22, 35}));
    for (std::size_t i = 0; i + 1 < order.size(); ++i)
        EXPECT_EQ(NextFactoryConfigItem(order[i]), order[i + 1]);
    EXPECT_EQ(NextFactoryConfigItem(35), kFactoryConfigDone);
    EXPECT_FALSE(NextFactoryConfigItem(4).has_value());
    EXPECT_FALSE(NextFactoryConfigItem(kFactoryConfigDone).has_value());
}

// Copying the bytes reads them in the machine's own order, so the expectations hold on either
// endianness, and needs no alignment. There is no bounds check: at + 4 must not exceed the size of
// the vector.
std::uint32_t HostU32(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    std::uint32_t value = 0;
    std::memcpy(&value, bytes.data() + at, 4);
    return value;
}

std::uint16_t HostU16(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    std::uint16_t value = 0;
    std::memcpy(&value, bytes.data() + at, 2);
    return value;
}

TEST(FactoryConfig, EachItemCarriesItsValueInHostOrder)
{
    FactoryConfigValues values;
    values.serial = 10518016;
    values.mac = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
    values.brandIndex = 1;
    // Multiples of 7 make neighbouring bytes differ, so a shifted or reordered copy would show up.
    for (std::size_t i = 0; i < values.hardwareBits.size(); ++i)
        values.hardwareBits[i] = static_cast<std::uint8_t>(i * 7);
    values.now = 1700000000;

    EXPECT_EQ(FactoryConfigPayload(0, values).size(), 4u);
    EXPECT_EQ(HostU32(FactoryConfigPayload(0, values), 0), 10518016u);
    EXPECT_EQ(FactoryConfigPayload(1, values), std::vector<std::uint8_t>(values.mac.begin(), values.mac.end()));
    EXPECT_EQ(HostU16(FactoryConfigPayload(2, values), 0), 257);
    EXPECT_EQ(FactoryConfigPayload(3, values),
              std::vector<std::uint8_t>(values.hardwareBits.begin(), values.hardwareBits.end()));
    // One item carries two 16-bit words, the second at byte 2.
    const auto ports = FactoryConfigPayload(7, values);
    ASSERT_EQ(ports.size(), 4u);
    EXPECT_EQ(HostU16(ports, 0), 80);
    EXPECT_EQ(HostU16(ports, 2), 4660);

    struct WordCase {
        int item;
        std::uint32_t value;
    };
    // The first octet is the top byte of the word. In host order a little-endian machine therefore
    // sends 0xFFFFFF00 as 00 FF FF FF.
    for (const WordCase& c : {WordCase{8, 0xC0A80164u}, WordCase{9, 0xFFFFFF00u}, WordCase{10, 0xC0A80101u},
                              WordCase{11, 0u}, WordCase{12, 0u}}) {
        const auto bytes = FactoryConfigPayload(c.item, values);
        ASSERT_EQ(bytes.size(), 4u) << c.item;
        EXPECT_EQ(HostU32(bytes, 0), c.value) << c.item;
    }
    struct ShortCase {
        int item;
        std::uint16_t value;
    };
    for (const ShortCase& c : {ShortCase{30, 1}, ShortCase{31, 7}, ShortCase{32, 7}, ShortCase{33, 7},
                               ShortCase{34, 7}, ShortCase{35, 7}}) {
        const auto bytes = FactoryConfigPayload(c.item, values);
        // The size has to hold before HostU16 reads, and it also tells these two-byte items from
        // the four-byte ones above.
        ASSERT_EQ(bytes.size(), 2u) << c.item;
        EXPECT_EQ(HostU16(bytes, 0), c.value) << c.item;
    }

    const auto calibration = FactoryConfigPayload(22, values);
    // The 30 bytes are two 32-bit times and a text field of 22 bytes, starting at 0, 4 and 8.
    ASSERT_EQ(calibration.size(), 30u);
    EXPECT_EQ(HostU32(calibration, 0), 1700000000u);
    // 31536000 seconds are 365 days of 86400, so the second time lies one such year after the
    // first.
    EXPECT_EQ(HostU32(calibration, 4) - HostU32(calibration, 0), 31536000u);
    const std::string text(calibration.begin() + 8, calibration.end());
    // The text has 19 characters and is padded with three nulls to 22. The explicit length is
    // needed because a string built from the literal alone would end at the first null and hold
    // 19.
    EXPECT_EQ(text, std::string("Factory Calibration\0\0\0", 22));

    EXPECT_TRUE(FactoryConfigPayload(4, values).empty());
}

TEST(FactoryConfig, BrandWordsAre256Upwards)
{
    EXPECT_EQ(FactoryBrandWord(0), 256);
    EXPECT_EQ(FactoryBrandWord(1), 257);
    EXPECT_EQ(FactoryBrandWord(2), 258);
}

// Nine is a minimum length, not an exact one: leading zeros count towards it, so the 18-digit text
// passes with the value 10518016. The first serial has eight digits and must be typed with a zero
// in front.
TEST(FactoryConfig, SerialTextsMustBeNineDigitsWithin32BitsAndNotBelowTheFirstSerial)
{
    struct Case {
        const char* text;
        std::optional<std::uint32_t> serial;
    };
    // A leading space is refused although common number readers skip it. Without a range check
    // 4294967296 would become 0 in 32 bits, and the twenty nines exceed even 64 bits, so overflow
    // has to be noticed during the conversion.
    const Case cases[] = {
        {"", std::nullopt},
        {"10518016", std::nullopt},          // eight characters, whatever the value
        {"010518015", std::nullopt},         // one below the first serial
        {"010518016", 10518016u},
        {"12345678X", std::nullopt},
        {"1234X5678", std::nullopt},
        {" 12345678", std::nullopt},
        {"4294967295", 4294967295u},
        {"4294967296", std::nullopt},        // wraps in 32 bits
        {"99999999999999999999", std::nullopt},
        {"000000000010518016", 10518016u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseFactorySerial(c.text), c.serial) << c.text;
}

TEST(FactoryConfig, MacFieldsNeedTwoCharactersAndAHexadecimalStart)
{
    struct Case {
        const char* text;
        std::optional<std::uint8_t> value;
    };
    // Reading stops at the first character that is not hexadecimal, so "A?" gives 0x0A, while the
    // same character in front refuses the text. Longer texts keep the low byte: "123" is 0x123 and
    // gives 0x23.
    const Case cases[] = {
        {"", std::nullopt},  {"A", std::nullopt},   {"?A", std::nullopt}, {"G0", std::nullopt},
        {"A?", 0x0A},        {"00", 0x00},          {"ff", 0xFF},         {"Fe", 0xFE},
        {"123", 0x23},       {"1ff", 0xFF},         {"0a ", 0x0A},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseMacField(c.text), c.value) << c.text;
}

TEST(FactoryConfig, RepliesMoveOnFromTheItemTheyNameOrKeepTheStep)
{
    struct Case {
        const char* what;
        int sent;
        std::vector<std::uint8_t> payload;
        int next;
    };
    // A payload of two bytes or more names an item, with the number in its second byte, and later
    // bytes are ignored. The successor is that of the named item, not of the one sent: after
    // sending 0, a reply naming 1 leads to 2. An unknown item such as 99 keeps the step but still
    // counts as Advanced.
    const Case cases[] = {
        {"names the item sent", 7, {0, 7}, 8},
        {"names item 34", 34, {0, 34, 9, 9}, 22},
        {"names the last item", 35, {0, 35}, kFactoryConfigDone},
        {"empty acknowledges the item sent", 3, {}, 7},
        {"one byte acknowledges the item sent", 12, {5}, 30},
        {"names an item outside the list", 9, {0, 99}, 9},
        {"names another item of the list", 0, {0, 1}, 2},
    };
    for (const Case& c : cases) {
        const FactoryConfigReply reply = ReadFactoryConfigReply(c.sent, false, c.payload);
        EXPECT_EQ(reply.kind, FactoryConfigReply::Kind::Advanced) << c.what;
        EXPECT_EQ(reply.next, c.next) << c.what;
    }
}

TEST(FactoryConfig, AnErrorReplyKeepsTheStepAndCarriesTheLoggersCodeAndText)
{
    std::vector<std::uint8_t> payload(2);
    const std::uint16_t code = 0x0123;
    // The code is laid down in host order, as the reader is expected to take it, so the test does
    // not depend on endianness.
    std::memcpy(payload.data(), &code, 2);
    for (char c : std::string("bad item"))
        payload.push_back(static_cast<std::uint8_t>(c));
    // The null ends the text and must not become part of it, as the comparison with "bad item"
    // shows.
    payload.push_back(0);
    const FactoryConfigReply reply = ReadFactoryConfigReply(7, true, payload);
    EXPECT_EQ(reply.kind, FactoryConfigReply::Kind::Error);
    EXPECT_EQ(reply.next, 7);
    EXPECT_EQ(reply.error.code, 0x0123);
    EXPECT_EQ(reply.error.text, QString("bad item"));

    // With the error flag set, an empty payload does not acknowledge the item as it would
    // otherwise: the step stays at 22 and the missing code reads as 0.
    const FactoryConfigReply empty = ReadFactoryConfigReply(22, true, {});
    EXPECT_EQ(empty.kind, FactoryConfigReply::Kind::Error);
    EXPECT_EQ(empty.next, 22);
    EXPECT_EQ(empty.error.code, 0);
}

} // namespace
