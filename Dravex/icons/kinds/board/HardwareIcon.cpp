#include "HardwareIcon.h"

#include "LoggerSession.h"
#include "NetDoc.h"

#include <cstring>

std::uint8_t CHardwareIcon::GetLoggerType() const
{
    const CNetDoc* net = GetNet();
    const CLoggerSession* session = net ? net->GetLoggerSession() : nullptr;
    return session ? session->GetLoggerType() : std::uint8_t{0};
}

void CHardwareIcon::SetOutputUnits(const std::string& units)
{
    OutputEntry* entries = GetOutputEntries();
    if (!entries)
        return;
    auto& field = entries[0].units;
    field.fill(0);
    units.copy(field.data(), field.size());
}

std::string CHardwareIcon::GetOutputUnits()
{
    const OutputEntry* entries = GetOutputEntries();
    if (!entries)
        return {};
    const auto& field = entries[0].units;
    return std::string(field.data(), strnlen(field.data(), field.size()));
}
