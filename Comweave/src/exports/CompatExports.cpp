// Functions kept so that callers of the original interface still link; they
// do nothing and cannot fail.

#include "Comweave.h"

extern "C" {

int CxNameSet(uintptr_t, uintptr_t) noexcept
{
    return TS_COMM_OK;
}

int CxIoPhGet(uintptr_t) noexcept
{
    return TS_COMM_UNINITIALIZED;
}

int CxIoPhSet(uintptr_t) noexcept
{
    return TS_COMM_UNINITIALIZED;
}

}  // extern "C"
