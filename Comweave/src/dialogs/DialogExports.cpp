// The library's two modal dialogs.

#include "dialogs/CommDialogs.h"
#include "exports/ExportFrame.h"

using namespace comweave;

extern "C" {

int CxShowDebugDialog(uintptr_t parent) noexcept
{
    return Guarded([parent] {
        ShowCommLogDialog(parent, App().GetLog());
        return TS_COMM_OK;
    });
}

// The result does not tell whether the user pressed OK or Cancel: it is TS_COMM_OK either way, and
// TS_COMM_ERROR if the body throws.
int CxShowCommunicationOptionsDialog(uintptr_t parent, int /*unused*/) noexcept
{
    return Guarded([parent] {
        ShowCommSettingsDialog(parent, Link());
        return TS_COMM_OK;
    });
}

}  // extern "C"
