#include "AppSettings.h"

#include "Cp1252.h"
#include "RegistryKey.h"
#include "plat/PrivateProfile.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

std::string ReadSettingsText(const char* section, const char* key, const char* defaultValue, const char* file)
{
    return Utf8OrCp1252(plat::getProfileText(section, key, defaultValue, file));
}

bool WriteSettingsText(const char* section, const char* key, std::string_view utf8, const char* file)
{
    // A zero would end the value where the file is written.
    if (!IsUtf8(utf8) || utf8.find('\0') != std::string_view::npos)
        return false;
    return plat::WritePrivateProfileString(section, key, std::string(utf8).c_str(), file);
}

WindowPlacement ReadWindowPlacement()
{
    WindowPlacement placement;
    CRegistryKey key;
    if (!key.Open(kDravexSettingsKey, HKEY_CURRENT_USER, KEY_QUERY_VALUE | KEY_SET_VALUE))
        return placement;
    int* numbers[] = {&placement.x, &placement.y, &placement.width, &placement.height};
    const char* names[] = {"WindowPosX", "WindowPosY", "WindowPosWidth", "WindowPosHeight"};
    int found = 0;
    for (int i = 0; i < 4; ++i) {
        CRegistryValue& value = key[names[i]];
        if (value.Exists()) {
            *numbers[i] = value.AsInt();
            ++found;
        }
    }
    CRegistryValue& maximized = key["WindowPosMaximized"];
    const bool marked = maximized.Exists() && std::string(maximized.GetString()) == "1";
    placement.restore = found == 4 && !marked;
    return placement;
}

void WriteWindowPlacement(int x, int y, int width, int height, bool maximized)
{
    CRegistryKey key(CRegistryKey::kCreate);
    if (!key.Open(kDravexSettingsKey, HKEY_CURRENT_USER, KEY_QUERY_VALUE | KEY_SET_VALUE))
        return;
    // Numbers within the settings' bound, kept as the window closes: a file
    // that cannot be written leaves the window where it opens by default.
    for (const auto& [name, text] : {std::pair<const char*, std::string>{"WindowPosX", std::to_string(x)},
                                     {"WindowPosY", std::to_string(y)},
                                     {"WindowPosWidth", std::to_string(width)},
                                     {"WindowPosHeight", std::to_string(height)},
                                     {"WindowPosMaximized", maximized ? "1" : "0"}})
        (void)key[name].SetString(text);
}

std::uint16_t CommLoggingFlagsFromText(const std::string& text)
{
    return text == "0" ? 0 : 0xFFFF;
}

std::uint16_t ReadCommLoggingFlags()
{
    char text[20] = {};
    plat::GetPrivateProfileString("CommFlags", "Bitmask", "0", text, sizeof text, kDravexSettingsFile);
    return CommLoggingFlagsFromText(text);
}

bool ReadKeepAlivePing()
{
    return plat::GetPrivateProfileInt("Hidden", "SendKeepAlivePing ", 1, kDravexSettingsFile) != 0;
}

std::string ReadHelpFilePath()
{
    CRegistryKey key;
    if (key.Open(kDravexSettingsKey, HKEY_CURRENT_USER, KEY_QUERY_VALUE))
        if (CRegistryValue& value = key[kHelpFileValue]; value.Exists() && *value.GetString())
            return value.GetString();
    // The program works in its start folder (CDravexApp::ReadStartFolder).
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::current_path(error);
    return (error ? std::filesystem::path() : folder / "Dravex.chm").string();
}
