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

void CHardwareIcon::SetOutputUnits(const LoggerText& units)
{
    if (OutputEntry* entries = GetOutputEntries())
        StoreUnits(entries[0], units);
}

LoggerText CHardwareIcon::GetOutputUnits()
{
    const OutputEntry* entries = GetOutputEntries();
    return entries ? LoggerText::FromField(entries[0].units) : LoggerText();
}
