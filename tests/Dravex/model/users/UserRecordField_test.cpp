// The 24-byte user fields and the 60-byte login scratch record.

#include "UserRecordField.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

TEST(UserRecordField, TextsUpTo15BytesFitWithANulToSpare)
{
    struct Case {
        std::string text;
        bool fits;
        std::string base64;
    };
    const Case cases[] = {
        {"", true, ""},
        {"alice", true, "YWxpY2U="},
        {std::string(15, 'z'), true, "enp6enp6enp6enp6enp6"},
        {std::string("\xE9t\xE9", 3), true, "6XTp"},  // Latin-1 bytes as they are
        {std::string(16, 'z'), false, ""},
        {std::string(40, 'z'), false, ""},
    };
    for (const Case& c : cases) {
        UserRecordField field;
        field.fill('#');
        EXPECT_EQ(EncodeUserRecordField(c.text, field), c.fits) << c.text;
        EXPECT_EQ(std::string(field.data()), c.base64) << c.text;
        // Padded with NULs to the end; a text too long leaves nothing of itself.
        EXPECT_TRUE(std::all_of(field.begin() + static_cast<long>(c.base64.size()), field.end(),
                                [](char b) { return b == '\0'; }))
            << c.text;
    }
}

TEST(UserRecordField, ScratchRecordLayout)
{
    LoginScratchRecord record;
    EXPECT_TRUE(record.SetName("alice"));
    EXPECT_TRUE(record.SetPassword(std::string(15, 'p')));
    const auto& bytes = record.Bytes();
    EXPECT_EQ(std::string(record.Name()), "YWxpY2U=");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data()) + 4, 8), "YWxpY2U=");
    EXPECT_EQ(std::string(record.Password()), "cHBwcHBwcHBwcHBwcHBw");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data()) + 28, 20), "cHBwcHBwcHBwcHBwcHBw");
    for (std::size_t i : {0u, 1u, 2u, 3u, 27u, 48u, 51u, 52u, 59u})
        EXPECT_EQ(bytes[i], 0) << i;

    // A second name replaces the first without a trace of it.
    EXPECT_TRUE(record.SetName("bo"));
    EXPECT_EQ(std::string(record.Name()), "Ym8=");
    EXPECT_TRUE(std::all_of(bytes.begin() + 8, bytes.begin() + 28, [](std::uint8_t b) { return b == 0; }));

    // A name too long leaves the field empty rather than cut.
    EXPECT_FALSE(record.SetName(std::string(16, 'n')));
    EXPECT_STREQ(record.Name(), "");

    record.Clear();
    EXPECT_TRUE(std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 0; }));
}

}  // namespace
