#pragma once
// Appends fields to a request payload in wire order. The builders check their
// limits first, so a writer never runs past the frame's 1024 bytes.

#include "messages/RequestPayload.h"
#include "messages/WireOrder.h"

#include "Comweave.h"

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace comweave {

class PayloadWriter {
public:
    PayloadWriter(Payload& out, bool bigEndian) : m_Out(out), m_BigEndian(bigEndian) { m_Out.length = 0; }

    void U8(std::uint8_t v) { *Take(1) = v; }
    void U16(std::uint16_t v) { StoreU16(Take(2), WireOrder16(v, m_BigEndian)); }
    void U32(std::uint32_t v) { StoreU32(Take(4), WireOrder32(v, m_BigEndian)); }

    void Bytes(const void* data, std::size_t n)
    {
        if (n)
            std::memcpy(Take(n), data, n);
    }

    void Zeros(std::size_t n) { std::memset(Take(n), 0, n); }

    // A fixed text field: the text up to its terminator or the field's width,
    // whichever comes first, then zeros to the field's end. A text as long as
    // the field fills it without a terminator.
    void TextField(const char* text, std::size_t width)
    {
        const std::size_t n = text ? strnlen(text, width) : 0;
        Bytes(text, n);
        Zeros(width - n);
    }

    // Where the next bytes go, for fields converted after copying.
    std::uint8_t* Here() { return m_Out.bytes.data() + m_Out.length; }

private:
    std::uint8_t* Take(std::size_t n)
    {
        assert(m_Out.length + n <= kMaxPayloadLength);
        std::uint8_t* at = Here();
        m_Out.length += static_cast<std::uint32_t>(n);
        return at;
    }

    Payload& m_Out;
    const bool m_BigEndian;
};

inline int EmptyPayload(Payload& out)
{
    out.length = 0;
    return TS_COMM_OK;
}

inline int U16Payload(std::uint16_t v, bool bigEndian, Payload& out)
{
    PayloadWriter(out, bigEndian).U16(v);
    return TS_COMM_OK;
}

inline int U32Payload(std::uint32_t v, bool bigEndian, Payload& out)
{
    PayloadWriter(out, bigEndian).U32(v);
    return TS_COMM_OK;
}

// A caller's (data, length): a negative length, or bytes promised behind a
// null pointer, cannot be sent.
inline bool DataUsable(const void* data, long length)
{
    return length >= 0 && (data || length == 0);
}

inline std::size_t CutTo(int length, std::size_t most)
{
    return std::min(static_cast<std::size_t>(length), most);
}

}  // namespace comweave
