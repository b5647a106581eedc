#pragma once
// What the logger session reads from outside, bound to the program's
// settings key (Software\Brackwen\Dravex) and its version record.

#include "LoggerSession.h"
#include "RegistryKey.h"

class CSessionEnvironment final : public ISessionEnvironment {
public:
    bool OpenSettingsKey() override;
    // "LoggerRetryTime" is decimal text of milliseconds; a negative number is
    // not a time and counts as missing.
    std::optional<std::uint32_t> ReadRetryTime() override;
    bool WriteRetryTime(std::uint32_t ms) override;
    void CloseSettingsKey() override;
    std::string GetFileVersionText() override;

private:
    CRegistryKey m_Key{CRegistryKey::kCreate};
};
