#pragma once
// A logger's reply as the model's readers take it: its payload bytes. Every
// reader checks the length it reads against these bytes alone (the record's
// extra terminator is not part of them).

#include "Comweave.h"

#include <cstdint>
#include <span>

inline std::span<const std::uint8_t> ReplyPayload(const CReplyMessage& reply)
{
    return {reply.m_pData, reply.m_pData ? reply.m_DataSize : 0u};
}
