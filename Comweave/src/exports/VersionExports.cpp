// The library's and the connected logger's versions.

#include "exports/ExportFrame.h"

using namespace comweave;

extern "C" {

int CxGetCommLibVersion(uint32_t* version) noexcept
{
    return Guarded([version] {
        if (!version)
            return TS_COMM_BAD_PARAMETER;
        *version = App().ComputeLibraryVersion();
        return *version != 0 ? TS_COMM_OK : TS_COMM_ERROR;
    });
}

int CxGetConnectedLoggerVersion(uint32_t* version) noexcept
{
    return Guarded([version] {
        if (!version)
            return TS_COMM_BAD_PARAMETER;
        *version = App().GetConnectedLoggerVersion();
        return *version != 0 ? TS_COMM_OK : TS_COMM_ERROR;
    });
}

}  // extern "C"
