#include "SessionEnvironment.h"
#include "AppSettings.h"

#include "VersionInfo.h"

#include <limits>

bool CSessionEnvironment::OpenSettingsKey()
{
    return m_Key.Open(kDravexSettingsKey, HKEY_CURRENT_USER, KEY_QUERY_VALUE | KEY_SET_VALUE);
}

std::optional<std::uint32_t> CSessionEnvironment::ReadRetryTime()
{
    CRegistryValue& value = m_Key[kLoggerRetryTimeValue];
    if (!value.Exists())
        return std::nullopt;
    const int ms = value.AsInt();
    if (ms < 0)
        return std::nullopt;
    return static_cast<std::uint32_t>(ms);
}

bool CSessionEnvironment::WriteRetryTime(std::uint32_t ms)
{
    const std::uint32_t limit = std::numeric_limits<int>::max();
    // A number within the settings' bound: only a file that cannot be
    // written refuses it.
    return m_Key[kLoggerRetryTimeValue].SetInt(static_cast<int>(ms > limit ? limit : ms));
}

void CSessionEnvironment::CloseSettingsKey()
{
    m_Key.Close();
}

std::string CSessionEnvironment::GetFileVersionText()
{
    return CProgramVersionInfo().GetValue("FileVersion");
}
