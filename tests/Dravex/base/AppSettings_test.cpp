// Settings-file switches of start-up: communication logging and keep-alive;
// the settings file's texts, which are UTF-8.

#include "AppSettings.h"

#include "LoggerTextCases.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace {

class IniSettings : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "app-settings-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
        setenv("BRACKWEN_PROFILE_DIR", m_dir.c_str(), 1);
    }
    void TearDown() override
    {
        unsetenv("BRACKWEN_PROFILE_DIR");
        std::filesystem::remove_all(m_dir);
    }
    void write(const std::string& text) { std::ofstream(m_dir + "/BKW.ini", std::ios::binary) << text; }
    std::string read() const
    {
        std::ifstream in(m_dir + "/BKW.ini", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::string m_dir;
};

}  // namespace

TEST(CommLoggingFlags, ZeroIsOffAnythingElseIsAll)
{
    EXPECT_EQ(CommLoggingFlagsFromText("0"), 0);
    for (const char* text : {"1", "-1", "15", "abc", "00", ""})
        EXPECT_EQ(CommLoggingFlagsFromText(text), 0xFFFF) << text;
}

TEST_F(IniSettings, BitmaskFromTheSettingsFile)
{
    EXPECT_EQ(ReadCommLoggingFlags(), 0);  // no file
    write("[CommFlags]\r\nBitmask=0\r\n");
    EXPECT_EQ(ReadCommLoggingFlags(), 0);
    write("[commflags]\r\nBITMASK=-1\r\n");
    EXPECT_EQ(ReadCommLoggingFlags(), 0xFFFF);
    write("[Other]\r\nBitmask=1\r\n");
    EXPECT_EQ(ReadCommLoggingFlags(), 0);
}

TEST_F(IniSettings, KeepAliveDefaultsToOn)
{
    EXPECT_TRUE(ReadKeepAlivePing());
    write("[Hidden]\r\nSendKeepAlivePing =0\r\n");
    EXPECT_FALSE(ReadKeepAlivePing());
    write("[Hidden]\r\nSendKeepAlivePing=2\r\n");
    EXPECT_TRUE(ReadKeepAlivePing());
}

TEST_F(IniSettings, TextsAreWrittenAsUtf8AndReadBackAsTheyWere)
{
    for (const auto& c : loggertext::kKeptTexts) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WriteSettingsText("Texts", "value", c.utf8));
        EXPECT_NE(read().find("value=" + std::string(c.utf8) + "\r\n"), std::string::npos) << read();
        EXPECT_EQ(ReadSettingsText("Texts", "value", ""), c.utf8);
    }
    for (const auto& c : loggertext::kRefusedTexts) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WriteSettingsText("Texts", "value", c.utf8));
        EXPECT_EQ(ReadSettingsText("Texts", "value", ""), c.utf8);
    }
}

TEST_F(IniSettings, ATextWithOuterQuotesOrBlanksReadsBackAsItWasWritten)
{
    // The reader drops the blanks around a value and a pair of quotes round
    // it all; what this program writes comes back all the same.
    struct Case {
        std::string_view text;
        std::string_view line;  // as the file holds it
    };
    const Case cases[] = {
        {"\"Lager S\xC3\xBC" "d\"", "value=\"\"Lager S\xC3\xBC" "d\"\"\r\n"},
        {"  S\xC3\xBC" "d 1  ", "value=\"  S\xC3\xBC" "d 1  \"\r\n"},
        {"'Nord'", "value=\"'Nord'\"\r\n"},
        {"\"\"", "value=\"\"\"\"\r\n"},
        {"\tTab", "value=\"\tTab\"\r\n"},
        {"Ende ", "value=\"Ende \"\r\n"},
        // Quotes that do not enclose the whole value stay as they are.
        {"\"", "value=\"\r\n"},
        {"S\xC3\xBC" "d\"", "value=S\xC3\xBC" "d\"\r\n"},
        {"\"a\" und 'b'", "value=\"a\" und 'b'\r\n"},
        {"Lager S\xC3\xBC" "d", "value=Lager S\xC3\xBC" "d\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_TRUE(WriteSettingsText("Texts", "value", c.text));
        EXPECT_NE(read().find(c.line), std::string::npos) << read();
        EXPECT_EQ(ReadSettingsText("Texts", "value", ""), c.text);
    }
    // A file written elsewhere still has its quotes and blanks taken off.
    write("[Texts]\r\nvalue=  \"Lager\"  \r\n");
    EXPECT_EQ(ReadSettingsText("Texts", "value", ""), "Lager");
}

TEST_F(IniSettings, ATextAnOlderProgramWroteInTheWindowsCodePageReadsAsWindows1252)
{
    for (const auto& c : loggertext::kKeptTexts) {
        SCOPED_TRACE(c.name);
        write("[Texts]\r\nvalue=" + std::string(c.bytes) + "\r\n");
        EXPECT_EQ(ReadSettingsText("Texts", "value", ""), c.utf8);
    }
    // Every byte has its character.
    write("[Texts]\r\nvalue=" + loggertext::HighBytes() + "\r\n");
    const std::string high = ReadSettingsText("Texts", "value", "");
    EXPECT_EQ(high.substr(0, 3), "\xE2\x82\xAC");  // 0x80: the euro sign
    EXPECT_EQ(high.substr(high.size() - 2), "\xC3\xBF");  // 0xFF
    // A missing key gives its default.
    EXPECT_EQ(ReadSettingsText("Texts", "missing", "TS"), "TS");
}

TEST_F(IniSettings, AValueThatIsNotUtf8IsNeverWritten)
{
    write("[Texts]\r\nvalue=kept\r\n");
    EXPECT_FALSE(WriteSettingsText("Texts", "value", "K\xFChler"));
    EXPECT_FALSE(WriteSettingsText("Texts", "value", std::string_view("ab\0cd", 5)));
    EXPECT_EQ(ReadSettingsText("Texts", "value", ""), "kept");
}
