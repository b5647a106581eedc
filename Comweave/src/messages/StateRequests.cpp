#include "messages/StateRequests.h"

#include "messages/ConfigItems.h"
#include "messages/PayloadWriter.h"

#include <cstring>

namespace comweave {

namespace {

std::size_t PassManSentLength(std::uint8_t function)
{
    switch (function) {
    case 0:
    case 4:
        return 4;   // zero word, function, index
    case 3:
        return 28;  // and the first text
    default:
        return 60;  // the whole record
    }
}

}  // namespace

int BuildStateGetPayload(Payload& out) { return EmptyPayload(out); }
int BuildTimeSetPayload(std::uint32_t time, bool bigEndian, Payload& out) { return U32Payload(time, bigEndian, out); }
int BuildSFlagClrPayload(std::uint32_t mask, bool bigEndian, Payload& out) { return U32Payload(mask, bigEndian, out); }

int BuildPassWdPayload(const char* first, const char* second, const char* third, Payload& out)
{
    PayloadWriter w(out, false);
    w.TextField(first, kPassWdFieldLength);
    w.TextField(second, kPassWdFieldLength);
    w.TextField(third, kPassWdFieldLength);
    return TS_COMM_OK;
}

int BuildPassManPayload(std::uint8_t function, std::uint8_t index, const char* firstText, const char* secondText,
                        std::uint32_t firstNumber, std::uint32_t secondNumber, bool bigEndian, Payload& out)
{
    PayloadWriter w(out, bigEndian);
    w.U16(0);
    w.U8(function);
    w.U8(index);
    w.TextField(firstText, kPassManTextLength);
    w.TextField(secondText, kPassManTextLength);
    w.U32(firstNumber);
    w.U32(secondNumber);
    out.length = static_cast<std::uint32_t>(PassManSentLength(function));
    return TS_COMM_OK;
}

int BuildPanelGetPayload(Payload& out) { return EmptyPayload(out); }

int BuildPanelSetPayload(std::uint8_t first, std::uint8_t second, const char* text, Payload& out)
{
    PayloadWriter w(out, false);
    w.U8(first);
    w.U8(second);
    w.TextField(text, kPanelTextLength);
    return TS_COMM_OK;
}

int BuildRunPayload(std::uint16_t run, bool bigEndian, Payload& out) { return U16Payload(run, bigEndian, out); }
int BuildBaseCfgPayload(Payload& out) { return EmptyPayload(out); }
int BuildCfGetPayload(std::uint16_t item, bool bigEndian, Payload& out) { return U16Payload(item, bigEndian, out); }

int BuildCfSetPayload(std::uint8_t flag, std::uint8_t item, const void* value, int length, bool bigEndian,
                      Payload& out)
{
    out.length = 0;
    if (!DataUsable(value, length) || length > kCfSetMaxValueLength)
        return TS_COMM_BAD_PARAMETER;
    const auto n = static_cast<std::size_t>(length);
    if (!ConfigValueLengthFits(item, n))
        return TS_COMM_BAD_PARAMETER;
    PayloadWriter w(out, bigEndian);
    w.U8(flag);
    w.U8(item);
    std::uint8_t* copy = w.Here();
    w.Bytes(value, n);
    ConfigValueToWire(item, copy, n, bigEndian);
    return TS_COMM_OK;
}

int BuildCfEnumPayload(Payload& out) { return EmptyPayload(out); }
int BuildPwStatusPayload(Payload& out) { return EmptyPayload(out); }

int BuildHttPassPayload(std::uint16_t mode, std::uint32_t value, bool bigEndian, Payload& out)
{
    PayloadWriter w(out, bigEndian);
    w.U16(mode);
    w.U32(value);
    return TS_COMM_OK;
}

int BuildHTestPayload(std::uint16_t test, bool bigEndian, Payload& out) { return U16Payload(test, bigEndian, out); }

int BuildResetPayload(std::uint16_t kind, const char* text, bool bigEndian, Payload& out)
{
    PayloadWriter w(out, bigEndian);
    w.U16(kind);
    w.TextField(text, kResetTextLength);
    return TS_COMM_OK;
}

int BuildRtExGetPayload(Payload& out) { return EmptyPayload(out); }
int BuildOobSPayload(std::uint16_t value, bool bigEndian, Payload& out) { return U16Payload(value, bigEndian, out); }
int BuildBRatePayload(std::uint16_t rate, bool bigEndian, Payload& out) { return U16Payload(rate, bigEndian, out); }
int BuildDiscoPayload(Payload& out) { return EmptyPayload(out); }

int BuildUTestPayload(const void* data, int length, Payload& out)
{
    out.length = 0;
    if (!DataUsable(data, length))
        return TS_COMM_BAD_PARAMETER;
    PayloadWriter(out, false).Bytes(data, CutTo(length, kUTestMaxLength));
    return TS_COMM_OK;
}

int BuildPingPayload(const char* text, Payload& out)
{
    PayloadWriter(out, false).Bytes(text, text ? strnlen(text, kPingMaxLength) : 0);
    return TS_COMM_OK;
}

int BuildGenErrorPayload(std::uint16_t code, bool bigEndian, Payload& out) { return U16Payload(code, bigEndian, out); }

}  // namespace comweave
