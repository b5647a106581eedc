// Requests of the net image transfer, I/O points, the icons of the running
// net and real-time values.

#include "exports/ExportFrame.h"
#include "messages/NetRequests.h"

using namespace comweave;

extern "C" {

// As with every request export in this group, the request is built and handed over during the
// call, and the outcome is posted to the window.
int CxNetGet(uintptr_t window, uint32_t offset) noexcept
{
    return SendRequestExport(TSM_NETGET, window,
                             [=](bool big, Payload& out) { return BuildNetGetPayload(offset, big, out); });
}

int CxNetSet(uintptr_t window, uint32_t offset, const void* data, uint16_t length) noexcept
{
    // Data and length are given to the builder together and unchecked here; a limit it finds
    // exceeded comes back as the result, and no request goes out.
    return SendRequestExport(TSM_NETSET, window, [=](bool big, Payload& out) {
        return BuildNetSetPayload(offset, data, length, big, out);
    });
}

int CxNetParm(uintptr_t window) noexcept
{
    // With no argument to add, the builder itself serves as the callback, and no byte order is
    // involved.
    return SendRequestExportAnyOrder(TSM_NETPARM, window, BuildNetParmPayload);
}

int CxNetInit(uintptr_t window) noexcept
{
    return SendRequestExportAnyOrder(TSM_NETINIT, window, BuildNetInitPayload);
}

int CxIoPiGet(uintptr_t window, uint32_t first, uint16_t second, const void* data, int length) noexcept
{
    // The lambda copies the five arguments by value, but of the data only the pointer, which must
    // stay valid until the call returns.
    return SendRequestExport(TSM_IOPIGET, window, [=](bool big, Payload& out) {
        return BuildIoPiGetPayload(first, second, data, length, big, out);
    });
}

int CxIoPiSet(uintptr_t window, uint16_t first, const void* records, int length) noexcept
{
    // The length goes to the builder beside the records as the caller gave it; it is not turned
    // into a count of records here.
    return SendRequestExport(TSM_IOPISET, window, [=](bool big, Payload& out) {
        return BuildIoPiSetPayload(first, records, length, big, out);
    });
}

int CxRttId(uintptr_t window, uint32_t startId) noexcept
{
    return SendRequestExport(TSM_RTTID, window,
                             [=](bool big, Payload& out) { return BuildRttIdPayload(startId, big, out); });
}

int CxRtGet(uintptr_t window, uint32_t value) noexcept
{
    return SendRequestExport(TSM_RTGET, window,
                             [=](bool big, Payload& out) { return BuildRtGetPayload(value, big, out); });
}

int CxRtStreamReq(uintptr_t window, uint16_t on) noexcept
{
    // The 16-bit value is passed on as it is, not reduced to 0 or 1.
    return SendRequestExport(TSM_RTSTREAMREQ, window,
                             [=](bool big, Payload& out) { return BuildRtStreamReqPayload(on, big, out); });
}

int CxIcpMsg(uintptr_t window, uint16_t first, const void* data, int length) noexcept
{
    return SendRequestExport(TSM_ICPMSG, window, [=](bool big, Payload& out) {
        return BuildIcpMsgPayload(first, data, length, big, out);
    });
}

int CxIconMsg(uintptr_t window, uint16_t first, uint16_t second, const void* data, int length) noexcept
{
    // Takes one more 16-bit number than CxIcpMsg; otherwise the two differ just in message code
    // and builder.
    return SendRequestExport(TSM_ICONMSG, window, [=](bool big, Payload& out) {
        return BuildIconMsgPayload(first, second, data, length, big, out);
    });
}

int CxIconStruct(uintptr_t window, uint16_t first, uint16_t second, uint32_t third) noexcept
{
    // All three numbers travel in the payload and no pointer is involved, so there is no caller
    // memory to keep alive.
    return SendRequestExport(TSM_ICONSTRUCT, window, [=](bool big, Payload& out) {
        return BuildIconStructPayload(first, second, third, big, out);
    });
}

// This export and the two after it take only the window. Their message codes and builders look
// much alike, so check that both match when changing one.
int CxRtfGet(uintptr_t window) noexcept
{
    return SendRequestExportAnyOrder(TSM_RTFGET, window, BuildRtfGetPayload);
}

int CxRteGet(uintptr_t window) noexcept
{
    return SendRequestExportAnyOrder(TSM_RTEGET, window, BuildRteGetPayload);
}

int CxRtwGet(uintptr_t window) noexcept
{
    return SendRequestExportAnyOrder(TSM_RTWGET, window, BuildRtwGetPayload);
}

}  // extern "C"
