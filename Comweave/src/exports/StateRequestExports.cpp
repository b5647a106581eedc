// Requests of the logger's state and clock, run control, front panel,
// passwords and users, configuration items, link control and tests.

#include "exports/ExportFrame.h"
#include "messages/StateRequests.h"

using namespace comweave;

extern "C" {

int CxStateGet(uintptr_t window) noexcept
{
    return SendRequestExportAnyOrder(TSM_STATEGET, window, BuildStateGetPayload);
}

int CxTimeSet(uintptr_t window, uint32_t time) noexcept
{
    return SendRequestExport(TSM_TIMESET, window,
                             [=](bool big, Payload& out) { return BuildTimeSetPayload(time, big, out); });
}

int CxSFlagClr(uintptr_t window, uint32_t mask) noexcept
{
    return SendRequestExport(TSM_SFLAGCLR, window,
                             [=](bool big, Payload& out) { return BuildSFlagClrPayload(mask, big, out); });
}

int CxPassWd(uintptr_t window, const char* first, const char* second, const char* third) noexcept
{
    return SendRequestExportAnyOrder(TSM_PASSWD, window,
                                     [=](Payload& out) { return BuildPassWdPayload(first, second, third, out); });
}

int CxPassMan(uintptr_t window, uint8_t function, uint8_t index, const char* firstText, const char* secondText,
              uint32_t firstNumber, uint32_t secondNumber) noexcept
{
    return SendRequestExport(TSM_PASSMAN, window, [=](bool big, Payload& out) {
        return BuildPassManPayload(function, index, firstText, secondText, firstNumber, secondNumber, big, out);
    });
}

int CxPanelGet(uintptr_t window) noexcept
{
    return SendRequestExportAnyOrder(TSM_PANELGET, window, BuildPanelGetPayload);
}

int CxPanelSet(uintptr_t window, uint8_t first, uint8_t second, const char* text) noexcept
{
    return SendRequestExportAnyOrder(TSM_PANELSET, window,
                                     [=](Payload& out) { return BuildPanelSetPayload(first, second, text, out); });
}

int CxRun(uintptr_t window, uint16_t run) noexcept
{
    return SendRequestExport(TSM_RUN, window, [=](bool big, Payload& out) { return BuildRunPayload(run, big, out); });
}

int CxBaseCfg(uintptr_t window) noexcept
{
    return SendRequestExportAnyOrder(TSM_BASECFG, window, BuildBaseCfgPayload);
}

int CxCfGet(uintptr_t window, uint16_t item) noexcept
{
    return SendRequestExport(TSM_CFGET, window,
                             [=](bool big, Payload& out) { return BuildCfGetPayload(item, big, out); });
}

int CxCfSet(uintptr_t window, uint8_t flag, uint8_t item, const void* value, int length) noexcept
{
    // The value's length limit is checked before the link status: an
    // over-long value answers 3 even while the link is not started.
    if (length > kCfSetMaxValueLength)
        return TS_COMM_BAD_PARAMETER;
    return SendRequestExport(TSM_CFSET, window, [=](bool big, Payload& out) {
        return BuildCfSetPayload(flag, item, value, length, big, out);
    });
}

int CxCfEnum(uintptr_t window) noexcept
{
    return SendRequestExportAnyOrder(TSM_CFENUM, window, BuildCfEnumPayload);
}

int CxPwStatus(uintptr_t window) noexcept
{
    return SendRequestExportAnyOrder(TSM_PWSTATUS, window, BuildPwStatusPayload);
}

int CxHttPass(uintptr_t window, uint16_t mode, uint32_t value) noexcept
{
    return SendRequestExport(TSM_HTTPASS, window,
                             [=](bool big, Payload& out) { return BuildHttPassPayload(mode, value, big, out); });
}

int CxHTest(uintptr_t window, uint16_t test) noexcept
{
    return SendRequestExport(TSM_HTEST, window,
                             [=](bool big, Payload& out) { return BuildHTestPayload(test, big, out); });
}

int CxReset(uintptr_t window, uint16_t kind, const char* text) noexcept
{
    return SendRequestExport(TSM_RESET, window,
                             [=](bool big, Payload& out) { return BuildResetPayload(kind, text, big, out); });
}

int CxRtExGet(uintptr_t window) noexcept
{
    return SendRequestExportAnyOrder(TSM_RTEXGET, window, BuildRtExGetPayload);
}

int CxOobS(uintptr_t window, uint16_t value) noexcept
{
    return SendRequestExport(TSM_OOBS, window,
                             [=](bool big, Payload& out) { return BuildOobSPayload(value, big, out); });
}

int CxBRate(uintptr_t window, uint16_t rate) noexcept
{
    return SendRequestExport(TSM_BRATE, window,
                             [=](bool big, Payload& out) { return BuildBRatePayload(rate, big, out); });
}

int CxDisco(uintptr_t window) noexcept
{
    return Guarded([window] {
        if (Link().GetStatus() & LINK_STATUS_NOT_STARTED)
            return TS_COMM_UNINITIALIZED;
        const int sent = SendRequestExportAnyOrder(TSM_DISCO, window, BuildDiscoPayload);
        // DTR falls after the send call, whatever it answered.
        Link().ClearDtr();
        return sent;
    });
}

int CxUTest(uintptr_t window, const void* data, int length) noexcept
{
    return SendRequestExportAnyOrder(TSM_UTEST, window,
                                     [=](Payload& out) { return BuildUTestPayload(data, length, out); });
}

int CxPing(uintptr_t window, const char* text) noexcept
{
    return SendRequestExportAnyOrder(TSM_PING, window, [=](Payload& out) { return BuildPingPayload(text, out); });
}

int CxGenError(uintptr_t window, uint16_t code) noexcept
{
    return SendRequestExport(TSM_GENERROR, window,
                             [=](bool big, Payload& out) { return BuildGenErrorPayload(code, big, out); });
}

}  // extern "C"
