// The names of a web page's files: the local file of an icon's page
// (UTF-8) and the logger's name of it (the logger's bytes), a picture's
// name on the logger (refused where the code page has no place for a
// character, cut in characters), a path a record kept in an older
// program's code page, the older name of a page file, and the rule of a
// page's name (what it cannot hold, which names the logger keeps as one).

#include "WebFileNames.h"

#include "LoggerTextCases.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using loggertext::kKeptTexts;
using loggertext::kRefusedTexts;
using loggertext::TextCase;

LoggerText Kept(std::string_view bytes)
{
    return LoggerText::FromLoggersOwnBytes(bytes);
}

TEST(WebFileNames, AnIconsPageIsItsNameInBothPlaces)
{
    for (const TextCase& c : kKeptTexts) {
        if (std::string_view(c.utf8).find('/') != std::string_view::npos)
            continue;
        EXPECT_EQ(LoggerPageFileName(Kept(c.bytes)).Bytes(), std::string(c.bytes) + ".xml") << c.name;
        EXPECT_EQ(LoggerListedName(LoggerPageFileName(Kept(c.bytes))).Bytes(), "/" + std::string(c.bytes) + ".xml")
            << c.name;
        EXPECT_EQ(LocalPageFileName(Kept(c.bytes)), std::string(c.utf8) + ".xml") << c.name;
    }
    // A page's name is always followed by ".xml", a dot in it or not.
    EXPECT_EQ(LoggerPageFileName(Kept("Halle 1.2")).Bytes(), "Halle 1.2.xml");
    // Every byte of the logger's text has its character in the file's name.
    const std::string high = loggertext::HighBytes();
    EXPECT_EQ(LocalPageFileName(Kept(high)), LoggerText::FromLoggersOwnBytes(high).ToUtf8() + ".xml");
    // A name from outside is a safe base name here.
    EXPECT_EQ(LocalPageFileName(Kept("../../etc/passwd")), "passwd.xml");
    EXPECT_EQ(LocalPageFileName(Kept("a\\b\x01")), "b.xml");
}

TEST(WebFileNames, APicturesNameOnTheLoggerIsItsLocalNameInTheLoggersCodePage)
{
    for (const TextCase& c : kKeptTexts) {
        if (std::string_view(c.utf8).find('/') != std::string_view::npos)
            continue;
        const LoggerFileName logger = LoggerFileNameOf("/home/user/pictures/" + std::string(c.utf8) + ".gif");
        EXPECT_EQ(logger.name.Bytes(), std::string(c.bytes) + ".gif") << c.name;
        EXPECT_EQ(logger.refused, 0u) << c.name;
        EXPECT_FALSE(logger.cut) << c.name;
        // A file an older program named in the code page is the same name.
        EXPECT_EQ(LoggerFileNameOf("/pictures/" + std::string(c.bytes) + ".gif").name.Bytes(),
                  std::string(c.bytes) + ".gif")
            << c.name;
    }
    for (const TextCase& c : kRefusedTexts) {
        const LoggerFileName logger = LoggerFileNameOf("/pictures/" + std::string(c.utf8) + ".gif");
        EXPECT_TRUE(logger.name.empty()) << c.name;
        EXPECT_EQ(logger.refused, c.refused) << c.name;
        // Here it is a name all the same.
        EXPECT_EQ(LocalFileNameOf("/pictures/" + std::string(c.utf8) + ".gif").name, std::string(c.utf8) + ".gif");
    }
    EXPECT_TRUE(LoggerFileNameOf("/pictures/").name.empty());
    EXPECT_EQ(LoggerFileNameOf("/pictures/").refused, 0u);
    EXPECT_EQ(LoggerFileNameOf("C:back.png").name.Bytes(), "back.png");
}

TEST(WebFileNames, ALongNameIsCutInCharactersKeepingItsExtension)
{
    // 50 characters of two bytes each: the logger keeps 40 of them and the
    // extension, however many bytes they take here.
    std::string utf8;
    for (int i = 0; i < 50; ++i)
        utf8 += "\xC3\xBC";
    const LocalFileName local = LocalFileNameOf("/p/" + utf8 + ".jpeg");
    EXPECT_TRUE(local.cut);
    EXPECT_EQ(local.name, utf8.substr(0, 2 * 39) + ".jpeg");
    const LoggerFileName logger = LoggerFileNameOf("/p/" + utf8 + ".jpeg");
    EXPECT_TRUE(logger.cut);
    EXPECT_EQ(logger.name.Bytes(), std::string(39, '\xFC') + ".jpeg");
    EXPECT_EQ(logger.name.size(), kLoggerFileNameChars);
    // 44 characters in all need no cut.
    const std::string fits(40, 'a');
    EXPECT_FALSE(LocalFileNameOf(fits + ".gif").cut);
    EXPECT_EQ(LocalFileNameOf(fits + ".gif").name, fits + ".gif");
    // No room for any of the base: no name.
    EXPECT_TRUE(LocalFileNameOf("a." + std::string(50, 'x')).name.empty());
}

// A name the logger would keep cut is refused whole: the reason counts its
// characters as the logger does, one a character however many bytes.
TEST(WebFileNames, ANameLongerThanTheLoggerKeepsIsToldWhole)
{
    std::string utf8;
    for (int i = 0; i < 40; ++i)
        utf8 += "\xC3\xBC";
    EXPECT_EQ(WholeLocalFileName("/p/" + utf8 + ".jpeg"), utf8 + ".jpeg");
    EXPECT_EQ(LoggerFileNameTooLong("/p/" + utf8 + ".jpeg"),
              "The logger keeps at most 44 characters of a file name; this one holds 45.");
    EXPECT_EQ(LoggerFileNameTooLong("/p/" + utf8 + ".jpg"), std::nullopt);
    EXPECT_EQ(LoggerFileNameTooLong("C:" + std::string(40, 'a') + ".gif"), std::nullopt) << "a drive is no name";
    EXPECT_EQ(WholeLocalFileName("/p/"), "");
    EXPECT_EQ(LoggerFileNameTooLong("/p/"), std::nullopt);
    EXPECT_EQ(LoggerFileNameTooLong("a." + std::string(50, 'x')),
              "The logger keeps at most 44 characters of a file name; this one holds 52.");
}

TEST(WebFileNames, ARecordsPathIsReadPartForPartAsTheProgramThatWroteItMeantIt)
{
    // UTF-8 as it stands; a part in the Windows code page (an older
    // program's file name in a folder this one made) as Windows-1252.
    EXPECT_EQ(LocalPathFromRecord("/home/j\xC3\xBCrgen/nets/K\xC3\xBChlraum/K\xC3\xBC" "che.xml"),
              "/home/j\xC3\xBCrgen/nets/K\xC3\xBChlraum/K\xC3\xBC" "che.xml");
    EXPECT_EQ(LocalPathFromRecord("/home/j\xC3\xBCrgen/nets/K\xC3\xBChlraum/K\xFC" "che.xml"),
              "/home/j\xC3\xBCrgen/nets/K\xC3\xBChlraum/K\xC3\xBC" "che.xml");
    EXPECT_EQ(LocalPathFromRecord("C:\\Netze\\Gro\xDF" "e Halle\\\x80.xml"),
              "C:\\Netze\\Gro\xC3\x9F" "e Halle\\\xE2\x82\xAC.xml");
    EXPECT_EQ(LocalPathFromRecord(""), "");
    EXPECT_EQ(LocalPathFromRecord("/"), "/");
}

TEST(WebFileNames, APageFilesOlderNameIsItsFileNameInTheWindowsCodePage)
{
    EXPECT_EQ(OlderPageFilePath("/n/K\xC3\xBChlraum/K\xC3\xBC" "che.xml"), "/n/K\xC3\xBChlraum/K\xFC" "che.xml");
    EXPECT_EQ(OlderPageFilePath("K\xE2\x82\xAC.xml"), "K\x80.xml");
    // No other name: ASCII, a character the code page has no place for, or
    // a name that is not UTF-8 to begin with.
    EXPECT_EQ(OlderPageFilePath("/n/Boiler.xml"), "");
    EXPECT_EQ(OlderPageFilePath("/n/\xCE\xB1.xml"), "");
    EXPECT_EQ(OlderPageFilePath("/n/K\xFC" "che.xml"), "");
}

// What the page-name edit, the net's check, the upload and Download Net
// refuse; every name the logger keeps and an address can ask for passes.
TEST(WebPageNameRule, RefusesWhatCannotBeAPagesName)
{
    for (const TextCase& c : kKeptTexts) {
        const bool hasRefused = std::string_view(c.bytes).find_first_of("?#%/\\\",&<>") != std::string_view::npos;
        EXPECT_EQ(PageNameRefusal(Kept(c.bytes)).has_value(), hasRefused) << c.name;
    }
    const struct {
        std::string name;
        std::string told;
    } refused[] = {
        {"a&b", "The web page name a&b cannot hold the character \u201C&\u201D"},
        {"x<y>", "The web page name x<y> cannot hold the character \u201C<\u201D"},
        {"Nord/Pumpe", "The web page name Nord/Pumpe cannot hold the character \u201C/\u201D"},
        {"50%", "The web page name 50% cannot hold the character \u201C%\u201D"},
        {"tab\there", "The web page name tab\there cannot hold the character"},
        {"..", "The web page name .. gives no file name to keep the page under."},
        {"", "The web page name  gives no file name to keep the page under."},
        {"PAGELIST", "The web page name PAGELIST is the name of the logger's list of its pages."},
    };
    for (const auto& r : refused) {
        const std::optional<std::string> told = PageNameRefusal(Kept(r.name));
        ASSERT_TRUE(told.has_value()) << r.name;
        EXPECT_EQ(told->substr(0, r.told.size()), r.told) << *told;
    }
    // The icon's name for what was typed.
    EXPECT_EQ(WebPageNameOf(Kept("Lobby.XML")).Bytes(), "Lobby");
    EXPECT_EQ(WebPageNameOf(Kept("..")).Bytes(), "web");
    EXPECT_EQ(WebPageNameOf(Kept("Nord/Pumpe")).Bytes(), "Pumpe");
    EXPECT_EQ(WebPageNameOf(Kept("Gro\xDF" "e K\xFChlhalle S\xFC" "d 2")).Bytes(), "Gro\xDF" "e K\xFChlhalle S\xFC" "d ");
}

// The logger keeps one file per name whatever its letter case, that of its
// code page too, and lists a name by its first 44 characters.
TEST(WebPageNameRule, NamesTheLoggerKeepsAsOnePage)
{
    const std::string k50(50, 'n');
    const struct {
        std::string a;
        std::string b;
        bool same;
    } rows[] = {
        {"Pumpe", "PUMPE", true},
        {"K\xFC" "che", "K\xDC" "CHE", true},
        {"\xC9t\xE9", "\xE9T\xC9", true},
        {"\x8A\x8C\x8E\x9F", "\x9A\x9C\x9E\xFF", true},
        {"Nord/Pumpe", "Pumpe", true},
        {k50, k50.substr(0, 44) + "x", true},
        {"Pumpe", "Pumpe2", false},
        {"K\xFC" "che", "Kuche", false},
        {"\xD7", "\xF7", false},  // × and ÷ are no letters
        {"a", "\xC1", false},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(SameLoggerPage(Kept(r.a), Kept(r.b)), r.same) << r.a << " / " << r.b;
        EXPECT_EQ(SameLoggerPage(Kept(r.b), Kept(r.a)), r.same) << r.b << " / " << r.a;
    }
}

}  // namespace
