#pragma once
// The payload of a net transfer reply as Comweave hands it over: integers
// in host order, read only inside the payload (a value past its end reads 0).
// Comweave leaves the status words of the run and net-initialise replies in
// the link's byte order: LinkU16 reads those.

#include "Comweave.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

class NetReply {
public:
    explicit NetReply(const CReplyMessage& reply)
        : m_Payload(reply.m_pData, reply.m_pData ? reply.m_DataSize : 0)
    {
    }

    std::size_t Size() const { return m_Payload.size(); }
    std::uint16_t U16(std::size_t offset) const { return Read<std::uint16_t>(offset); }
    std::uint32_t U32(std::size_t offset) const { return Read<std::uint32_t>(offset); }
    std::uint16_t LinkU16(std::size_t offset) const
    {
        int bigEndian = 0;
        CxGetEndian(&bigEndian);
        const std::uint16_t value = U16(offset);
        if (bigEndian != 1 || Size() < offset + 2)
            return value;
        return static_cast<std::uint16_t>(m_Payload[offset] << 8 | m_Payload[offset + 1]);
    }
    // The bytes from offset on (none past the end).
    std::span<const std::uint8_t> From(std::size_t offset) const
    {
        return offset <= m_Payload.size() ? m_Payload.subspan(offset) : std::span<const std::uint8_t>{};
    }

private:
    template <typename T>
    T Read(std::size_t offset) const
    {
        T value = 0;
        if (offset <= m_Payload.size() && m_Payload.size() - offset >= sizeof(T))
            std::memcpy(&value, m_Payload.data() + offset, sizeof(T));
        return value;
    }

    std::span<const std::uint8_t> m_Payload;
};
