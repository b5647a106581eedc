// Unframed output, modem line mode and the receive/transmit test aids.

#include "exports/ExportFrame.h"
#include "messages/PayloadWriter.h"

using namespace comweave;

namespace {

// The common frame of the byte exports: refused while the link is not
// started; a negative length or missing bytes are refused too.
template <class Write>
int WriteBytesExport(const void* data, long length, Write&& write) noexcept
{
    return Guarded([&] {
        CLinkManager& link = Link();
        if (link.GetStatus() & LINK_STATUS_NOT_STARTED)
            return TS_COMM_UNINITIALIZED;
        if (!DataUsable(data, length))
            return TS_COMM_BAD_PARAMETER;
        return write(link, static_cast<const std::uint8_t*>(data), static_cast<std::size_t>(length));
    });
}

}  // namespace

extern "C" {

int CxWriteRawData(const void* data, int length) noexcept
{
    return WriteBytesExport(data, length, [](CLinkManager& link, const std::uint8_t* bytes, std::size_t n) {
        return link.WriteRaw(bytes, n);
    });
}

int CxSendModemString(const char* text) noexcept
{
    return Guarded([text] {
        CLinkManager& link = Link();
        if (link.GetStatus() & LINK_STATUS_NOT_STARTED)
            return TS_COMM_UNINITIALIZED;
        if (!text)
            return TS_COMM_BAD_PARAMETER;
        return link.WriteText(text);
    });
}

int CxSetModemMode(uintptr_t target, int on) noexcept
{
    return Guarded([target, on] { return Link().SetModemMode(target, on != 0); });
}

int CxSetModemEndOfLineChar(char character) noexcept
{
    return Guarded([character] { return Link().SetModemEol(static_cast<std::uint8_t>(character)); });
}

int CxSendDummyRxData(const void* data, int length) noexcept
{
    return WriteBytesExport(data, length, [](CLinkManager& link, const std::uint8_t* bytes, std::size_t n) {
        return link.SendDummyRx(bytes, n);
    });
}

int CxSendDummyTxData(const void* data, int length) noexcept
{
    return WriteBytesExport(data, length, [](CLinkManager& link, const std::uint8_t* bytes, std::size_t n) {
        return link.SendDummyTx(bytes, n);
    });
}

}  // extern "C"
