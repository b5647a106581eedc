#include "SettingsPort.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

TEST(SettingsPort, TheFirstLineStartsWithThePortOrTheDefaultIsTaken)
{
    struct Row {
        std::string text;
        std::uint16_t port;
    };
    const Row rows[] = {
        {"5001\r\nname=Boiler Room\r\n", 5001},
        {"  4661x", 4661},
        {"\t 4662", 4662},
        {"00080\n", 80},
        {"65535", 65535},
        {"65536", kDefaultLoggerTcpPort},
        {"70000", kDefaultLoggerTcpPort},
        {"99999999999999999999", kDefaultLoggerTcpPort},
        {"0", kDefaultLoggerTcpPort},
        {"port=5001", kDefaultLoggerTcpPort},
        {"-5001", kDefaultLoggerTcpPort},
        {"", kDefaultLoggerTcpPort},
        {"\r\n5001", kDefaultLoggerTcpPort},  // the first line is empty
        {"\n5001", kDefaultLoggerTcpPort},
        {std::string("50\0" "01", 5), 50},
    };
    for (const Row& row : rows)
        EXPECT_EQ(TcpPortFromSettings(row.text), row.port) << row.text;
}

TEST(SettingsPort, TheFileIsReadUpToItsFirstLineEnd)
{
    std::string folder = (std::filesystem::temp_directory_path() / "settings-port-XXXXXX").string();
    ASSERT_NE(nullptr, mkdtemp(folder.data()));
    const std::string path = folder + "/settings.cgi";
    {
        std::ofstream out(path, std::ios::binary);
        out << "5002\r\n" << std::string(100000, 'x');
    }
    EXPECT_EQ(ReadSettingsTcpPort(path), 5002);
    EXPECT_EQ(ReadSettingsTcpPort(folder + "/missing.cgi"), kDefaultLoggerTcpPort);
    EXPECT_EQ(ReadSettingsTcpPort(folder), kDefaultLoggerTcpPort) << "a folder is no file";
    std::filesystem::remove_all(folder);
}
