// Reading a CReplyMessage from C, where its layout (a virtual table pointer
// first) cannot be declared.

#include "Comweave.h"

extern "C" {

uint16_t CxReplyWord(const CReplyMessage* reply) noexcept
{
    return reply ? reply->m_MessageWord : 0;
}

uint16_t CxReplyCode(const CReplyMessage* reply) noexcept
{
    return reply ? reply->m_MessageCode : 0;
}

uint16_t CxReplySequence(const CReplyMessage* reply) noexcept
{
    return reply ? reply->m_SequenceNumber : 0;
}

uint32_t CxReplyDataSize(const CReplyMessage* reply) noexcept
{
    return reply ? reply->m_DataSize : 0;
}

const uint8_t* CxReplyData(const CReplyMessage* reply) noexcept
{
    return reply ? reply->m_pData : nullptr;
}

void CxFreeReply(CReplyMessage* reply) noexcept
{
    delete reply;
}

}  // extern "C"
