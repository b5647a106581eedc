// Protocol settings: byte order, CRC, retries and the retry tick.

#include "exports/ExportFrame.h"

#include <string>

using namespace comweave;

extern "C" {

int CxSetEndian(int flag) noexcept
{
    return Guarded([flag] {
        Link().SetEndian(flag);
        const std::string line = std::string(flag == 1 ? "Big" : "Little") + " endian format selected";
        App().GetLog().AddEvent(line, LOG_DIRECTION_EVENT, LOG_CATEGORY_DEBUG);
        return TS_COMM_OK;
    });
}

int CxGetEndian(int* flag) noexcept
{
    return Guarded([flag] {
        if (!flag)
            return TS_COMM_BAD_PARAMETER;
        *flag = Link().GetEndian();
        return TS_COMM_OK;
    });
}

int CxSetCrcFlag(uint16_t flag) noexcept
{
    return Guarded([flag] {
        Link().SetCrcFlag(flag);
        return TS_COMM_OK;
    });
}

int CxGetCrcFlag(int* flag) noexcept
{
    return Guarded([flag] {
        if (!flag)
            return TS_COMM_BAD_PARAMETER;
        *flag = Link().GetCrcFlag();
        return TS_COMM_OK;
    });
}

int CxSetMaxRetries(uint16_t count) noexcept
{
    return Guarded([count] { return Link().SetMaxRetries(count); });
}

int CxGetMaxRetries(uint16_t* count) noexcept
{
    return Guarded([count] {
        if (!count)
            return TS_COMM_BAD_PARAMETER;
        *count = Link().GetMaxRetries();
        return TS_COMM_OK;
    });
}

int CxSetRetryTime(uint16_t milliseconds) noexcept
{
    return Guarded([milliseconds] { return Link().SetRetryTime(milliseconds); });
}

int CxGetRetryTime(uint16_t* milliseconds) noexcept
{
    return Guarded([milliseconds] {
        if (!milliseconds)
            return TS_COMM_BAD_PARAMETER;
        *milliseconds = Link().GetRetryTime();
        return TS_COMM_OK;
    });
}

}  // extern "C"
