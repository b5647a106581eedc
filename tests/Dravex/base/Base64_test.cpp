// CBase64: RFC 4648 vectors both ways, the line breaks and the output limit
// of the encoder, and where the in-place decoder stops or skips.

#include "Base64.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

std::string Bytes(int n)
{
    std::string data;
    for (int i = 0; i < n; ++i)
        data.push_back(static_cast<char>(i * 37 + 11));
    return data;
}

struct Encoded {
    int result;
    std::string text;  // what the output holds up to the answer, or all written before -47
};

// Into a buffer prefilled with '#', so that a stray byte (a NUL the encoder
// must not write) shows.
Encoded Encode(const std::string& data, int outputSize)
{
    std::vector<char> out(static_cast<std::size_t>(outputSize) + 8, '#');
    const int n = CBase64().Encode(data.data(), static_cast<int>(data.size()), out.data(), outputSize);
    const std::string all(out.begin(), out.end());
    return {n, all.substr(0, all.find('#'))};
}

std::string Decode(std::string text, int length = -1)
{
    text.push_back('\0');
    const int n = CBase64().Decode(text.data(), length < 0 ? static_cast<int>(text.size()) - 1 : length);
    EXPECT_EQ(text[static_cast<std::size_t>(n)], '\0');
    return text.substr(0, static_cast<std::size_t>(n));
}

struct Vector {
    const char* plain;
    const char* base64;
};
const Vector kRfc4648[] = {
    {"", ""},
    {"f", "Zg=="},
    {"fo", "Zm8="},
    {"foo", "Zm9v"},
    {"foob", "Zm9vYg=="},
    {"fooba", "Zm9vYmE="},
    {"foobar", "Zm9vYmFy"},
};

TEST(Base64, Rfc4648VectorsBothWays)
{
    for (const Vector& v : kRfc4648) {
        const Encoded e = Encode(v.plain, 64);
        EXPECT_EQ(e.result, static_cast<int>(std::strlen(v.base64))) << v.plain;
        EXPECT_EQ(e.text, v.base64) << v.plain;
        EXPECT_EQ(Decode(v.base64), v.plain) << v.base64;
    }
}

TEST(Base64, EncoderLinesAndLimits)
{
    const std::string line72 = Encode(Bytes(54), 200).text.substr(0, 72);
    struct Case {
        const char* name;
        int inputBytes;
        int outputSize;
        int result;
        std::size_t written;  // characters in the output afterwards
    };
    const Case cases[] = {
        {"empty", 0, 24, 0, 0},
        {"empty, no room at all", 0, 0, 0, 0},
        {"54 bytes fill a line and break it", 54, 200, 74, 74},
        {"55 bytes go on after the break", 55, 200, 78, 78},
        {"108 bytes: two lines, two breaks", 108, 200, 148, 148},
        {"15 bytes fit a 24-byte field", 15, 24, 20, 20},
        {"16 bytes do not", 16, 24, -47, 20},
        {"17 bytes do not", 17, 24, -47, 20},
        {"18 bytes do not", 18, 24, -47, 20},
        {"a group needs a byte to spare", 3, 4, -47, 0},
        {"a group with a byte to spare", 3, 5, 4, 4},
        {"the break needs room too", 54, 74, -47, 72},
        {"the break with room", 54, 75, 74, 74},
    };
    for (const Case& c : cases) {
        const Encoded e = Encode(Bytes(c.inputBytes), c.outputSize);
        EXPECT_EQ(e.result, c.result) << c.name;
        EXPECT_EQ(e.text.size(), c.written) << c.name;
    }

    const Encoded e55 = Encode(Bytes(55), 200);
    EXPECT_EQ(e55.text.substr(0, 72), line72);
    EXPECT_EQ(e55.text.substr(72, 2), "\r\n");
    EXPECT_EQ(e55.text.substr(76), "==");
    const Encoded e108 = Encode(Bytes(108), 200);
    EXPECT_EQ(e108.text.substr(72, 2), "\r\n");
    EXPECT_EQ(e108.text.substr(146, 2), "\r\n");
    // A last short group is never followed by a break.
    const Encoded e56 = Encode(Bytes(56), 200);
    EXPECT_EQ(e56.result, 78);
    EXPECT_EQ(e56.text.substr(72, 2), "\r\n");
    EXPECT_EQ(e56.text.back(), '=');
}

TEST(Base64, DecoderStopsAndSkips)
{
    struct Case {
        const char* name;
        std::string text;
        std::string plain;
    };
    const Case cases[] = {
        {"empty", "", ""},
        {"stops at the '=' of a group", "Zm8=Zm9v", "fo"},
        {"stops at '==' too", "Zg==Zm9v", "f"},
        {"a group starting with '='", "Zm9v=m9v", "foo"},
        {"a second character '='", "Zm9vY=9v", "foo"},
        {"one character left gives nothing", "Zm9vY", "foo"},
        {"two characters left give a byte", "Zm9vYm", "foob"},
        {"blanks between groups are skipped", "  Zm9v Zm9v  YmFy", "foofoobar"},
        // (the blank counts as a character outside the alphabet, 0xFF)
        {"a blank inside a group is not", "Zm 9v", "fo\xFD"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Decode(c.text), c.plain) << c.name;

    // Only the first length characters count.
    EXPECT_EQ(Decode("Zm9vYmFy", 6), "foob");
    EXPECT_EQ(Decode("Zm9vYmFy", 0), "");
}

TEST(Base64, LineBreaksAreNotSkippedSoBrokenTextDoesNotComeBack)
{
    const std::string data = Bytes(57);
    const Encoded e = Encode(data, 200);
    ASSERT_EQ(e.result, 78);
    ASSERT_EQ(e.text.substr(72, 2), "\r\n");
    // Up to the break it decodes back; with the break in it does not.
    EXPECT_EQ(Decode(e.text.substr(0, 72)), data.substr(0, 54));
    const std::string all = Decode(e.text);
    EXPECT_EQ(all.substr(0, 54), data.substr(0, 54));
    EXPECT_NE(all, data);
}

TEST(Base64, DecodesInPlaceOverItsOwnText)
{
    char text[] = "Zm9vYmFyIQ==";
    const int n = CBase64().Decode(text, static_cast<int>(std::strlen(text)));
    EXPECT_EQ(n, 7);
    EXPECT_STREQ(text, "foobar!");

    // Every byte value survives a round trip (one line: no break).
    std::string all;
    for (int i = 0; i < 54; ++i)
        all.push_back(static_cast<char>(255 - i * 4));
    const Encoded e = Encode(all, 80);
    ASSERT_EQ(e.result, 74);
    EXPECT_EQ(Decode(e.text.substr(0, 72)), all);
}

}  // namespace
