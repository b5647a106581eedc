// Set-up, link settings, status and statistics, and the routing of the
// logger's unasked messages.

#include "exports/DcbConversion.h"
#include "exports/ExportFrame.h"

#include <cstring>
#include <string>

using namespace comweave;

extern "C" {

// Differs from CxStartupComms only in the flag given to StartLink; the result of StartLink is
// returned as it is.
int CxInitComweave(void) noexcept
{
    return Guarded([] { return Link().StartLink(false); });
}

int CxStartupComms(void) noexcept
{
    return Guarded([] { return Link().StartLink(true); });
}

int CxSetCommunicationType(uint16_t type) noexcept
{
    return Guarded([type] {
        Link().SetCommType(type);
        // 0 is logged as "Serial" and any other value as "Network", while the type itself is
        // passed on unchanged. The line is written after the setter, so a setter that throws
        // leaves no entry claiming the change.
        const std::string line = std::string(type == 0 ? "Serial" : "Network") + " communication selected";
        App().GetLog().AddEvent(line, LOG_DIRECTION_EVENT, LOG_CATEGORY_DEBUG);
        return TS_COMM_OK;
    });
}

int CxSetComPort(int port) noexcept
{
    return Guarded([port] {
        Link().SetComPort(port);
        return TS_COMM_OK;
    });
}

int CxGetComPort(int* port) noexcept
{
    return Guarded([port] {
        if (!port)
            return TS_COMM_BAD_PARAMETER;
        *port = Link().GetComPort();
        return TS_COMM_OK;
    });
}

int CxSetSerialDCB(const CxDcb* dcb) noexcept
{
    return Guarded([dcb] {
        if (!dcb)
            return TS_COMM_BAD_PARAMETER;
        // The caller's block is converted before the call, and the link manager's own result is
        // returned.
        return Link().SetSerialDcb(ToSerialDcb(*dcb));
    });
}

int CxGetSerialDCB(CxDcb* dcb) noexcept
{
    return Guarded([dcb] {
        if (!dcb)
            return TS_COMM_BAD_PARAMETER;
        *dcb = ToCxDcb(Link().GetSerialDcb());
        return TS_COMM_OK;
    });
}

int CxSetNetworkServer(const char* host, uint16_t port) noexcept
{
    return Guarded([host, port] {
        if (!host)
            return TS_COMM_BAD_PARAMETER;
        // Only a null host is refused here; what an empty name or port 0 leads to is decided by
        // SetNetworkServer.
        return Link().SetNetworkServer(host, port);
    });
}

int CxGetNetworkServer(char* buffer, uint16_t size, uint16_t* port) noexcept
{
    return Guarded([buffer, size, port] {
        if (!buffer || !port)
            return TS_COMM_BAD_PARAMETER;
        CLinkManager& link = Link();
        // A local copy, so that the length check and the copying below work on the same text.
        const std::string name = link.GetNetworkServer();
        // The terminating zero needs a place too: a name of 9 characters needs a size of 10, and a
        // size of 9 is refused. A size of 0 always fails. On refusal neither the buffer nor the
        // port is written.
        if (name.size() >= size)
            return TS_COMM_BAD_PARAMETER;
        std::memcpy(buffer, name.c_str(), name.size() + 1);
        *port = static_cast<uint16_t>(link.GetNetworkPort());
        return TS_COMM_OK;
    });
}

int CxSetSocketConnectTimeout(uint16_t milliseconds) noexcept
{
    // The 16-bit parameter limits the timeout to 65535 ms, a little over 65 seconds.
    return Guarded([milliseconds] { return Link().SetConnectTimeout(milliseconds); });
}

int CxGetSocketConnectTimeout(int* milliseconds) noexcept
{
    return Guarded([milliseconds] {
        if (!milliseconds)
            return TS_COMM_BAD_PARAMETER;
        *milliseconds = static_cast<int>(Link().GetConnectTimeout());
        return TS_COMM_OK;
    });
}

int CxGetCommsStatus(void) noexcept
{
    // The return value is a status, not a result code, so an exception is reported with a status
    // value of its own instead of TS_COMM_ERROR.
    return Guarded([] { return static_cast<int>(Link().GetStatus()); }, TS_LINK_STATUS_FAILED);
}

int CxGetStatistics(uint32_t* bytesReceived, uint32_t* bytesSent, uint32_t* timeouts, uint32_t* receiveErrors,
                    uint32_t* retransmissions) noexcept
{
    return Guarded([=] {
        // All five pointers are required, because GetStatistics takes references; one null pointer
        // refuses the whole call before any counter is written.
        if (!bytesReceived || !bytesSent || !timeouts || !receiveErrors || !retransmissions)
            return TS_COMM_BAD_PARAMETER;
        return Link().GetStatistics(*bytesReceived, *bytesSent, *timeouts, *receiveErrors, *retransmissions);
    });
}

int CxGetConnectCount(uint32_t* count) noexcept
{
    return Guarded([count] {
        if (!count)
            return TS_COMM_BAD_PARAMETER;
        *count = Link().GetConnectCount();
        return TS_COMM_OK;
    });
}

int CxResetStatistics(void) noexcept
{
    return Guarded([] { return Link().ResetStatistics(); });
}

int CxSetCommsThreadID(uint32_t threadId) noexcept
{
    return Guarded([threadId] {
        Link().SetCommsThreadId(threadId);
        return TS_COMM_OK;
    });
}

}  // extern "C"
