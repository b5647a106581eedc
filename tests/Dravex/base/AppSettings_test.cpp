// Settings-file switches of start-up: communication logging and keep-alive.

#include "AppSettings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

class IniSettings : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/app-settings-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_dir = pattern;
        setenv("BRACKWEN_PROFILE_DIR", m_dir.c_str(), 1);
    }
    void TearDown() override
    {
        unsetenv("BRACKWEN_PROFILE_DIR");
        std::filesystem::remove_all(m_dir);
    }
    void write(const std::string& text) { std::ofstream(m_dir + "/BKW.ini") << text; }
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
