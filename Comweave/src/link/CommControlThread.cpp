#include "link/CommControlThread.h"

#include "transport/LinkMessages.h"
#include "transport/tcp/TalkerThread.h"
#include "link/LogMasking.h"
#include "messages/ReplyConversion.h"
#include "messages/WireOrder.h"
#include "log/CommLog.h"

#include "plat/Window.h"

#include <algorithm>
#include <cstring>

namespace comweave {
namespace {

// Codes the logger sends unasked, with the least payload that makes them so;
// anything shorter is taken for a reply.
bool IsLoggerInitiated(std::uint16_t code, std::uint32_t size)
{
    switch (code) {
    case 71:  // TSM_RTSTREAMDATA
        return size >= 10;
    case 0xE000:  // TSM_FATALEXCEPTION
    case 0xE001:  // TSM_ERROREXCEPTION
    case 0xE002:  // TSM_WARNINGEXCEPTION
        return size >= 32;
    case 0xE020:  // TSM_NOTIFYVALUE
        return size >= 4;
    case 0xE021:  // TSM_TRACETEXT
        return true;
    default:
        return false;
    }
}

}  // namespace

CCommControlThread::CCommControlThread(CLinkHost& host, CCommLog& log, std::uint16_t retryTimeMs)
    : m_Host(host), m_Log(log), m_Receiver(*this)
{
    setTimer(kRetryTimerId, retryTimeMs);
}

CCommControlThread::~CCommControlThread()
{
    // Pending requests are dropped without time-outs.
    stop();
    killTimer(kRetryTimerId);
}

void CCommControlThread::onMessage(plat::Message& m)
{
    switch (m.message) {
    case WM_SERIAL_RXCHAR:
        OnRxChar(static_cast<std::uint8_t>(m.wParam));
        break;
    case WM_SERIAL_TXECHO:
        break;
    case WM_LINK_ADDREQUEST:
        OnAddRequest(m);
        break;
    case WM_LINK_SETENDIAN:
        OnSetEndian(m.lParam);
        break;
    case WM_LINK_SETRETRYTIME:
        OnSetRetryTime(m.lParam);
        break;
    case WM_LINK_SETMODEMMODE:
        OnSetModemMode(m.wParam, m.lParam != 0);
        break;
    case WM_LINK_SETMODEMEOL:
        OnSetModemEol(m.lParam);
        break;
    case WM_LINK_NEWLINK:
        m_Receiver.ForgetPeer();
        break;
    case WM_TALKER_STATE:
        OnTalkerState(m.wParam == CTalkerThread::kToldUnasked, m.lParam);
        break;
    case WM_TALKER_RECEIVED:
        OnTalkerReceived(m.wParam, reinterpret_cast<const std::uint8_t*>(m.lParam));
        break;  // the block is freed with the message
    default:
        break;
    }
}

void CCommControlThread::OnAddRequest(plat::Message& m)
{
    if (m.lParam == 0)
        return;
    m_Pending.push_back(m.take<CPendingRequest>());
}

void CCommControlThread::OnSetEndian(std::intptr_t flag)
{
    m_Receiver.SetEndian(flag != 0 ? 1 : 0);
}

void CCommControlThread::OnSetRetryTime(std::intptr_t ms)
{
    killTimer(kRetryTimerId);
    setTimer(kRetryTimerId, static_cast<std::uint32_t>(ms));
}

void CCommControlThread::OnSetModemMode(plat::WindowHandle target, bool on)
{
    m_ModemTarget = target;
    m_Receiver.SetModemMode(on);
}

void CCommControlThread::OnSetModemEol(std::intptr_t character)
{
    m_Receiver.SetModemEol(static_cast<std::uint8_t>(character & 0xFF));
}

void CCommControlThread::OnTalkerState(bool told, std::intptr_t connected)
{
    // An answer to a state query repeats a connection already counted.
    if (told && connected == 1) {
        m_Host.AddConnection();
        m_Receiver.ForgetPeer();
    }
    m_Host.SetStatus(connected == 1 ? 4 : 8);
}

void CCommControlThread::OnTalkerReceived(std::size_t length, const std::uint8_t* block)
{
    if (!block)
        return;
    m_Host.AddBytesReceived(static_cast<std::uint32_t>(length));
    m_Receiver.SetOwnCrc(m_Host.GetCrcFlag() != 0);
    m_Receiver.Feed(block, length);
}

void CCommControlThread::OnRxChar(std::uint8_t byte)
{
    m_Host.AddBytesReceived(1);
    m_Receiver.SetOwnCrc(m_Host.GetCrcFlag() != 0);
    m_Receiver.OnRxChar(byte);
}

std::uint16_t CCommControlThread::ConvertOrder16(std::uint16_t v) const
{
    return WireOrder16(v, m_Receiver.GetEndian() == 1);
}

std::uint32_t CCommControlThread::ConvertOrder32(std::uint32_t v) const
{
    return WireOrder32(v, m_Receiver.GetEndian() == 1);
}

void CCommControlThread::DumpFrame(const std::uint8_t* frame, std::size_t length)
{
    const std::vector<std::uint8_t> shown = FrameForLog(frame, length, m_Receiver.GetEndian() == 1, false);
    m_Log.AddHexDump(shown.data(), shown.size(), LOG_DIRECTION_RX, LOG_CATEGORY_COMMS);
}

void CCommControlThread::OnFrameComplete(const std::uint8_t* frame, std::size_t length)
{
    DumpFrame(frame, length);
}

void CCommControlThread::OnFrame(std::uint16_t word, std::uint16_t sequence, const std::uint8_t* data,
                                 std::uint32_t size)
{
    RouteMessage(new CReplyMessage(word, sequence, data, size), word);
}

void CCommControlThread::OnReceiveError(RxError error, const std::uint8_t* held, std::size_t length)
{
    const char* text = nullptr;
    bool dump = true;
    switch (error) {
    case RxError::BufferOverrun:
        text = "...Buffer overrun";
        break;
    case RxError::ModemOverrun:
        // Modem text, not a frame: dumped as it is.
        m_Log.AddHexDump(held, length, LOG_DIRECTION_RX, LOG_CATEGORY_COMMS);
        text = "...Buffer overrun";
        dump = false;
        break;
    case RxError::BadStartingDle:
        text = "...Bad starting DLE";
        break;
    case RxError::BadStartOfPacket:
        text = "...Bad start of packet";
        break;
    case RxError::InvalidCrc:
        text = "...Invalid CRC";
        dump = false;  // the whole frame was dumped when it completed
        break;
    case RxError::ShortFrame:
        text = "...Incomplete packet header";
        dump = false;
        break;
    case RxError::CutFrame:
        text = "...Packet cut short";
        break;
    case RxError::BadDlePair:
        text = "...Bad DLE sequence";
        break;
    case RxError::MissingCrc:
        text = "...Missing CRC";
        dump = false;
        break;
    }
    if (dump)
        DumpFrame(held, length);
    m_Log.AddEvent(text, LOG_DIRECTION_EVENT, LOG_CATEGORY_COMMS);
    m_Host.AddReceiveErrors(1);
}

void CCommControlThread::OnModemLine(const std::uint8_t* line, std::size_t length)
{
    if (!plat::isWindow(m_ModemTarget))
        return;
    auto* copy = new char[length + 1];
    std::memcpy(copy, line, length);
    copy[length] = 0;
    m_Log.AddHexDump(line, length, LOG_DIRECTION_RX, LOG_CATEGORY_COMMS);
    plat::postMessage(m_ModemTarget, WM_COMMS_MODEMLINE, 0, reinterpret_cast<plat::LPARAM>(copy),
                      &plat::deleteArray<char>);
}

void CCommControlThread::OnTimer(std::uintptr_t timerId)
{
    if (timerId != kRetryTimerId)
        return;
    if (m_Host.IsNetworkSelected()) {
        if (const plat::ThreadId talker = m_Host.GetTalkerThreadId())
            plat::postThreadMessage(talker, WM_TALKER_QUERYSTATE, 0, 0);
    }
    // Newest first; removal keeps the indices below i valid.
    for (std::size_t i = m_Pending.size(); i-- > 0;) {
        CPendingRequest& req = *m_Pending[i];
        if (--req.m_RetriesLeft <= 0) {
            std::unique_ptr<CPendingRequest> gone = std::move(m_Pending[i]);
            m_Pending.erase(m_Pending.begin() + static_cast<std::ptrdiff_t>(i));
            m_Log.AddEvent("Timeout", LOG_DIRECTION_EVENT, LOG_CATEGORY_COMMS);
            plat::postMessage(gone->m_Window, WM_COMMS_TIMEOUT, gone->m_SequenceNumber, gone->m_MessageCode);
            m_Host.AddTimeouts(1);
        } else if (req.m_FirstTick) {
            req.m_FirstTick = false;
        } else if (!m_Receiver.GetModemMode()) {
            m_Host.SendRequest(req.m_MessageCode, req.m_Payload.data(), req.m_PayloadLength, req.m_Window, true,
                               req.m_SequenceNumber);
        }
    }
}

void CCommControlThread::RouteMessage(CReplyMessage* replyPtr, std::uint16_t messageWord)
{
    std::unique_ptr<CReplyMessage> reply(replyPtr);
    if (messageWord & TS_ERROR_REPLY_BIT) {
        if (reply->m_DataSize >= 2)
            ReorderU16(reply->m_pData, m_Receiver.GetEndian() == 1);
    } else {
        std::uint32_t version = m_Host.GetConnectedLoggerVersion();
        ConvertReplyToHost(*reply, m_Receiver.GetEndian() == 1, version);
        m_Host.SetConnectedLoggerVersion(version);
        if (IsLoggerInitiated(reply->m_MessageCode, reply->m_DataSize)) {
            plat::postThreadMessage(m_Host.GetCommsThreadId(), WM_COMMS_UNSOLICITED, 0,
                                    reinterpret_cast<plat::LPARAM>(reply.release()),
                                    &plat::deleteObject<CReplyMessage>);
            return;
        }
    }
    // A reply: matched by sequence number alone, the newest request first.
    for (std::size_t i = m_Pending.size(); i-- > 0;) {
        if (m_Pending[i]->m_SequenceNumber != reply->m_SequenceNumber)
            continue;
        std::unique_ptr<CPendingRequest> req = std::move(m_Pending[i]);
        m_Pending.erase(m_Pending.begin() + static_cast<std::ptrdiff_t>(i));
        plat::postMessage(req->m_Window, WM_COMMS_REPLY, 0, reinterpret_cast<plat::LPARAM>(reply.release()),
                          &plat::deleteObject<CReplyMessage>);
        return;
    }
    // Late or stray: dropped with reply.
}

}  // namespace comweave
