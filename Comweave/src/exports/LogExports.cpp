// The communication log: category mask, file-name prefix and the callers'
// own lines.

#include "exports/ExportFrame.h"

#include <cerrno>

using namespace comweave;

extern "C" {

int CxSetLoggingFlags(uint16_t mask) noexcept
{
    return Guarded([mask] {
        // The mask is passed on as given, and the call replies TS_COMM_OK unless something throws.
        App().GetLog().SetLoggingFlags(mask);
        return TS_COMM_OK;
    });
}

int CxGetLoggingFlags(uint16_t* mask) noexcept
{
    return Guarded([mask] {
        if (!mask)
            return TS_COMM_BAD_PARAMETER;
        *mask = App().GetLog().GetLoggingFlags();
        return TS_COMM_OK;
    });
}

int CxSetLogPrefixString(const char* prefix) noexcept
{
    return Guarded([prefix] {
        if (!prefix)
            return TS_COMM_BAD_PARAMETER;
        // SetPrefix answers 0 on success and otherwise an error number. That number is left in
        // errno, so the caller can read the cause behind the plain TS_COMM_ERROR.
        const int error = App().GetLog().SetPrefix(prefix);
        if (error == 0)
            return TS_COMM_OK;
        errno = error;
        return TS_COMM_ERROR;
    });
}

int CxAddEventToLog(const char* text) noexcept
{
    return Guarded([text] {
        if (!text)
            return TS_COMM_BAD_PARAMETER;
        // AddEvent signals success with 1; any other answer becomes TS_COMM_ERROR.
        return App().GetLog().AddEvent(text, LOG_DIRECTION_EVENT, LOG_CATEGORY_DEBUG) == 1 ? TS_COMM_OK
                                                                                             : TS_COMM_ERROR;
    });
}

}  // extern "C"
