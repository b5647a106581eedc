#include "Comweave.h"

#include <cstring>

CReplyMessage::CReplyMessage(uint16_t word, uint16_t sequence, const uint8_t* data, uint32_t size)
    : m_MessageWord(word), m_MessageCode(static_cast<uint16_t>(word & 0xEFFF)), m_SequenceNumber(sequence),
      m_DataSize(size), m_pData(new uint8_t[size + 1])
{
    if (size)
        std::memcpy(m_pData, data, size);
    m_pData[size] = 0;
}

CReplyMessage::~CReplyMessage()
{
    delete[] m_pData;
}
