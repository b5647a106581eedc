// A logger's file in a web address: the characters an address's path names
// (its own characters, a browser's UTF-8 escapes, the logger's escaped
// bytes), and the request that names the file by the logger's bytes.

#include "LoggerAddress.h"

#include "LoggerText.h"
#include "LoggerTextCases.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// The logger's bytes as an address escapes them.
std::string Escaped(std::string_view bytes)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string escaped;
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        const bool plain = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '/' ||
                           b == '-' || b == '.' || b == '_' || b == '~';
        escaped += plain ? std::string(1, c) : std::string{'%', kHex[b >> 4], kHex[b & 0x0F]};
    }
    return escaped;
}

TEST(LoggerAddress, EveryTextTheLoggerKeepsIsAskedForByItsBytesAndShownAsItsCharacters)
{
    for (const loggertext::TextCase& c : loggertext::kKeptTexts) {
        SCOPED_TRACE(c.name);
        const std::string shown = "/custom/" + std::string(c.utf8) + ".xml";
        const std::string request = "/custom/" + Escaped(c.bytes) + ".xml";
        EXPECT_EQ(LoggerRequestPath(shown), request);
        // Each way an address may write it names the same characters: as
        // typed, in the logger's escaped bytes, and in a browser's UTF-8.
        EXPECT_EQ(DecodeAddressPath(shown), shown);
        EXPECT_EQ(DecodeAddressPath(request), shown);
        EXPECT_EQ(DecodeAddressPath("/custom/" + Escaped(c.utf8) + ".xml"), shown);
    }
    // Every byte of the logger's text goes and comes back.
    const std::string high = loggertext::HighBytes();
    const std::string shown = LoggerText::FromLoggersOwnBytes(high).ToUtf8();
    EXPECT_EQ(LoggerRequestPath(shown), Escaped(high));
    EXPECT_EQ(DecodeAddressPath(Escaped(high)), shown);
}

TEST(LoggerAddress, WhatWouldChangeTheRequestIsEscaped)
{
    EXPECT_EQ(LoggerRequestPath("/custom/K?che.xml"), "/custom/K%3Fche.xml");
    EXPECT_EQ(LoggerRequestPath("/custom/a#b c%.xml"), "/custom/a%23b%20c%25.xml");
    EXPECT_EQ(LoggerRequestPath("/custom/K\xC3\xBC" "che.xml"), "/custom/K%FCche.xml");
    EXPECT_EQ(LoggerRequestPath("/settings.cgi"), "/settings.cgi");
    // A '%' that starts no escape stands for itself; one that does is decoded.
    EXPECT_EQ(DecodeAddressPath("/custom/50%.xml"), "/custom/50%.xml");
    EXPECT_EQ(DecodeAddressPath("/custom/50%2"), "/custom/50%2");
    EXPECT_EQ(DecodeAddressPath("/custom/50%zz.xml"), "/custom/50%zz.xml");
    EXPECT_EQ(DecodeAddressPath("/custom/K%3Fche.xml"), "/custom/K?che.xml");
    // Bytes outside the escapes that are no UTF-8: the logger's, as they stand.
    EXPECT_EQ(DecodeAddressPath("/custom/K\xFC" "che.xml"), "/custom/K\xC3\xBC" "che.xml");
    EXPECT_EQ(DecodeAddressPath("/custom/%e2%82%ac%80.xml"), "/custom/\xC3\xA2\xE2\x80\x9A\xC2\xAC\xE2\x82\xAC.xml")
        << "one run: not UTF-8 as a whole, so the logger's bytes";
}

// An escape of a control or a separator is found, whichever way it is
// written (the logger's byte, a browser's UTF-8, either case); the path's
// own separators and the escapes of other characters are not.
TEST(LoggerAddress, AnEscapedControlOrSeparatorIsFound)
{
    const struct {
        const char* path;
        std::optional<char32_t> found;
    } rows[] = {
        {"/custom/K%00.xml", U'\0'},
        {"/custom/a%2Fb.xml", U'/'},
        {"/custom/a%2fb.xml", U'/'},
        {"/custom/a%5cb.xml", U'\\'},
        {"/custom/K%FC%0D%0A.xml", U'\r'},
        {"/custom/K%1F.xml", U'\x1F'},
        {"/custom/K%7F.xml", U'\x7F'},
        {"/custom/K%81.xml", U'\u0081'},
        {"/custom/K%C2%9F.xml", U'\u009F'},
        {"/custom/K%20%2F.xml", U'/'},
        {"/custom/a/b.xml", std::nullopt},
        {"/custom/a\\b.xml", std::nullopt},
        {"/custom/K%FCche%20%3F%23%25.xml", std::nullopt},
        {"/custom/%80%A0%FF.xml", std::nullopt},
        {"/custom/K%2.xml", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.path);
        EXPECT_EQ(EscapedControlOrSeparator(row.path), row.found);
    }
}

// A name with a '%' and two hex digits, shown as an address, names itself
// again when the address is read: the '%' is written as its escape. A '%'
// that starts no escape, and every other character, stands as it is.
TEST(LoggerAddress, TheAddressShownOfANameReadsBackAsThatName)
{
    const struct {
        const char* characters;
        const char* shown;
    } rows[] = {
        {"/custom/a%41.xml", "/custom/a%2541.xml"},
        {"/custom/a%2Fb.xml", "/custom/a%252Fb.xml"},
        {"/custom/a%00.xml", "/custom/a%2500.xml"},
        {"/custom/%25%%41%4.xml", "/custom/%2525%%2541%4.xml"},
        {"/custom/%e2%82%ac.xml", "/custom/%25e2%2582%25ac.xml"},
        {"/custom/50%.xml", "/custom/50%.xml"},
        {"/custom/50%zz.xml", "/custom/50%zz.xml"},
        {"/custom/K\xC3\xBC" "che %.xml", "/custom/K\xC3\xBC" "che %.xml"},
        {"", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.characters);
        EXPECT_EQ(AddressPathText(row.characters), row.shown);
        EXPECT_EQ(DecodeAddressPath(AddressPathText(row.characters)), row.characters);
        EXPECT_FALSE(EscapedControlOrSeparator(AddressPathText(row.characters)));
    }
    for (const loggertext::TextCase& c : loggertext::kKeptTexts) {
        SCOPED_TRACE(c.name);
        const std::string characters = "/custom/%" + std::string(c.utf8) + "%41.xml";
        EXPECT_EQ(DecodeAddressPath(AddressPathText(characters)), characters);
    }
}

TEST(LoggerAddress, ACharacterTheLoggerCannotKeepIsNoRequest)
{
    for (const loggertext::TextCase& c : loggertext::kRefusedTexts) {
        SCOPED_TRACE(c.name);
        char32_t refused = 0;
        EXPECT_EQ(LoggerRequestPath("/custom/" + std::string(c.utf8) + ".xml", &refused), std::nullopt);
        EXPECT_EQ(refused, c.refused);
    }
}

}  // namespace
