#pragma once
// What every export has in common: the exception barrier, and for the
// request exports the status check, the payload built in the link's byte
// order and the hand-over to the send path.

#include "app/ComweaveApp.h"
#include "messages/RequestPayload.h"

#include "Comweave.h"

#include <cstdint>
#include <utility>

namespace comweave {

static_assert(LINK_STATUS_NOT_STARTED == TS_LINK_NOT_STARTED && LINK_STATUS_SERIAL_OPEN == TS_LINK_SERIAL_OPEN &&
                  LINK_STATUS_NET_CONNECTED == TS_LINK_NET_CONNECTED &&
                  LINK_STATUS_NET_NOT_CONNECTED == TS_LINK_NET_NOT_CONNECTED &&
                  LINK_STATUS_MODEM_MODE == TS_LINK_MODEM_MODE,
              "the public status values are the link manager's");

inline CComweaveApp& App()
{
    return CComweaveApp::Instance();
}

inline CLinkManager& Link()
{
    return CComweaveApp::Instance().GetLinkManager();
}

// Runs an export's body. Whatever it throws ends here as `onException`; no
// exception ever reaches the caller.
template <class Body>
int Guarded(Body&& body, int onException = TS_COMM_ERROR) noexcept
{
    try {
        return std::forward<Body>(body)();
    } catch (...) {
        return onException;
    }
}

// The frame of a request export: nothing is built while the link is not
// started; `build(bigEndian, payload)` answers TS_COMM_OK or the export's
// result for a passed limit; the payload goes out as a new request whose
// outcome is posted to `window`.
template <class Build>
int SendRequestExport(std::uint16_t code, std::uintptr_t window, Build&& build) noexcept
{
    return Guarded([&] {
        CLinkManager& link = Link();
        if (link.GetStatus() & LINK_STATUS_NOT_STARTED)
            return TS_COMM_UNINITIALIZED;
        Payload payload;
        const int built = build(link.GetEndian() == 1, payload);
        if (built != TS_COMM_OK)
            return built;
        return link.SendRequest(code, payload.data(), payload.length, window, false, 0);
    });
}

// For builders that take no byte order.
template <class Build>
int SendRequestExportAnyOrder(std::uint16_t code, std::uintptr_t window, Build&& build) noexcept
{
    return SendRequestExport(code, window, [&](bool, Payload& out) { return build(out); });
}

}  // namespace comweave
