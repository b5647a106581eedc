#include "protocol/FrameReceiver.h"

#include "Crc16.h"
#include "protocol/PacketFormat.h"

#include <algorithm>
#include <cstring>

namespace comweave {

// The largest data a frame can carry here stays within what a reply holds.
static_assert(CFrameReceiver::kOverrunLength - kFrameOverhead <= 2048);

void CFrameReceiver::OnRxChar(std::uint8_t byte)
{
    if (m_RxLength == kOverrunLength) {
        m_Events.OnReceiveError(RxError::BufferOverrun, m_RxBuffer, m_RxLength);
        Clear();
        return;
    }
    if (m_RxLength > 0 && !m_ModemMode && m_PrevByte == kDle && byte == kStuffByte) {
        m_PrevByte = 0;  // the byte after it is judged afresh
        return;
    }
    m_RxBuffer[m_RxLength++] = byte;
    if (m_ModemMode) {
        OnModemChar(byte);
        return;
    }

    if (m_RxBuffer[0] != kDle) {
        // Line noise: report the first few bytes, then stay quiet until a
        // frame begins again.
        if (!m_BadStartSilenced) {
            if (++m_BadStartCount > kReportedBadStarts)
                m_BadStartSilenced = true;
            else
                m_Events.OnReceiveError(RxError::BadStartingDle, m_RxBuffer, m_RxLength);
        }
        Clear();
        return;
    }
    m_BadStartCount = 0;
    m_BadStartSilenced = false;
    if (m_RxLength == 2 && byte != kStx) {
        m_Events.OnReceiveError(RxError::BadStartOfPacket, m_RxBuffer, m_RxLength);
        Clear();
        return;
    }
    if (m_RxLength >= 4 && m_PrevByte == kDle) {
        if (byte == kEtx || byte == kEtxCrc)
            OnFrameEnd(byte);
        else
            OnDlePair(byte);
        return;
    }
    m_PrevByte = byte;
}

void CFrameReceiver::OnDlePair(std::uint8_t byte)
{
    if (byte == kStx) {
        // A frame cut short, then the next one: the cut one is an error,
        // never the head of a frame that takes the next one's bytes as data.
        m_Events.OnReceiveError(RxError::CutFrame, m_RxBuffer, m_RxLength - 2);
        m_RxBuffer[0] = kDle;
        m_RxBuffer[1] = kStx;
        m_RxLength = 2;
        m_PrevByte = kStx;
        return;
    }
    // An unstuffed 0x10 in the data: nothing of the frame can be trusted.
    m_Events.OnReceiveError(RxError::BadDlePair, m_RxBuffer, m_RxLength);
    Clear();
    if (byte == kDle) {
        // It may begin the next frame.
        m_RxBuffer[0] = kDle;
        m_RxLength = 1;
        m_PrevByte = kDle;
    }
}

void CFrameReceiver::OnModemChar(std::uint8_t byte)
{
    if (m_RxLength >= kModemOverrunLength) {
        m_Events.OnReceiveError(RxError::ModemOverrun, m_RxBuffer, m_RxLength);
        Clear();
        return;
    }
    if (byte == m_ModemEol) {
        m_Events.OnModemLine(m_RxBuffer, m_RxLength);
        m_RxLength = 0;
    }
}

void CFrameReceiver::OnFrameEnd(std::uint8_t trailer)
{
    m_Events.OnFrameComplete(m_RxBuffer, m_RxLength);
    const std::size_t overhead = trailer == kEtxCrc ? kFrameOverheadCrc : kFrameOverhead;
    if (m_RxLength < overhead) {
        // Ended inside its header: there is no message, and reading one
        // would go past the bytes received.
        m_Events.OnReceiveError(RxError::ShortFrame, m_RxBuffer, m_RxLength);
        Clear();
        return;
    }
    if (trailer == kEtxCrc && !CheckCrc()) {
        m_Events.OnReceiveError(RxError::InvalidCrc, m_RxBuffer, m_RxLength);
        Clear();
        return;
    }
    if (trailer == kEtxCrc) {
        m_PeerSentCrc = true;
    } else if (m_OwnCrc && m_PeerSentCrc) {
        m_Events.OnReceiveError(RxError::MissingCrc, m_RxBuffer, m_RxLength);
        Clear();
        return;
    }
    m_Events.OnFrame(ReadOrder16(2), ReadOrder16(4), m_RxBuffer + kDataOffset,
                     static_cast<std::uint32_t>(m_RxLength - overhead));
    Clear();
}

bool CFrameReceiver::CheckCrc() const
{
    // Over word, sequence, data and pad, then over the CRC itself high byte
    // first: a correct CRC leaves zero.
    const std::size_t crcAt = m_RxLength - 4;
    std::uint16_t crc = UpdateCrc16(kCrc16Initial, m_RxBuffer + 2, crcAt - 2);
    const std::uint8_t first = m_Endian ? m_RxBuffer[crcAt] : m_RxBuffer[crcAt + 1];
    const std::uint8_t second = m_Endian ? m_RxBuffer[crcAt + 1] : m_RxBuffer[crcAt];
    crc = UpdateCrc16Byte(crc, first);
    crc = UpdateCrc16Byte(crc, second);
    return crc == 0;
}

std::uint16_t CFrameReceiver::ReadOrder16(std::size_t offset) const
{
    const std::uint8_t a = m_RxBuffer[offset];
    const std::uint8_t b = m_RxBuffer[offset + 1];
    return static_cast<std::uint16_t>(m_Endian ? (a << 8) | b : (b << 8) | a);
}

void CFrameReceiver::Feed(const std::uint8_t* data, std::size_t length)
{
    // Runs of bytes that change nothing but the held bytes and the previous
    // byte are copied in one go; every byte that can end, start or break
    // something goes through OnRxChar.
    const std::uint8_t* p = data;
    const std::uint8_t* const end = data + length;
    while (p < end) {
        const auto left = static_cast<std::size_t>(end - p);
        if (m_ModemMode) {
            // Bytes other than the end-of-line character, while the line
            // stays below its limit.
            const std::size_t room =
                m_RxLength + 1 < kModemOverrunLength ? kModemOverrunLength - 1 - m_RxLength : 0;
            const std::size_t span = std::min(left, room);
            const auto* eol = span ? static_cast<const std::uint8_t*>(std::memchr(p, m_ModemEol, span)) : nullptr;
            const std::size_t run = eol ? static_cast<std::size_t>(eol - p) : span;
            if (run > 0) {
                std::memcpy(m_RxBuffer + m_RxLength, p, run);
                m_RxLength += run;
                p += run;
                continue;
            }
        } else if (m_RxLength >= 2 && m_PrevByte != kDle) {
            // Inside a frame: bytes other than 0x10 until the buffer is full.
            const std::size_t span = std::min(left, kOverrunLength - m_RxLength);
            const auto* dle = span ? static_cast<const std::uint8_t*>(std::memchr(p, kDle, span)) : nullptr;
            const std::size_t run = dle ? static_cast<std::size_t>(dle - p) : span;
            if (run > 0) {
                std::memcpy(m_RxBuffer + m_RxLength, p, run);
                m_RxLength += run;
                m_PrevByte = p[run - 1];
                p += run;
                continue;
            }
        } else if (m_RxLength == 0 && m_BadStartSilenced) {
            // Silenced noise: everything up to the next 0x10 is dropped (the
            // previous byte is already 0 here).
            const auto* dle = static_cast<const std::uint8_t*>(std::memchr(p, kDle, left));
            const std::size_t run = dle ? static_cast<std::size_t>(dle - p) : left;
            if (run > 0) {
                p += run;
                continue;
            }
        }
        OnRxChar(*p++);
    }
}

}  // namespace comweave
