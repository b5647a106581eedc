/*
 * Checks how a port is taken from settings text, first with strings given straight to the parser,
 * then with a file in a temporary folder.
 */
#include "SettingsPort.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

TEST(SettingsPort, TheFirstLineStartsWithThePortOrNamesNone)
{
    struct Row {
        std::string text;
        std::optional<std::uint16_t> port;
    };
    // Digits may follow blanks and end at any other character, so "  4661x" gives 4661, while
    // 65536 gives none instead of wrapping to 0. The last literal is split because "\001" would be
    // one octal escape; its length of 5 keeps the text after the NUL.
    const Row rows[] = {
        {"5001\r\nname=Boiler Room\r\n", 5001},
        {"  4661x", 4661},
        {"\t 4662", 4662},
        {"00080\n", 80},
        {"65535", 65535},
        {"4660", 4660},
        {"65536", std::nullopt},
        {"70000", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"0", std::nullopt},
        {"port=5001", std::nullopt},
        {"-5001", std::nullopt},
        {"", std::nullopt},
        {"\r\n5001", std::nullopt},  // the first line is empty
        {"\n5001", std::nullopt},
        {std::string("50\0" "01", 5), 50},
    };
    for (const Row& row : rows)
        EXPECT_EQ(TcpPortFromSettings(row.text), row.port) << row.text;
}

TEST(SettingsPort, TheFileIsReadUpToItsFirstLineEnd)
{
    std::string folder = (std::filesystem::temp_directory_path() / "settings-port-XXXXXX").string();
    // mkdtemp writes the folder's real name over the X's in place, so path is built only
    // afterwards.
    ASSERT_NE(nullptr, mkdtemp(folder.data()));
    const std::string path = folder + "/settings.cgi";
    {
        std::ofstream out(path, std::ios::binary);
        out << "5002\r\n" << std::string(100000, 'x');
    }
    EXPECT_EQ(ReadSettingsTcpPort(path), 5002);
    EXPECT_EQ(ReadSettingsTcpPort(folder + "/missing.cgi"), std::nullopt);
    EXPECT_EQ(ReadSettingsTcpPort(folder), std::nullopt) << "a folder is no file";
    std::filesystem::remove_all(folder);
}
